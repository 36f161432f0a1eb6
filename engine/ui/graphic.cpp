/*
 * Finds the element's rectangle and works out its faded colour afresh on each call, leaving the
 * stored colour as it was set.
 */
#include "engine/ui/graphic.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return sceneObject().getComponent<RectTransform>();
}

Color Graphic::drawColor() const {
    Color c = color_;
    c.w *= CanvasGroup::alphaAt(sceneObject());
    return c;
}

}  // namespace engine
