#pragma once

#include <string_view>

#include "tools/ui_sprites/font.h"
#include "tools/ui_sprites/picture.h"

namespace ui_sprites {

/// How a piece of lettering looks: a fill running from `top` to `bottom`, a dark outline
/// around it and a soft shadow under both.
struct Lettering {
    Rgba top;
    Rgba bottom;
    Rgba outline;
    float outlineWidth = 0.0f;
    /// Pixels the shadow falls below the letters; 0 for none.
    float shadowDrop = 0.0f;
};

/// The count-down's 3, 2, 1: white warming to gold.
Lettering countDownLettering();
/// "GO!": yellow to green.
Lettering goLettering();
/// The small plain count shown above 3.
Lettering plainLettering();
/// The settlement multipliers ("x2"): gold.
Lettering multiplierLettering();

/// `text` as large as fits a `width` x `height` picture with its outline and shadow.
Picture drawLettering(const Font& font, std::string_view text, int width, int height,
                      const Lettering& style);

}  // namespace ui_sprites
