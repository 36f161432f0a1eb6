#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/pixel_image.h"

namespace engine {

/// One single-channel image that glyph bitmaps are packed into, shelf by shelf from the bottom.
///
/// Places never move once given, and the image never changes size in the middle of a frame, so
/// texture coordinates worked out during a frame stay right until its end. When a place cannot
/// be found the atlas remembers it; settle(), between frames, then doubles the image (up to
/// `maxSize` on a side, glyphs kept where they are) or, at the largest size, empties it so that
/// what is drawn next can be baked afresh. Memory is therefore bounded whatever is asked for.
class FontAtlas {
  public:
    static constexpr int kDefaultInitialSize = 1024;
    static constexpr int kDefaultMaxSize = 2048;
    /// Pixels left empty between neighbouring places (keeps filtering from bleeding).
    static constexpr int kSpacing = 1;

    explicit FontAtlas(int initialSize = kDefaultInitialSize, int maxSize = kDefaultMaxSize);

    /// The lower-left corner of a free `width` x `height` place, or nothing: the atlas is full
    /// for now (overflowed() until settle()) or the size could never fit.
    std::optional<glm::ivec2> allocate(int width, int height);
    /// Copies a bitmap whose rows run top first (as rasterisers write them) into the place at
    /// `at`, flipping it so that the image's rows stay bottom first. Bumps the version.
    void writeTopRowFirst(glm::ivec2 at, int width, int height, const std::uint8_t* rows,
                          int stride);

    /// A place was refused since the last settle().
    bool overflowed() const { return overflowed_; }
    enum class Settled { Unchanged, Grown, Emptied };
    /// Between frames: grows or empties the image if a place was refused (see above). After
    /// Emptied every place given so far is void.
    Settled settle();

    const PixelImage& image() const { return image_; }
    int maxSize() const { return maxSize_; }

  private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int usedWidth = 0;
    };
    void resize(int size);
    int shelvesTop() const;

    PixelImage image_;
    std::vector<Shelf> shelves_;
    int maxSize_;
    int initialSize_;
    bool overflowed_ = false;
};

}  // namespace engine
