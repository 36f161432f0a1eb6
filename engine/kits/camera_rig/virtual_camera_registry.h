#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"

namespace engine {

class VirtualCamera;

/// The engine's live list of enabled virtual cameras, in the order they were enabled; the brain
/// asks it which one is live, so no scene walk happens per frame.
class VirtualCameraRegistry : public EngineSystem {
  public:
    /// The engine's registry, added on first use.
    static VirtualCameraRegistry& of(Engine& engine);
    /// The engine's registry, or nullptr when none was added.
    static VirtualCameraRegistry* find(const Engine& engine) {
        return engine.findSystem<VirtualCameraRegistry>();
    }

    void add(VirtualCamera& camera);
    void remove(VirtualCamera& camera);
    /// The highest priority among the enabled rigs on active objects; on a tie the one enabled
    /// last. Null when there is none.
    VirtualCamera* live() const;
    /// Enabled rigs, oldest first.
    std::vector<VirtualCamera*> cameras() const;

  private:
    std::vector<Ref<VirtualCamera>> cameras_;
};

}  // namespace engine
