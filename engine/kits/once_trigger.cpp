/*
 * Filters arrivals by layer and sets the flag before calling fire(), so an entry caused by fire()
 * itself is ignored too.
 */
#include "engine/kits/once_trigger.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"

namespace engine {

void OnceTrigger::onTriggerEnter(Collider& other) {
    if (fired_)
        return;
    if (!layer.empty() && other.sceneObject().layer() != scene().layers().nameToLayer(layer))
        return;
    fired_ = true;
    fire();
}

}  // namespace engine
