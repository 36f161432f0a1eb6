#pragma once

#include "tools/ui_sprites/font.h"
#include "tools/ui_sprites/picture.h"

namespace ui_sprites {

// The HUD's drawn pictures; each fills a picture of the given size, transparent around the
// drawing.

/// A gold coin: dark edge, rim, glossy face, embossed star.
Picture drawCoin(int width, int height);
/// A green banknote with "$" in an oval.
Picture drawBanknote(const Font& font, int width, int height);
/// A cartoon hand pointing up with its index finger, white with a dark outline.
Picture drawPointingHand(int width, int height);
/// A translucent bar with an arrow head at each end: "slide left and right".
Picture drawSlideArrow(int width, int height);
/// A rounded white panel, 0.85 opaque, its corners kept inside `corner` pixels so it slices.
Picture drawPanel(int width, int height, float corner);
/// A rounded green button with a darker bottom edge.
Picture drawButton(int width, int height);
/// A small white rounded bar.
Picture drawBar(int width, int height);
/// A white cog wheel with a dark edge: the settings button.
Picture drawGear(int width, int height);

}  // namespace ui_sprites
