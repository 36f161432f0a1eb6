#include "engine/kits/message_on_trigger.h"

#include <iostream>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"

namespace engine {

void MessageOnTrigger::onTriggerEnter(Collider& other) {
    if (fired_)
        return;
    if (!layer.empty() && other.sceneObject().layer() != scene().layers().nameToLayer(layer))
        return;
    fired_ = true;
    SceneObject* to = scene().find(target);
    if (!to || !to->sendMessageUpwards(message))
        std::cerr << "hammer-run: " << sceneObject().name() << ": nothing at '" << target
                  << "' takes the message '" << message << "'\n";
}

}  // namespace engine
