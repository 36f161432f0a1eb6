/*
 * Packs bitmaps into shelves, horizontal strips stacked upwards in a square image. allocate() only
 * reserves a place and writeTopRowFirst() fills it. A refusal for lack of room sets a flag, which
 * settle() answers by growing or emptying the image.
 */
#include "engine/ui/font_atlas.h"

#include <algorithm>
#include <cstring>

namespace engine {

// maxSize_ is declared before initialSize_, so it is already set when the clamp reads it.
FontAtlas::FontAtlas(int initialSize, int maxSize)
    : maxSize_(std::max(16, maxSize)), initialSize_(std::clamp(initialSize, 16, maxSize_)) {
    image_.channels = 1;
    resize(initialSize_);
}

void FontAtlas::resize(int size) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size, 0);
    // Rows are kept bottom first at their own y, so every place stays where it was.
    const int keep = std::min(size, image_.width);
    for (int y = 0; y < std::min(size, image_.height); ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * size,
                    image_.pixels.data() + static_cast<std::size_t>(y) * image_.width, keep);
    image_.pixels = std::move(pixels);
    image_.width = size;
    image_.height = size;
    ++image_.version;
}

// Where the next shelf would start: above a shelf at y 1 with height 20, that is 22.
int FontAtlas::shelvesTop() const {
    return shelves_.empty() ? kSpacing : shelves_.back().y + shelves_.back().height + kSpacing;
}

std::optional<glm::ivec2> FontAtlas::allocate(int width, int height) {
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const int needW = width + kSpacing;
    // Counts the margin on both sides: with a maximum of 2048 the widest place is 2046. This
    // refusal leaves overflowed_ alone.
    if (needW + kSpacing > maxSize_ || height + 2 * kSpacing > maxSize_)
        return std::nullopt;  // could never fit: not worth growing for

    // The snuggest shelf with room; a shelf much taller than the glyph is a last resort.
    Shelf* best = nullptr;
    for (Shelf& s : shelves_) {
        if (s.height < height || s.usedWidth + needW > image_.width)
            continue;
        if (!best || s.height < best->height)
            best = &s;
    }
    // For height 20 a shelf of up to 25 is snug, for height 4 one of up to 6. Failing that, a new
    // shelf is opened if there is height left, and otherwise the taller one is used.
    const bool snug = best && best->height <= height + std::max(2, height / 4);
    if (!snug && shelvesTop() + height + kSpacing <= image_.height) {
        shelves_.push_back({shelvesTop(), height, kSpacing});
        best = &shelves_.back();
    }
    if (!best) {
        overflowed_ = true;
        return std::nullopt;
    }
    const glm::ivec2 at(best->usedWidth, best->y);
    best->usedWidth += needW;
    return at;
}

void FontAtlas::writeTopRowFirst(glm::ivec2 at, int width, int height, const std::uint8_t* rows,
                                 int stride) {
    for (int r = 0; r < height; ++r) {
        // A bitmap of height 3 placed at y 10 has its first row written to y 12 and its last to y
        // 10.
        const int y = at.y + height - 1 - r;
        std::memcpy(image_.pixels.data() + static_cast<std::size_t>(y) * image_.width + at.x,
                    rows + static_cast<std::size_t>(r) * stride, width);
    }
    ++image_.version;
}

FontAtlas::Settled FontAtlas::settle() {
    if (!overflowed_)
        return Settled::Unchanged;
    overflowed_ = false;
    if (image_.width < maxSize_) {
        // The shelves are kept, and the wider image gives each of them more room on the right.
        resize(std::min(maxSize_, image_.width * 2));
        return Settled::Grown;
    }
    shelves_.clear();
    std::fill(image_.pixels.begin(), image_.pixels.end(), std::uint8_t{0});
    ++image_.version;
    return Settled::Emptied;
}

}  // namespace engine
