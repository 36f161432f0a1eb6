#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/font.h"

namespace engine {

/// The fonts texts ask for by name, loaded from TrueType files on first use and kept for the
/// library's life (so Font pointers stay valid).
///
/// A name is a file stem looked up as "<name>.ttf" in each search folder in turn; a content
/// path ("Fonts/DejaVuSans") or a ".ttf" suffix is accepted too. An unknown name falls back to
/// DejaVuSans (DejaVuSans-Bold when the name says bold), so a text always draws while any
/// DejaVu file is there. A name without its own file is reported once, naming the file looked
/// for and the font drawn instead (or that its texts are not drawn).
class FontLibrary {
  public:
    static constexpr std::string_view kDefaultFont = "DejaVuSans";
    static constexpr std::string_view kDefaultBoldFont = "DejaVuSans-Bold";

    /// Reports go to std::cerr.
    explicit FontLibrary(std::vector<std::filesystem::path> searchDirs);
    FontLibrary(std::vector<std::filesystem::path> searchDirs, std::ostream& warnings);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// `contentDir`/Fonts only: the game ships its fonts, so every platform draws the same
    /// glyphs whatever the system has.
    static std::vector<std::filesystem::path> defaultSearchDirs(
        const std::filesystem::path& contentDir);

    /// The font for `name`, or its fallback; null only when no font file can be found at all.
    Font* font(std::string_view name);
    /// Once per frame, before any text is laid out: lets full glyph atlases grow or start over
    /// (Font::beginFrame on every loaded font).
    void beginFrame();

    const std::vector<std::filesystem::path>& searchDirs() const { return searchDirs_; }

  private:
    /// The font in file "<stem>.ttf", loading it on first use; null when there is none.
    Font* fromFile(const std::string& stem);

    /// "a.ttf, b.ttf in dir1, dir2": where `stems` were looked for.
    std::string lookedFor(const std::vector<std::string>& stems) const;

    std::vector<std::filesystem::path> searchDirs_;
    std::ostream* warnings_;
    std::map<std::string, std::unique_ptr<Font>, std::less<>> byFile_;  // null: no such file
    std::map<std::string, Font*, std::less<>> byName_;  // null: nothing to draw it in
};

}  // namespace engine
