/*
 * Limits the fill amount and fits the rectangle to the sprite, joining the anchors first so that
 * the parent's size plays no part.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace engine {

void Image::setFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

void Image::setNativeSize() {
    RectTransform* rt = rectTransform();
    if (!sprite_ || !rt)
        return;
    rt->setAnchors(rt->anchorMin(), rt->anchorMin());
    rt->setSizeDelta(sprite_->size());
}

}  // namespace engine
