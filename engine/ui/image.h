#pragma once

#include <memory>

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

/// How an image shows its sprite: stretched over the rectangle, nine-sliced, or partly filled.
enum class ImageType { Simple = 0, Sliced = 1, Filled = 2 };
/// Which way a filled image fills.
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

/// Shows a sprite over its RectTransform, or without one a plain block of the colour it was
/// given (a panel's dimmed background, a bar). An image with neither is a slot waiting for the
/// sprite the game puts in it and shows nothing: the frame a panel opens in is drawn before the
/// panel's start() fills its slots, and would show each one as a white block. Default colour
/// white.
class Image : public Graphic {
  public:
    Image() : Graphic(Color(1.0f)) {}

    const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }

    ImageType type() const { return type_; }
    void setType(ImageType type) { type_ = type; }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod method) { fillMethod_ = method; }
    /// Where filling starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    /// Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int origin) { fillOrigin_ = origin; }
    /// The part shown of a filled image, 0..1 (clamped), default 1.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);
    /// Radial fills only (default true).
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
    /// Keep the sprite's proportions inside the rectangle.
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool preserve) { preserveAspect_ = preserve; }

    /// Sizes the RectTransform to the sprite's own size in pixels (the anchors are joined at
    /// anchorMin first, so the size does not depend on the parent). Does nothing without a
    /// sprite or a RectTransform.
    void setNativeSize();

  private:
    std::shared_ptr<const Sprite> sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
};

}  // namespace engine
