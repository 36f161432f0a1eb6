#pragma once

#include "engine/core/ref.h"
#include "engine/render/camera.h"

namespace engine {

class Scene;

/// Camera::main for code that asks every physics step: the camera found last is kept while it
/// still exists, is active and enabled and carries the tag, so the scene is searched again only
/// when the main camera changes. (A second main camera appearing while the first stays valid is
/// not noticed; scenes have one.)
class MainCameraCache {
  public:
    Camera* get(const Scene& scene);

  private:
    Ref<Camera> camera_;
};

}  // namespace engine
