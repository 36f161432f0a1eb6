#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

/// Draws the graphic on its object again behind itself, shifted by the effect distance in the
/// four diagonal directions and tinted with the effect colour: an outline round text.
class Outline : public Component {
  public:
    /// Default half-transparent black.
    const Color& effectColor() const { return effectColor_; }
    void setEffectColor(const Color& color) { effectColor_ = color; }
    /// Canvas units in x and y, default (1, -1).
    const Vec2& effectDistance() const { return effectDistance_; }
    void setEffectDistance(const Vec2& distance) { effectDistance_ = distance; }
    /// Multiply the effect's alpha by the graphic's (default true).
    bool useGraphicAlpha() const { return useGraphicAlpha_; }
    void setUseGraphicAlpha(bool use) { useGraphicAlpha_ = use; }

  private:
    Color effectColor_{0.0f, 0.0f, 0.0f, 0.5f};
    Vec2 effectDistance_{1.0f, -1.0f};
    bool useGraphicAlpha_ = true;
};

}  // namespace engine
