#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

/// A directional light: parallel rays along its node's +Z, like the sun.
class Light : public Component {
  public:
    const Color& color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }
    /// Multiplies the colour (default 1).
    float intensity() const { return intensity_; }
    void setIntensity(float intensity) { intensity_ = intensity; }
    /// Whether it casts shadows (default off).
    bool shadows() const { return shadows_; }
    void setShadows(bool on) { shadows_ = on; }

    /// The direction the light travels, world space, unit length.
    Vec3 direction() const;

  private:
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity_ = 1.0f;
    bool shadows_ = false;
};

}  // namespace engine
