#include "engine/gl/png_file.h"

#include <cstring>
#include <fstream>

// stb's implementations, private to this file (static), so another part of the program may
// have its own copy; their code is not held to the project's warning flags.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>
#ifdef HR_PNG_ZLIB
#include <zlib.h>

#include "engine/gl/parallel_deflate.h"
#include "engine/gl/png_zlib_reader.h"

#include <cstdlib>

namespace {

// A screenshot is written once and read rarely, often while the first frame is waited for.
// zlib's fastest kind of search (levels 1 to 3) writes a 1080 x 1920 frame in a tenth of the time
// stb's own compressor takes at its lightest, into a smaller file; 3 is that kind's tightest and
// costs no more than 1 on the game's frames.
constexpr int kZlibLevel = 3;

/// stb's compressor interface: a zlib stream stb frees with its STBIW_FREE (free), or nullptr.
unsigned char* zlibCompress(const unsigned char* data, int length, int* outLength, int) {
    const std::vector<std::uint8_t> deflated =
        engine::deflateInParts(data, static_cast<std::size_t>(length), kZlibLevel);
    if (deflated.empty())
        return nullptr;
    auto* out = static_cast<unsigned char*>(std::malloc(deflated.size()));
    if (!out)
        return nullptr;
    std::memcpy(out, deflated.data(), deflated.size());
    *outLength = static_cast<int>(deflated.size());
    return out;
}

unsigned int zlibCrc32(const unsigned char* data, int length) {
    return static_cast<unsigned int>(crc32(0, data, static_cast<uInt>(length)));
}

}  // namespace

#define STBIW_ZLIB_COMPRESS zlibCompress
#define STBIW_CRC32 zlibCrc32
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

// Where zlib is not linked (the browser build) stb compresses: its lightest search (5; it takes
// nothing lower) and no per-row filter trial write a 1080 x 1920 frame three to four times
// faster than its defaults, in a file of about the same size. The pixels are the same whichever
// compressor writes them.
constexpr int kPngCompressionLevel = 5;
constexpr int kPngFilterNone = 0;

}  // namespace

bool writePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    // stb's settings are this file's own statics (STB_IMAGE_WRITE_STATIC); only this writer
    // reads them.
    stbi_write_png_compression_level = kPngCompressionLevel;
    stbi_write_force_png_filter = kPngFilterNone;
    return stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

namespace {

std::optional<std::vector<std::uint8_t>> fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0, std::ios::beg);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<RgbaImage> readImageFile(const std::filesystem::path& file, std::string& error) {
    const std::optional<std::vector<std::uint8_t>> bytes = fileBytes(file);
    if (!bytes) {
        error = "cannot be read";
        return std::nullopt;
    }
#ifdef HR_PNG_ZLIB
    // zlib inflates the sprite atlas in about half of stb's time, and the atlas is on the way to
    // the first frame; stb still reads every other kind of image.
    if (std::optional<RgbaImage> plain = readPlainPngWithZlib(*bytes))
        return plain;
#endif
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* data = stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &width,
                                          &height, &channels, 4);
    if (!data) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "cannot be read";
        return std::nullopt;
    }
    RgbaImage image{width, height, {}};
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    image.pixels.resize(row * static_cast<std::size_t>(height));
    // Files store the top row first; the engine's textures start at the bottom.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.pixels.data() + row * static_cast<std::size_t>(height - 1 - y),
                    data + row * static_cast<std::size_t>(y), row);
    stbi_image_free(data);
    return image;
}

}  // namespace engine
