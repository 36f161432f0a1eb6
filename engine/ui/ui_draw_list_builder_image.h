#pragma once

#include "engine/core/math.h"
#include "engine/render/rect.h"

namespace engine {

class Image;
struct UiLocalMesh;

/// The triangles that show `image` over `rect` (its RectTransform's local rectangle), by the
/// image's type (without a sprite the same shapes are made for a plain colour, with texture
/// coordinates 0..1, when the image was given a colour; otherwise none):
/// - Simple: the sprite stretched over it; with preserveAspect, the largest rectangle of the
///   sprite's proportions that fits, centred;
/// - Sliced: nine slices when the sprite has a border (corners unstretched, borders shrunk in
///   proportion when the rectangle is too small for them), else as Simple;
/// - Filled: Horizontal / Vertical cut at fillAmount from fillOrigin; Radial360 a fan from the
///   centre, starting at fillOrigin (0 bottom, 1 right, 2 top, 3 left) and turning clockwise
///   or not, the angle measured on the unit square so that 0.25 is always a quarter.
void buildImageMesh(const Image& image, const Rect& rect, UiLocalMesh& out);

}  // namespace engine
