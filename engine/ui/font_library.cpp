#include "engine/ui/font_library.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <utility>

namespace engine {

namespace {

/// "Fonts/DejaVuSans.ttf" -> "DejaVuSans".
std::string fileStemOf(std::string_view name) {
    if (const auto slash = name.find_last_of("/\\"); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    constexpr std::string_view kExtension = ".ttf";
    if (name.size() > kExtension.size()) {
        std::string tail(name.substr(name.size() - kExtension.size()));
        std::transform(tail.begin(), tail.end(), tail.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (tail == kExtension)
            name.remove_suffix(kExtension.size());
    }
    return std::string(name);
}

bool saysBold(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("bold") != std::string::npos;
}

}  // namespace

FontLibrary::FontLibrary(std::vector<std::filesystem::path> searchDirs)
    : searchDirs_(std::move(searchDirs)) {}

FontLibrary::~FontLibrary() = default;

std::vector<std::filesystem::path> FontLibrary::defaultSearchDirs(
    const std::filesystem::path& contentDir) {
    return {contentDir / "Fonts", "/usr/share/fonts/truetype/dejavu"};
}

Font* FontLibrary::fromFile(const std::string& stem) {
    if (auto it = byFile_.find(stem); it != byFile_.end())
        return it->second.get();
    std::unique_ptr<Font> loaded;
    if (!stem.empty()) {
        for (const auto& dir : searchDirs_) {
            const std::filesystem::path file = dir / (stem + ".ttf");
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec))
                continue;
            if ((loaded = Font::load(file)))
                break;
        }
    }
    Font* font = loaded.get();
    byFile_.emplace(stem, std::move(loaded));
    return font;
}

Font* FontLibrary::font(std::string_view name) {
    if (auto it = byName_.find(name); it != byName_.end())
        return it->second;
    Font* font = fromFile(fileStemOf(name));
    if (!font && saysBold(name))
        font = fromFile(std::string(kDefaultBoldFont));
    if (!font)
        font = fromFile(std::string(kDefaultFont));
    if (font)
        byName_.emplace(std::string(name), font);
    return font;
}

void FontLibrary::beginFrame() {
    for (auto& [stem, font] : byFile_)
        if (font)
            font->beginFrame();
}

}  // namespace engine
