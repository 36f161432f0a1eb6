#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

/// A text label in the 3D world, facing along its node's -Z (readable from a camera behind it
/// looking along +Z); drawn by the renderer with the UI font.
class TextMesh : public Component {
  public:
    enum class Anchor { UpperLeft, UpperCenter, MiddleCenter, LowerCenter };

    std::string text;
    std::string font = "DejaVuSans";
    int fontSize = 48;
    /// World units per font pixel.
    float characterSize = 0.02f;
    Color color{1, 1, 1, 1};
    Anchor anchor = Anchor::MiddleCenter;
};

}  // namespace engine
