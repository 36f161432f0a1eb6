#pragma once

#include <filesystem>
#include <map>
#include <memory>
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
/// DejaVu file is there.
class FontLibrary {
  public:
    static constexpr std::string_view kDefaultFont = "DejaVuSans";
    static constexpr std::string_view kDefaultBoldFont = "DejaVuSans-Bold";

    explicit FontLibrary(std::vector<std::filesystem::path> searchDirs);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// `contentDir`/Fonts, then the system's DejaVu folder.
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

    std::vector<std::filesystem::path> searchDirs_;
    std::map<std::string, std::unique_ptr<Font>, std::less<>> byFile_;  // null: no such file
    std::map<std::string, Font*, std::less<>> byName_;
};

}  // namespace engine
