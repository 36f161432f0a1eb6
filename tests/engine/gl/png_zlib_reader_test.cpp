/*
 * Tiny PNG files are built in memory and handed to readPlainPngWithZlib, to see what it decodes
 * and what it turns down. The encoder here filters the rows, deflates them with zlib and wraps the
 * result in chunks, while the expected picture is worked out directly from the same source pixels.
 * One test covers the five row filters for RGB and RGBA. The other changes the header, the data or
 * the whole file and expects no image back.
 */
#include "engine/gl/png_zlib_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using engine::readPlainPngWithZlib;
using Bytes = std::vector<std::uint8_t>;

constexpr int kWidth = 5;
constexpr int kHeight = 3;

/// Pixels that differ from their neighbours in every channel, so a wrong predictor shows.
Bytes fixturePixels(int channels) {
    Bytes pixels;
    // Modulo 256, a step in x adds 115, a step in y adds 167 and a step in channel adds 217, so
    // mixing up any two neighbours changes the value.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < channels; ++c)
                pixels.push_back(static_cast<std::uint8_t>((x * 53 + y * 97 + c * 31) * 7 % 256));
    return pixels;
}

// PNG numbers are stored high byte first: 5 becomes 0, 0, 0, 5.
void put32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts the data alone, while the checksum covers type and data but not the length,
// which is why those two are joined first. The type must have four characters.
void putChunk(Bytes& out, const char* type, const Bytes& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

int predictor(int filter, int left, int up, int upLeft) {
    switch (filter) {
        case 1:
            return left;
        case 2:
            return up;
        case 3:
            return (left + up) / 2;
        case 4: {
            // Picks the neighbour closest to left + up - upLeft, with ties going to left and then
            // up. For left 10, up 20, upLeft 12 the estimate is 18, the distances are 8, 2 and 6,
            // and up wins.
            const int p = left + up - upLeft;
            const int a = std::abs(p - left), b = std::abs(p - up), c = std::abs(p - upLeft);
            return a <= b && a <= c ? left : (b <= c ? up : upLeft);
        }
        // Filter 0 predicts nothing. Unknown numbers land here too, so a row marked 7 holds plain
        // bytes and only its filter type is wrong.
        default:
            return 0;
    }
}

// These values go into the header chunk only and do not change how the pixels are encoded, so a
// file can claim a kind its data does not have.
struct Header {
    int bitDepth = 8;
    int colour = 6;
    int interlace = 0;
};

/// A PNG of `pixels` (top row first) with every row under `filter`, its data split over two
/// chunks as encoders do for large images.
Bytes encode(const Bytes& pixels, int channels, int filter, Header header = {}) {
    const int row = kWidth * channels;
    Bytes raw;
    for (int y = 0; y < kHeight; ++y) {
        raw.push_back(static_cast<std::uint8_t>(filter));
        for (int i = 0; i < row; ++i) {
            const auto at = [&](int yy, int ii) {
                // Neighbours above or left of the picture count as 0, as the format demands.
                // Without the test on ii, a negative index would reach into the row before.
                return yy < 0 || ii < 0 ? 0 : int{pixels[static_cast<std::size_t>(yy * row + ii)]};
            };
            // The left neighbour is a whole pixel back, so the step is the channel count, and
            // predictions use the unfiltered bytes.
            const int value = at(y, i) - predictor(filter, at(y, i - channels), at(y - 1, i),
                                                   at(y - 1, i - channels));
            // The difference wraps modulo 256: 10 - 20 is stored as 246, and adding 20 back when
            // decoding gives 10 again.
            raw.push_back(static_cast<std::uint8_t>(value));
        }
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(size);
    EXPECT_EQ(compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6), Z_OK);
    // The buffer was sized for the worst case, and compress2 has since set size to the bytes
    // really written.
    packed.resize(size);

    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    put32(ihdr, kWidth);
    put32(ihdr, kHeight);
    ihdr.insert(ihdr.end(), {static_cast<std::uint8_t>(header.bitDepth),
                             static_cast<std::uint8_t>(header.colour), 0, 0,
                             static_cast<std::uint8_t>(header.interlace)});
    putChunk(png, "IHDR", ihdr);
    // The cut falls in the middle of the compressed stream, so neither part inflates alone. The
    // reader has to join them and step over the text chunk in between.
    const std::size_t half = packed.size() / 2;
    putChunk(png, "IDAT", Bytes(packed.begin(), packed.begin() + static_cast<long>(half)));
    putChunk(png, "tEXt", Bytes{'a', 0, 'b'});
    putChunk(png, "IDAT", Bytes(packed.begin() + static_cast<long>(half), packed.end()));
    putChunk(png, "IEND", {});
    return png;
}

/// What the engine wants from `pixels`: RGBA, bottom row first.
Bytes expectedRgba(const Bytes& pixels, int channels) {
    Bytes out;
    for (int y = kHeight - 1; y >= 0; --y)
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t at = static_cast<std::size_t>((y * kWidth + x) * channels);
            for (int c = 0; c < 3; ++c)
                out.push_back(pixels[at + static_cast<std::size_t>(c)]);
            // RGB pictures have no alpha, so it is filled in as fully opaque.
            out.push_back(channels == 4 ? pixels[at + 3] : 0xFF);
        }
    return out;
}

