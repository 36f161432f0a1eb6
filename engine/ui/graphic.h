#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RectTransform;

/// Base of the UI elements that draw (images, texts): a colour and whether the element takes
/// finger hits. It fills the RectTransform on its object.
class Graphic : public Component {
  public:
    const Color& color() const { return color_; }
    void setColor(const Color& color) {
        color_ = color;
        colorGiven_ = true;
    }
    float alpha() const { return color_.w; }
    /// Fades without giving a colour: the default stays the default.
    void setAlpha(float alpha) { color_.w = alpha; }
    /// Whether content or code gave a colour (setColor) rather than leaving the default. An image
    /// without a sprite draws only then (see Image).
    bool colorGiven() const { return colorGiven_; }
    /// Whether a finger on it hits it (default true).
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool target) { raycastTarget_ = target; }

    /// The RectTransform on this object, or null.
    RectTransform* rectTransform() const;
    /// The colour as drawn: alpha multiplied by the canvas groups above (CanvasGroup::alphaAt).
    Color drawColor() const;

  protected:
    explicit Graphic(const Color& color) : color_(color) {}

  private:
    Color color_;
    bool colorGiven_ = false;
    bool raycastTarget_ = true;
};

}  // namespace engine
