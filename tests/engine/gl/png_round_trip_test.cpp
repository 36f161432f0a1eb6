/*
 * Generated pictures are written with the engine's PNG writer and checked by two separate routes.
 * In the first, the image data is gathered from the file's chunks and inflated by zlib, which
 * tests the stream itself. In the second, the engine's own image reader decodes the file and the
 * pixels are compared with the source. The writer takes the top row first and the reader returns
 * the bottom row first, so that comparison flips the rows.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/gl/png_file.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

/// A frame with flat areas and noise, as a screenshot has, top row first.
Bytes screenLike(int width, int height) {
    Bytes rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // A fixed start value and wrapping unsigned arithmetic give the same bytes on each run.
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        noise = noise * 1664525u + 1013904223u;
        const std::size_t pixel = i / 4;
        // Bands of 120 flat rows alternate with 80 noisy ones: row 100 is flat, row 130 is noise.
        // A picture only 5 rows high is flat throughout.
        const bool flat = (pixel / static_cast<std::size_t>(width)) % 200 < 120;
        rgba[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(flat ? 40 * (i % 4) : noise >> 24);
    }
    return rgba;
}

/// The image data chunks of a PNG file, joined: one zlib stream.
Bytes imageStream(const Bytes& png) {
    Bytes stream;
    // Chunks start after the 8-byte signature, and each has 12 bytes around its data: length, type
    // and checksum. A 13-byte header chunk at 8 therefore puts the next one at 33.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = (std::uint32_t{png[at]} << 24) |
                                     (std::uint32_t{png[at + 1]} << 16) |
                                     (std::uint32_t{png[at + 2]} << 8) | png[at + 3];
        if (std::string(png.begin() + static_cast<long>(at + 4),
                        png.begin() + static_cast<long>(at + 8)) == "IDAT")
            stream.insert(stream.end(), png.begin() + static_cast<long>(at + 8),
                          png.begin() + static_cast<long>(at + 8 + length));
        at += 12 + std::size_t{length};
    }
    return stream;
}

// Small pictures are deflated in one go, a full screen in parts on several threads: either way
// the file must hold the very pixels, in a stream whose checksum a strict reader accepts.
TEST(PngRoundTrip, PixelsComeBackFromSmallAndFullScreenPictures) {
    const fs::path dir =
        fs::temp_directory_path() / ("hr_png_round_trip_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Size {
        int width;
        int height;
    };
    for (const Size size : {Size{7, 5}, Size{540, 960}, Size{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const Bytes rgba = screenLike(size.width, size.height);
        const fs::path file = dir / "frame.png";
        ASSERT_TRUE(engine::writePng(file, size.width, size.height, rgba));

        std::ifstream in(file, std::ios::binary);
        const Bytes png((std::istreambuf_iterator<char>(in)), {});
        const Bytes stream = imageStream(png);
        // PNG stores one filter byte before each row's pixels, so a row 7 pixels wide takes 29
        // bytes and 5 rows take 145.
        const std::size_t row = static_cast<std::size_t>(size.width) * 4 + 1;
        Bytes raw(row * static_cast<std::size_t>(size.height));
        uLongf rawLength = static_cast<uLongf>(raw.size());
        ASSERT_EQ(
            uncompress(raw.data(), &rawLength, stream.data(), static_cast<uLong>(stream.size())),
            Z_OK)
            << "zlib's own inflate, which checks the stream's checksum";
        // A stream that ends early but cleanly still returns Z_OK, so the length is checked
        // separately.
        EXPECT_EQ(rawLength, raw.size());

        std::string error;
        const auto image = engine::readImageFile(file, error);
        ASSERT_TRUE(image) << error;
        // The comparison below reads both buffers by offset without checking bounds, so differing
        // sizes must stop the test here.
        ASSERT_EQ(image->pixels.size(), rgba.size());
        const std::size_t pixelsRow = static_cast<std::size_t>(size.width) * 4;
        // One flag for the whole picture gives a single failure instead of one per row. With 5
        // rows, source row 0 is compared with decoded row 4.
        bool same = true;
        for (int y = 0; y < size.height; ++y)
            same =
                same &&
                std::equal(
                    rgba.begin() + static_cast<long>(pixelsRow * static_cast<std::size_t>(y)),
                    rgba.begin() + static_cast<long>(pixelsRow * static_cast<std::size_t>(y + 1)),
                    image->pixels.begin() +
                        static_cast<long>(pixelsRow *
                                          static_cast<std::size_t>(size.height - 1 - y)));
        EXPECT_TRUE(same) << "read back bottom row first, the same pixels";
    }
    fs::remove_all(dir);
}

}  // namespace
