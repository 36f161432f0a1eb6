#include "engine/kits/trigger_switch.h"

#include "engine/core/scene.h"
#include "engine/physics/collider.h"

namespace engine {

void TriggerSwitch::onTriggerEnter(Collider& other) {
    if (fired_)
        return;
    if (!layer.empty() && other.sceneObject().layer() != scene().layers().nameToLayer(layer))
        return;
    fired_ = true;
    for (const Ref<SceneObject>& o : deactivate)
        if (o)
            o->setActive(false);
    for (const Ref<SceneObject>& o : activate)
        if (o)
            o->setActive(true);
}

}  // namespace engine
