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
constexpr std::size_t kMostDeflateRatio = 1032;

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

/// The predictor with its distances taken from the neighbours alone (left + up - upLeft less
/// each of them), which is the same choice in fewer steps, and chosen by selects rather than
/// branches: the atlas's rows are mostly of this kind, and with branches that guess wrong at
/// random this loop took longer than the inflate.
inline int paethPredictor(int left, int up, int upLeft) {
    const int toLeft = std::abs(up - upLeft);
    const int toUp = std::abs(left - upLeft);
    const int toUpLeft = std::abs(left + up - 2 * upLeft);
    const int upOrUpLeft = toUp <= toUpLeft ? up : upLeft;
    return toLeft <= toUp && toLeft <= toUpLeft ? left : upOrUpLeft;
}

/// Paeth over a row of `PixelBytes`-byte pixels, the channels of a pixel side by side so their
/// chains (each byte waits on the one a pixel to its left) run at once.
template <std::size_t PixelBytes>
void unpaethRow(std::uint8_t* row, const std::uint8_t* previous, std::size_t length) {
    for (std::size_t c = 0; c < PixelBytes; ++c)
        row[c] = static_cast<std::uint8_t>(row[c] + previous[c]);
    for (std::size_t i = PixelBytes; i < length; i += PixelBytes)
        for (std::size_t c = 0; c < PixelBytes; ++c)
            row[i + c] = static_cast<std::uint8_t>(
                row[i + c] + paethPredictor(row[i + c - PixelBytes], previous[i + c],
                                            previous[i + c - PixelBytes]));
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
            // The first pixel has nothing to its left: its predictors see zeros there.
            for (std::size_t i = 0; i < pixelBytes; ++i)
                row[i] = static_cast<std::uint8_t>(row[i] + (previous[i] >> 1));
            for (std::size_t i = pixelBytes; i < length; ++i)
                row[i] =
                    static_cast<std::uint8_t>(row[i] + ((row[i - pixelBytes] + previous[i]) >> 1));
            return true;
        case 4:
            if (pixelBytes == 4)
                unpaethRow<4>(row, previous, length);
            else
                unpaethRow<3>(row, previous, length);
            return true;
        default:
            return false;
    }
}

/// Inflates the image data chunks that follow the header into `raw` (filter byte + row, for
/// every row); false unless they hold exactly that much.
bool inflateImageData(const std::vector<std::uint8_t>& file, std::size_t offset,
                      std::vector<std::uint8_t>& raw) {
    // The stream is inflated raw, its two-byte header skipped by hand and its checksum left
    // unread: adding up every byte again is a fifth of the decode, and stb, which reads the
    // other images, does not check it either.
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    std::size_t headerLeft = 2;
    stream.next_out = raw.data();
    stream.avail_out = static_cast<uInt>(raw.size());
    int status = Z_OK;
    while (offset + 12 <= file.size() && status == Z_OK) {
        const std::uint32_t length = bigEndian32(file.data() + offset);
        const std::uint8_t* type = file.data() + offset + 4;
        if (length > file.size() - offset - 12)
            break;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            const std::uint8_t* data = file.data() + offset + 8;
            std::uint32_t left = length;
            for (; headerLeft > 0 && left > 0; --headerLeft, --left, ++data) {
                // Deflate (method 8) with no preset dictionary is all a PNG may hold.
                if (headerLeft == 2 && (*data & 0x0F) != 8)
                    status = Z_DATA_ERROR;
                if (headerLeft == 1 && (*data & 0x20) != 0)
                    status = Z_DATA_ERROR;
            }
            if (status != Z_OK)
                break;
            stream.next_in = const_cast<Bytef*>(data);
            stream.avail_in = left;
            if (left > 0)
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
    // Deflate packs at most about 1032 bytes into one: a damaged header that promises more than
    // the file could ever hold (a gigabyte from a few bytes) is refused before that much is set
    // aside, and the general decoder then reports the file.
    if ((rowBytes + 1) * height / kMostDeflateRatio > file.size())
        return std::nullopt;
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
