/*
 * Looks the target up at the moment of firing and sends the message upwards from it, logging a
 * missing target and an untaken message alike.
 */
#include "engine/kits/message_on_trigger.h"

#include <iostream>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

void MessageOnTrigger::fire() {
    SceneObject* to = scene().find(target);
    if (!to || !to->sendMessageUpwards(message))
        std::cerr << "hammer-run: " << sceneObject().name() << ": nothing at '" << target
                  << "' takes the message '" << message << "'\n";
}

}  // namespace engine
