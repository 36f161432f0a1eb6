/*
 * Holds the lettering styles and draws text in them: the font's mask is widened into an outline
 * mask, then shadow, outline and gradient fill are painted in that order.
 */
#include "tools/ui_sprites/hud_text_art.h"

namespace ui_sprites {

Lettering countDownLettering() {
    return {hex(0xffffff), hex(0xffc93c), hex(0x4a1e06), 14.0f, 8.0f};
}

Lettering goLettering() {
    return {hex(0xf6ff6a), hex(0x3fc32a), hex(0x133d0c), 14.0f, 8.0f};
}

Lettering plainLettering() {
    return {hex(0xffffff), hex(0xe4e8ee), hex(0x2b2f36), 6.0f, 4.0f};
}

Lettering multiplierLettering() {
    return {hex(0xfff27a), hex(0xffa800), hex(0x5a2a00), 7.0f, 4.0f};
}

Picture drawLettering(const Font& font, std::string_view text, int width, int height,
                      const Lettering& style) {
    // Keeps outline and shadow inside the picture: the count-down style needs 14 + 8 + 2 = 24
    // pixels.
    const float margin = style.outlineWidth + style.shadowDrop + 2.0f;
    const Mask letters = font.draw(text, width, height, margin);
    const Mask outlined = dilate(letters, style.outlineWidth);

    Picture picture(width, height);
    if (style.shadowDrop > 0.0f)
        picture.paint(outlined, solid(Rgba{0.0f, 0.0f, 0.0f, 0.35f}), 0,
                      static_cast<int>(style.shadowDrop));
    picture.paint(outlined, solid(style.outline));
    // The gradient spans the height between the margins, not the whole picture.
    picture.paint(letters, verticalGradient(style.top, style.bottom, margin,
                                            static_cast<float>(height) - margin));
    return picture;
}

}  // namespace ui_sprites
