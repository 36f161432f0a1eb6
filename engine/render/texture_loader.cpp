/*
 * Builds a texture description from the first 24 bytes of a PNG file. The header is checked first,
 * then the width and height are decoded and range-checked, and the result carries the path for a
 * later read of the pixels.
 */
#include "engine/render/texture_loader.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <string_view>

#include "engine/assets/content_error.h"
#include "engine/assets/content_library.h"

namespace engine {

namespace {

// Reads four bytes, most significant first: 00 00 01 00 gives 256. The unsigned cast stops bytes
// above 127 from sign-extending. The caller must ensure that at + 4 bytes exist.
std::uint32_t bigEndian(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

}  // namespace

std::shared_ptr<const Texture> loadTexture(ContentLibrary& library, const std::string& name) {
    if (!library.exists(name, ".png"))
        library.readText(name, ".png");  // throws the library's own "no such resource" error
    // Only the header: atlases can be large, and the pixels are the backend's business.
    std::string bytes(24, '\0');
    std::ifstream in(library.pathOf(name, ".png"), std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Shrinks to what was really read, so a short or unopened file fails the length test below.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // Signature, then the IHDR chunk: length, "IHDR", width, height (big-endian).
    constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.size() < 24 || std::string_view(bytes).substr(0, 8) != kSignature ||
        std::string_view(bytes).substr(12, 4) != "IHDR") {
        throw ContentError(ContentError::Kind::BadFormat, library.fileLabel(name, ".png"), "", "",
                           "not a PNG file");
    }
    // 8 signature bytes, 4 of length and 4 of chunk type put the width at 16 and the height at 20.
    const std::uint32_t width = bigEndian(bytes, 16);
    const std::uint32_t height = bigEndian(bytes, 20);
    // Up to 65536 a side is accepted, which also keeps the casts to int in range.
    if (width == 0 || height == 0 || width > (1u << 16) || height > (1u << 16)) {
        throw ContentError(
            ContentError::Kind::BadFormat, library.fileLabel(name, ".png"), "", "",
            "bad PNG size " + std::to_string(width) + " x " + std::to_string(height));
    }
    return std::make_shared<const Texture>(name, library.pathOf(name, ".png").generic_string(),
                                           static_cast<int>(width), static_cast<int>(height));
}

}  // namespace engine
