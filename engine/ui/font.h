#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/pixel_image.h"
#include "engine/render/rect.h"

namespace engine {

/// One glyph's bitmap at one pixel size, as placed in its font's atlas. The bitmap carries a
/// blank border of one pixel all round, so its edges stay soft when drawn scaled.
struct BakedGlyph {
    /// The bitmap's place in the atlas, pixels, origin at the lower-left corner. Zero width or
    /// height for glyphs that draw nothing (a space).
    int atlasX = 0;
    int atlasY = 0;
    int width = 0;
    int height = 0;
    /// The bitmap's lower-left corner relative to the pen on the baseline, pixels, y up.
    int left = 0;
    int bottom = 0;

    bool hasBitmap() const { return width > 0 && height > 0; }
};

/// Vertical metrics at one pixel size, in whole pixels so that baselines land on pixel rows.
struct FontLineMetrics {
    /// Above the baseline.
    int ascent = 0;
    /// Below the baseline (positive).
    int descent = 0;
    /// Baseline to baseline at line spacing 1.
    int lineHeight = 0;
};

/// A TrueType font (stb_truetype) whose glyphs are baked on first use, per pixel size, into one
/// glyph atlas it owns. The pixel size is the em size ("font size 14" = 14 pixels per em),
/// always clamped to kMinPixelSize..kMaxPixelSize.
///
/// Glyphs baked during a frame keep their atlas places until beginFrame(), which is also when
/// a full atlas grows or is emptied (see FontAtlas): call it once per frame before laying out
/// any text.
class Font {
  public:
    static constexpr int kMinPixelSize = 1;
    static constexpr int kMaxPixelSize = 512;
    static int clampPixelSize(int size);

    /// Null when the file cannot be read or holds no font stb_truetype understands.
    static std::unique_ptr<Font> load(const std::filesystem::path& file);
    /// Null when `bytes` hold no usable font.
    static std::unique_ptr<Font> fromBytes(std::string name, std::vector<unsigned char> bytes);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The file stem it came from ("DejaVuSans-Bold").
    const std::string& name() const;

    FontLineMetrics lineMetrics(int size) const;
    /// The glyph that draws `codepoint`: its own if the font has one, else U+FFFD, else '?',
    /// else the font's missing-glyph box (index 0).
    int glyphIndex(char32_t codepoint);
    /// Whether the font has a glyph of its own for `codepoint`.
    bool hasGlyph(char32_t codepoint) const;
    /// Pen movement after `glyph`, pixels (fractional).
    float advance(int glyph, int size);
    /// Extra pen movement between two glyphs (usually negative), pixels.
    float kerning(int left, int right, int size);

    /// The bitmap of `glyph` at `size`, baked on first use; nullptr while the atlas has no
    /// room for it (until the next beginFrame).
    const BakedGlyph* bake(int glyph, int size);
    /// A baked glyph's texture coordinates in the atlas as it is now (v = 0 at the bottom).
    Rect uvRect(const BakedGlyph& glyph) const;

    /// The glyph atlas: one channel of coverage, bottom row first.
    const PixelImage& atlas() const;
    /// Between frames: lets a full atlas grow, or empties it at its largest size.
    void beginFrame();
    /// Bitmaps currently baked (all sizes).
    std::size_t bakedGlyphCount() const;

  private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
