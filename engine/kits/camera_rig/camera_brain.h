#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/kits/camera_rig/virtual_camera.h"

namespace engine {

/// On the real camera's object: every lateUpdate it takes the live virtual camera (highest
/// priority among the active, enabled ones), lets it place itself for this frame, and copies its
/// node's world position and rotation into this node and its lens into this object's Camera.
/// Without a live rig nothing changes.
class CameraBrain : public Component {
  public:
    /// The rig copied in the last lateUpdate, or nullptr.
    VirtualCamera* liveCamera() const { return live_.get(); }
    /// The field of view last copied (also kept when the object has no Camera), degrees.
    float fieldOfView() const { return fieldOfView_; }

    void lateUpdate() override;

  private:
    Ref<VirtualCamera> live_;
    float fieldOfView_ = 60.0f;
};

}  // namespace engine
