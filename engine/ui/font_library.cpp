/*
 * Resolves font names to loaded fonts and remembers each answer. font() reduces a name to a file
 * stem and tries it, then the defaults, through fromFile(), which searches the folders in order.
 * byFile_ owns the fonts by stem, while byName_ only points to them, so several names can share
 * one font and its atlas. Failures are remembered too, so a file added later is not picked up for
 * a stem already tried.
 */
#include "engine/ui/font_library.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <system_error>
#include <utility>

namespace engine {

namespace {

/// "Fonts/DejaVuSans.ttf" -> "DejaVuSans".
std::string fileStemOf(std::string_view name) {
    if (const auto slash = name.find_last_of("/\\"); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    constexpr std::string_view kExtension = ".ttf";
    // Strictly longer, so a name that is just ".ttf" is not reduced to nothing.
    if (name.size() > kExtension.size()) {
        // Compared in lower case, so "Title.TTF" also becomes "Title".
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
    : FontLibrary(std::move(searchDirs), std::cerr) {}

FontLibrary::FontLibrary(std::vector<std::filesystem::path> searchDirs, std::ostream& warnings)
    : searchDirs_(std::move(searchDirs)), warnings_(&warnings) {}

FontLibrary::~FontLibrary() = default;

std::vector<std::filesystem::path> FontLibrary::defaultSearchDirs(
    const std::filesystem::path& contentDir) {
    return {contentDir / "Fonts"};
}

Font* FontLibrary::fromFile(const std::string& stem) {
    if (auto it = byFile_.find(stem); it != byFile_.end())
        return it->second.get();
    std::unique_ptr<Font> loaded;
    if (!stem.empty()) {
        for (const auto& dir : searchDirs_) {
            const std::filesystem::path file = dir / (stem + ".ttf");
            // With an error code, a folder that cannot be examined counts as not having the file
            // instead of throwing.
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec))
                continue;
            // A file that exists but does not load does not end the search; a later folder may
            // hold a usable one.
            if ((loaded = Font::load(file)))
                break;
        }
    }
    // Taken before the move, and still right after it because the map owns the font through a
    // pointer.
    Font* font = loaded.get();
    byFile_.emplace(stem, std::move(loaded));
    return font;
}

std::string FontLibrary::lookedFor(const std::vector<std::string>& stems) const {
    std::string text;
    for (const std::string& stem : stems)
        text += (text.empty() ? "" : ", ") + stem + ".ttf";
    text += " in ";
    for (std::size_t i = 0; i < searchDirs_.size(); ++i)
        text += (i ? ", " : "") + searchDirs_[i].string();
    return text;
}

Font* FontLibrary::font(std::string_view name) {
    if (auto it = byName_.find(name); it != byName_.end())
        return it->second;
    std::vector<std::string> tried{fileStemOf(name)};
    Font* font = fromFile(tried.back());
    // An unknown "Title-Bold" tries Title-Bold, DejaVuSans-Bold and DejaVuSans in turn. Comparing
    // with the last stem tried avoids asking for a default twice.
    if (!font && saysBold(name) && tried.back() != kDefaultBoldFont)
        font = fromFile(tried.emplace_back(kDefaultBoldFont));
    if (!font && tried.back() != kDefaultFont)
        font = fromFile(tried.emplace_back(kDefaultFont));
    if (!font)
        *warnings_ << "hammer-run: font '" << name << "': none of " << lookedFor(tried)
                   << "; its texts are not drawn\n";
    else if (tried.size() > 1)
        *warnings_ << "hammer-run: font '" << name << "': no " << lookedFor({tried.front()})
                   << "; drawn in " << font->name() << "\n";
    // Keyed by the name as given: "Title" and "Fonts/Title" get an entry each but share the font
    // in byFile_. Storing null as well keeps the warning from repeating.
    byName_.emplace(std::string(name), font);
    return font;
}

void FontLibrary::beginFrame() {
    // Goes through byFile_, where each font appears once, whereas byName_ can list the same font
    // under several names.
    for (auto& [stem, font] : byFile_)
        if (font)
            font->beginFrame();
}

}  // namespace engine
