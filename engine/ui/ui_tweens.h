#pragma once

#include "engine/core/math.h"
#include "engine/tween/tween_handle.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

/// UI tweens on the engine's tween clock (see TweenManager). Each tween's target is the
/// component it animates, so it dies silently with it.

/// The colour of an image or a text, all four parts.
TweenHandle tweenColor(Graphic& graphic, const Color& end, float duration);
/// Only the alpha of an image's or a text's colour.
TweenHandle tweenAlpha(Graphic& graphic, float end, float duration);
/// A canvas group's alpha (kept in 0..1).
TweenHandle tweenAlpha(CanvasGroup& group, float end, float duration);
/// An image's fill amount (kept in 0..1).
TweenHandle tweenFillAmount(Image& image, float end, float duration);
/// anchoredPosition, both parts or only y.
TweenHandle tweenAnchoredPosition(RectTransform& rect, const Vec2& end, float duration);
TweenHandle tweenAnchoredPositionY(RectTransform& rect, float end, float duration);

}  // namespace engine