TEST(PlainPngReader, DecodesEveryRowFilterForRgbAndRgba) {
    for (const int channels : {3, 4}) {
        const Bytes pixels = fixturePixels(channels);
        for (int filter = 0; filter <= 4; ++filter) {
            SCOPED_TRACE("channels " + std::to_string(channels) + ", filter " +
                         std::to_string(filter));
            // The colour type has to match the channel count: 6 for RGBA, 2 for RGB.
            const auto image =
                readPlainPngWithZlib(encode(pixels, channels, filter, {8, channels == 4 ? 6 : 2}));
            ASSERT_TRUE(image);
            EXPECT_EQ(image->width, kWidth);
            EXPECT_EQ(image->height, kHeight);
            EXPECT_EQ(image->pixels, expectedRgba(pixels, channels));
        }
    }
}

TEST(PlainPngReader, LeavesOtherKindsAndDamagedFilesToTheGeneralDecoder) {
    const Bytes pixels = fixturePixels(4);
    Bytes truncated = encode(pixels, 4, 1);
    // This removes the 12-byte end chunk and 28 bytes before it, which reaches into the compressed
    // data.
    truncated.erase(truncated.end() - 40, truncated.end());
    // The header of a small file promising the largest picture the reader takes.
    Bytes oversized = encode(pixels, 4, 0);
    // Width starts at byte 16 and height at 20, after the signature and the chunk's length and
    // type. The bytes written read as 16384, so the RGBA pixels would need 1 GiB.
    for (std::size_t at : {16u, 20u}) {
        oversized[at] = 0;
        oversized[at + 1] = 0;
        oversized[at + 2] = 0x40;
        oversized[at + 3] = 0;
    }
    struct Case {
        const char* what;
        Bytes file;
    };
    // The first four differ from a readable file in one header field alone, so it is the header
    // that must make the reader decline.
    const Case cases[] = {
        {"16 bits a channel", encode(pixels, 4, 0, {16, 6, 0})},
        {"palette", encode(pixels, 4, 0, {8, 3, 0})},
        {"grey with alpha", encode(pixels, 4, 0, {8, 4, 0})},
        {"interlaced", encode(pixels, 4, 0, {8, 6, 1})},
        {"data cut short", truncated},
        {"a header far larger than its data could hold", oversized},
        {"an unknown filter type", encode(pixels, 4, 7)},
        {"not a PNG", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}},
        {"empty", Bytes{}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(readPlainPngWithZlib(c.file)) << c.what;
}

}  // namespace
