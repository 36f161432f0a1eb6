/*
 * Switches off one list of objects, then switches on another, so an object in both ends active.
 */
#include "engine/kits/trigger_switch.h"

namespace engine {

void TriggerSwitch::fire() {
    for (const Ref<SceneObject>& o : deactivate)
        if (o)
            o->setActive(false);
    for (const Ref<SceneObject>& o : activate)
        if (o)
            o->setActive(true);
}

}  // namespace engine
