#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/tween/tween_handle.h"

namespace engine {

class Component;
class Material;
class Renderer;

/// Colour tweens of materials, on the engine's tween clock (see TweenManager). Each tween's
/// target is a component, so it dies silently with it; the tween keeps the material alive.

/// A colour property of `material` ("_Color" unless named) to `end` over `duration` seconds.
TweenHandle tweenMaterialColor(Component& owner, std::shared_ptr<Material> material,
                               const Color& end, float duration, std::string property = "_Color");
/// Only the alpha of that colour property.
TweenHandle tweenMaterialAlpha(Component& owner, std::shared_ptr<Material> material, float end,
                               float duration, std::string property = "_Color");

/// The colour of the renderer's own instance of material slot `index` (made now if it has
/// none), as `renderer.material().color` would be; an empty handle when the slot is empty.
TweenHandle tweenColor(Renderer& renderer, const Color& end, float duration, int index = 0);
TweenHandle tweenAlpha(Renderer& renderer, float end, float duration, int index = 0);

}  // namespace engine
