/*
 * The live rig moves first, then its world pose and lens are copied here; the Camera on this
 * object is optional.
 */
#include "engine/kits/camera_rig/camera_brain.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/kits/camera_rig/virtual_camera_registry.h"
#include "engine/render/camera.h"

namespace engine {

void CameraBrain::lateUpdate() {
    VirtualCamera* live = VirtualCameraRegistry::of(engine()).live();
    live_ = live;
    if (!live)
        return;
    // Whichever runs first, this call or the rig's own lateUpdate, does the move; the frame check
    // in updateRig makes the other do nothing.
    live->updateRig();
    const Node& rig = live->node();
    node().setPositionAndRotation(rig.position(), rig.rotation());
    fieldOfView_ = live->lens.fieldOfView;
    if (auto* camera = sceneObject().getComponent<Camera>()) {
        camera->setFieldOfView(live->lens.fieldOfView);
        camera->setNearClipPlane(live->lens.nearClipPlane);
        camera->setFarClipPlane(live->lens.farClipPlane);
    }
}

}  // namespace engine
