// Writing one 1080 x 1920 screenshot as a PNG: the cost a screenshot run pays per picture, and a
// large share of the first frame's. The picture is the README's level picture enlarged with
// bilinear filtering, so the file holds the smooth shading and hard edges a real frame has.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/gl/png_file.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

/// `image` (bottom row first, as read) resized to kWidth x kHeight, top row first, as a frame
/// read back from the screen is handed to writePng.
std::vector<std::uint8_t> enlarged(const engine::RgbaImage& image) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(kWidth) * kHeight * 4);
    const auto at = [&](int x, int y, int c) {
        const int row = image.height - 1 - y;
        return static_cast<float>(
            image.pixels[(static_cast<std::size_t>(row) * image.width + x) * 4 + c]);
    };
    for (int y = 0; y < kHeight; ++y) {
        const float sy = (y + 0.5f) * image.height / kHeight - 0.5f;
        const int y0 = std::max(0, static_cast<int>(sy));
        const int y1 = std::min(image.height - 1, y0 + 1);
        const float fy = std::max(0.0f, sy - y0);
        for (int x = 0; x < kWidth; ++x) {
            const float sx = (x + 0.5f) * image.width / kWidth - 0.5f;
            const int x0 = std::max(0, static_cast<int>(sx));
            const int x1 = std::min(image.width - 1, x0 + 1);
            const float fx = std::max(0.0f, sx - x0);
            for (int c = 0; c < 4; ++c) {
                const float top = at(x0, y0, c) * (1 - fx) + at(x1, y0, c) * fx;
                const float bottom = at(x0, y1, c) * (1 - fx) + at(x1, y1, c) * fx;
                out[(static_cast<std::size_t>(y) * kWidth + x) * 4 + c] =
                    static_cast<std::uint8_t>(top * (1 - fy) + bottom * fy + 0.5f);
            }
        }
    }
    return out;
}

void BM_WriteFramePng(benchmark::State& state) {
    std::string error;
    const auto picture =
        engine::readImageFile(std::filesystem::path(HR_SOURCE_DIR) / "docs/level1.png", error);
    if (!picture) {
        state.SkipWithError(("docs/level1.png: " + error).c_str());
        return;
    }
    const std::vector<std::uint8_t> frame = enlarged(*picture);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "hr-png-write-bench.png";
    for (auto _ : state) {
        if (!engine::writePng(file, kWidth, kHeight, frame)) {
            state.SkipWithError("cannot write the PNG");
            return;
        }
    }
    state.counters["file_kib"] = static_cast<double>(std::filesystem::file_size(file)) / 1024.0;
    std::filesystem::remove(file);
}
BENCHMARK(BM_WriteFramePng)->Unit(benchmark::kMillisecond);

}  // namespace
