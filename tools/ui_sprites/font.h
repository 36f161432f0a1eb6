#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "tools/ui_sprites/picture.h"

namespace ui_sprites {

/// The bold face the HUD's lettering is drawn with.
inline constexpr const char* kDefaultFontFile =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

/// A TrueType font read whole from its file.
class Font {
  public:
    /// Throws std::runtime_error when the file cannot be read or is not a font.
    explicit Font(const std::filesystem::path& file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The coverage of `text` (ASCII) on one line, as large as fits in a `width` x `height` box
    /// less `margin` on every side, centred on the box by its ink.
    Mask draw(std::string_view text, int width, int height, float margin) const;

  private:
    struct Face;
    std::unique_ptr<Face> face_;
};

/// `mask` thickened by `radius` pixels: each pixel takes the strongest coverage within that
/// distance, which makes an outline that follows the letters' own anti-aliased edges.
Mask dilate(const Mask& mask, float radius);

}  // namespace ui_sprites
