#include "engine/gl/png_zlib_reader.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace engine {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kColourRgb = 2;
constexpr std::uint8_t kColourRgba = 6;
// Larger than any texture a phone takes; beyond it a damaged header would ask for gigabytes.
constexpr std::uint32_t kMaxSide = 16384;

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

int paethPredictor(int left, int up, int upLeft) {
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft)
        return left;
    return toUp <= toUpLeft ? up : upLeft;
}

/// Undoes one row's filter in place; `previous` is the row above as decoded (zeros for the
/// first). False for a filter type the format does not have.
bool unfilterRow(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* previous,
                 std::size_t length, std::size_t pixelBytes) {
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (std::size_t i = pixelBytes; i < length; ++i)
                row[i] = static_cast<std::uint8_t>(row[i] + row[i - pixelBytes]);
            return true;
        case 2:
            for (std::size_t i = 0; i < length; ++i)
                row[i] = static_cast<std::uint8_t>(row[i] + previous[i]);
            return true;
        case 3:
            for (std::size_t i = 0; i < length; ++i) {
                const int left = i >= pixelBytes ? row[i - pixelBytes] : 0;
                row[i] = static_cast<std::uint8_t>(row[i] + ((left + previous[i]) >> 1));
            }
            return true;
        case 4:
            for (std::size_t i = 0; i < length; ++i) {
                const int left = i >= pixelBytes ? row[i - pixelBytes] : 0;
                const int upLeft = i >= pixelBytes ? previous[i - pixelBytes] : 0;
                row[i] =
                    static_cast<std::uint8_t>(row[i] + paethPredictor(left, previous[i], upLeft));
            }
            return true;
        default:
            return false;
    }
}

/// Inflates the image data chunks that follow the header into `raw` (filter byte + row, for
/// every row); false unless they hold exactly that much.
bool inflateImageData(const std::vector<std::uint8_t>& file, std::size_t offset,
                      std::vector<std::uint8_t>& raw) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_out = raw.data();
    stream.avail_out = static_cast<uInt>(raw.size());
    int status = Z_OK;
    while (offset + 12 <= file.size() && status == Z_OK) {
        const std::uint32_t length = bigEndian32(file.data() + offset);
        const std::uint8_t* type = file.data() + offset + 4;
        if (length > file.size() - offset - 12)
            break;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            stream.next_in = const_cast<Bytef*>(file.data() + offset + 8);
            stream.avail_in = length;
            status = inflate(&stream, Z_NO_FLUSH);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        offset += 12 + std::size_t{length};
    }
    const bool whole = status == Z_STREAM_END && stream.avail_out == 0;
    inflateEnd(&stream);
    return whole;
}

}  // namespace

std::optional<RgbaImage> readPlainPngWithZlib(const std::vector<std::uint8_t>& file) {
    // Signature, then the header chunk: length, "IHDR", 13 bytes, CRC.
    if (file.size() < 8 + 25 || std::memcmp(file.data(), kSignature, 8) != 0 ||
        bigEndian32(file.data() + 8) != 13 || std::memcmp(file.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const std::uint8_t* header = file.data() + 16;
    const std::uint32_t width = bigEndian32(header);
    const std::uint32_t height = bigEndian32(header + 4);
    const std::uint8_t bitDepth = header[8];
    const std::uint8_t colour = header[9];
    const std::uint8_t interlace = header[12];
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || bitDepth != 8 ||
        (colour != kColourRgb && colour != kColourRgba) || header[10] != 0 || header[11] != 0 ||
        interlace != 0)
        return std::nullopt;

    const std::size_t pixelBytes = colour == kColourRgba ? 4 : 3;
    const std::size_t rowBytes = std::size_t{width} * pixelBytes;
    std::vector<std::uint8_t> raw((rowBytes + 1) * height);
    if (raw.size() > std::numeric_limits<uInt>::max() || !inflateImageData(file, 8 + 25, raw))
        return std::nullopt;

    RgbaImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    const std::size_t outRow = std::size_t{width} * 4;
    image.pixels.resize(outRow * height);
    const std::vector<std::uint8_t> zeros(rowBytes, 0);
    const std::uint8_t* previous = zeros.data();
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* row = raw.data() + y * (rowBytes + 1);
        if (!unfilterRow(row[0], row + 1, previous, rowBytes, pixelBytes))
            return std::nullopt;
        previous = row + 1;
        // Files store the top row first; the engine's textures start at the bottom.
        std::uint8_t* out = image.pixels.data() + outRow * (height - 1 - y);
        if (pixelBytes == 4) {
            std::memcpy(out, row + 1, rowBytes);
        } else {
            for (std::uint32_t x = 0; x < width; ++x) {
                std::memcpy(out + x * 4, row + 1 + x * 3, 3);
                out[x * 4 + 3] = 0xFF;
            }
        }
    }
    return image;
}

}  // namespace engine
