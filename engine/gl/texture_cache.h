#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class Texture;
struct PixelImage;

/// GL textures for content textures (read from their files once, by path) and for run-time
/// pixels (uploaded again when their version changes). Needs a current context for its life.
class TextureCache {
  public:
    /// Relative texture paths that are not found as they are are looked up under `contentDir`.
    explicit TextureCache(std::filesystem::path contentDir);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// One opaque white texel: what "no texture" samples.
    unsigned white() const { return white_; }
    /// The texture's GL name; white (logged once per path) when its file cannot be read.
    unsigned get(const Texture* texture);
    /// A single-channel image uploads as its one channel (red): draw it with
    /// SpriteProgram::setCoverage(true) to read it as white with that alpha.
    unsigned get(const PixelImage& image);

    /// Content textures uploaded so far (missing files not counted).
    std::size_t loadedCount() const { return byPath_.size() - missing_.size(); }

  private:
    struct Uploaded {
        unsigned id = 0;
        std::uint64_t version = 0;
        int width = 0;
        int height = 0;
        int channels = 0;
    };

    std::filesystem::path contentDir_;
    unsigned white_ = 0;
    std::unordered_map<std::string, unsigned> byPath_;
    std::unordered_set<std::string> missing_;
    std::unordered_map<const PixelImage*, Uploaded> pixels_;
};

}  // namespace engine
