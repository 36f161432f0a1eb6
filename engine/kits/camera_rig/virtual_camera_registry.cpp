/*
 * Rigs enter the list on enable and leave on disable, and live() scans it afresh on each call,
 * with list order settling ties.
 */
#include "engine/kits/camera_rig/virtual_camera_registry.h"

#include <algorithm>
#include <memory>

#include "engine/kits/camera_rig/virtual_camera.h"

namespace engine {

VirtualCameraRegistry& VirtualCameraRegistry::of(Engine& engine) {
    if (auto* r = find(engine))
        return *r;
    return engine.addSystem(std::make_unique<VirtualCameraRegistry>());
}

void VirtualCameraRegistry::add(VirtualCamera& camera) {
    // Dropping an earlier entry first keeps a rig listed once and puts a re-added one last, where
    // it wins ties.
    remove(camera);
    cameras_.emplace_back(&camera);
}

void VirtualCameraRegistry::remove(VirtualCamera& camera) {
    std::erase_if(cameras_, [&](const Ref<VirtualCamera>& c) { return !c || c.get() == &camera; });
}

VirtualCamera* VirtualCameraRegistry::live() const {
    VirtualCamera* best = nullptr;
    for (const auto& c : cameras_) {
        VirtualCamera* cam = c.get();
        if (!cam || !cam->isActiveAndEnabled())
            continue;
        // With >= a later equal replaces the earlier: priorities 10, 20, 20 give the third.
        if (!best || cam->priority >= best->priority)
            best = cam;
    }
    return best;
}

std::vector<VirtualCamera*> VirtualCameraRegistry::cameras() const {
    std::vector<VirtualCamera*> out;
    for (const auto& c : cameras_)
        if (c)
            out.push_back(c.get());
    return out;
}

}  // namespace engine
