#include "engine/ui/button.h"

#include "engine/ui/canvas_group.h"

namespace engine {

bool Button::isInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::interactableAt(sceneObject());
}

bool Button::click() {
    if (!isInteractable())
        return false;
    clicks_.fire();  // may destroy this button: nothing of it is used afterwards
    return true;
}

}  // namespace engine
