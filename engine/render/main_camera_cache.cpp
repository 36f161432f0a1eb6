/*
 * Checks the kept camera again on each call and searches the scene only when that fails; after a
 * null result the next call searches again.
 */
#include "engine/render/main_camera_cache.h"

#include "engine/core/scene_object.h"

namespace engine {

Camera* MainCameraCache::get(const Scene& scene) {
    Camera* kept = camera_.get();
    if (kept && kept->isActiveAndEnabled() && kept->sceneObject().tag() == "MainCamera")
        return kept;
    Camera* found = Camera::main(scene);
    camera_ = found;
    return found;
}

}  // namespace engine
