// GPU copies of meshes and pixels: uploaded when needed, again on change, freed with the mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/gl/gpu_mesh_cache.h"
#include "engine/gl/png_file.h"
#include "engine/gl/texture_cache.h"
#include "engine/render/mesh.h"
#include "engine/render/pixel_image.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/text_mesh.h"
#include "engine/render/texture.h"
#include "engine/ui/font.h"
#include "engine/ui/font_library.h"
#include "tests/engine/gl/gl_scene_fixture.h"

namespace engine::testing {
namespace {

// Checks how meshes, textures and pixel images reach the GPU, how PNG files are written and read,
// and when a RenderSystem draws. The cache tests call the caches directly and look at upload
// counts and texture names, while the later ones tick whole engines and compare pixels read back.
// Tests on this fixture are skipped when the shared window cannot open; the PNG tests need no GL
// and use plain TEST. Engines are built inside the tests, not in the fixture, so one test can run
// two side by side.
class GpuResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        // Skipping in SetUp also keeps the test body from running, so no cache or renderer is made
        // without a context.
        if (!sharedWindow(error))
            GTEST_SKIP() << "no GLES 3 context here: " << error;
    }
};

TEST_F(GpuResourcesTest, MeshIsUploadedOnceUntilItChangesAndFreedWhenGone) {
    GpuMeshCache cache;
    std::shared_ptr<Mesh> mesh = createPrimitiveMesh(PrimitiveType::Cube);
    // Both handles own the same mesh: a change made through mesh is seen through drawn, and the
    // mesh lives until both are reset.
    std::shared_ptr<const Mesh> drawn = mesh;
    const GpuMesh& gpu = cache.get(drawn);
    EXPECT_EQ(cache.uploadCount(), 1u);
    ASSERT_EQ(gpu.subMeshes.size(), 1u);
    // A cube has 6 faces of 2 triangles, so 6 x 2 x 3 = 36 indices.
    EXPECT_EQ(gpu.subMeshes[0].indexCount, 36u);
    cache.get(drawn);
    EXPECT_EQ(cache.uploadCount(), 1u);

    // Changing the mesh must cause exactly one more upload at the next get, which then reports 3
    // indices instead of 36.
    mesh->setTriangles({0, 1, 2});
    EXPECT_EQ(cache.get(drawn).subMeshes[0].indexCount, 3u);
    EXPECT_EQ(cache.uploadCount(), 2u);

    // With the mesh still owned here its entry must stay. Once both handles are reset the same
    // call must drop it, so the cache itself may not keep the mesh alive.
    cache.releaseDead();
    EXPECT_EQ(cache.size(), 1u);
    mesh.reset();
    drawn.reset();
    cache.releaseDead();
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(GpuResourcesTest, NewMeshAtADeadMeshsAddressIsUploadedAfresh) {
    GpuMeshCache cache;
    // Whether the allocator hands the address back or not, the second mesh must be uploaded.
    auto first = std::make_shared<const Mesh>(*createPrimitiveMesh(PrimitiveType::Cube));
    cache.get(first);
    first.reset();
    auto second = std::make_shared<const Mesh>(*createPrimitiveMesh(PrimitiveType::Quad));
    // releaseDead is not called in between, so the lookup happens without any clean-up of the dead
    // mesh. A stale hit would give the cube's 36 indices instead of the quad's 6.
    EXPECT_EQ(cache.get(second).subMeshes[0].indexCount, 6u);
    EXPECT_EQ(cache.uploadCount(), 2u);
}

TEST_F(GpuResourcesTest, TexturesAreCachedByPathAndMissingFilesAreWhite) {
    // The process id in the name keeps test programs running at the same time out of each other's
    // folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("hr_gl_textures_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // 2 x 2 pixels of 4 bytes make the 16 bytes that writePng needs.
    ASSERT_TRUE(writePng(dir / "a.png", 2, 2, std::vector<std::uint8_t>(16, 200)));
    {
        TextureCache cache(dir);
        const Texture byFullPath("a", (dir / "a.png").string(), 2, 2);
        const Texture relative("a", "a.png", 2, 2);  // found under the content folder
        const Texture missing("b", "b.png", 2, 2);
        const unsigned a = cache.get(&byFullPath);
        EXPECT_NE(a, cache.white());
        EXPECT_EQ(cache.get(&byFullPath), a);
        EXPECT_NE(cache.get(&relative), cache.white());
        EXPECT_EQ(cache.get(&missing), cache.white());
        // Asked again on purpose: a file that failed to load must go on giving white.
        EXPECT_EQ(cache.get(&missing), cache.white());
        EXPECT_EQ(cache.get(nullptr), cache.white());
        // The six lookups above, of three textures and a null, come to two loads.
        EXPECT_EQ(cache.loadedCount(), 2u);

        PixelImage coverage{4, 4, 1, std::vector<std::uint8_t>(16, 255), 1};
        const unsigned c = cache.get(coverage);
        EXPECT_NE(c, cache.white());
        coverage.pixels.assign(16, 0);
        // The new version number marks the pixels as changed. The texture name must stay the same,
        // so the image is updated in place and does not get a second texture.
        ++coverage.version;
        EXPECT_EQ(cache.get(coverage), c);
        // 4 x 4 pixels of 4 channels need 64 bytes and only 3 are given, so the image must be
        // refused before anything reads past its end.
        PixelImage broken{4, 4, 4, std::vector<std::uint8_t>(3, 0), 1};  // too few bytes
        EXPECT_EQ(cache.get(broken), cache.white());
    }
    std::filesystem::remove_all(dir);
}

// writePng takes the top row first and readImageFile returns the bottom row first, so a round trip
// swaps the two rows. The blue row's alpha of 128 also shows that alpha is kept and that colour is
// not scaled by it.
TEST(PngFileTest, WrittenPixelsReadBackBottomRowFirst) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("hr_gl_png_" + std::to_string(::getpid()) + ".png");
    // Two rows, top red and bottom blue, as a screenshot is handed over (top row first).
    const std::vector<std::uint8_t> rgba = {255, 0, 0,   255, 255, 0, 0,   255,
                                            0,   0, 255, 128, 0,   0, 255, 128};
    ASSERT_TRUE(writePng(file, 2, 2, rgba));
    std::string error;
    const auto image = readImageFile(file, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    const std::vector<std::uint8_t> bottomFirst = {0,   0, 255, 128, 0,   0, 255, 128,
                                                   255, 0, 0,   255, 255, 0, 0,   255};
    EXPECT_EQ(image->pixels, bottomFirst);
    std::filesystem::remove(file);

    // 3 x 2 pixels would need 24 bytes, but rgba holds 16.
    EXPECT_FALSE(writePng(file, 3, 2, rgba)) << "size and bytes disagree";
    EXPECT_FALSE(writePng("/nonexistent/dir/x.png", 2, 2, rgba));
    EXPECT_FALSE(readImageFile("/nonexistent/x.png", error));
    EXPECT_FALSE(error.empty());
}

TEST(PngFileTest, FramesOfNoiseGradientsAndFlatRowsReadBackExactly) {
    // The writer trades compression for speed; whatever it skips, no pixel may change.
    constexpr int kWidth = 67;
    // Neither size is a multiple of the three row kinds or of a power of two, and a row is 67 x 4
    // = 268 bytes.
    constexpr int kHeight = 41;
    std::vector<std::uint8_t> rgba;
    std::uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 4; ++c) {
                // Unsigned arithmetic wraps, and the fixed start value gives the same bytes on
                // every run. It advances in all rows, though only every third one uses it.
                noise = noise * 1664525u + 1013904223u;
                const int kind = y % 3;
                // Rows take turns: noise from the top 8 bits, a gradient that wraps (x = 50, y =
                // 1, c = 2 gives 301 % 256 = 45), and a flat row of 90, 91, 92, 93.
                const int value = kind == 0   ? static_cast<int>(noise >> 24)
                                  : kind == 1 ? (x * 4 + y + c * 50) % 256
                                              : 90 + c;
                rgba.push_back(static_cast<std::uint8_t>(value));
            }
    const auto file = std::filesystem::temp_directory_path() /
                      ("hr_gl_png_rows_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(writePng(file, kWidth, kHeight, rgba));
    std::string error;
    const auto image = readImageFile(file, error);
    // Removed before the assertions, so a failed read does not leave the file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, kWidth);
    ASSERT_EQ(image->height, kHeight);
    const std::size_t row = kWidth * 4;
    for (int y = 0; y < kHeight; ++y) {
        const auto written = rgba.begin() + static_cast<std::ptrdiff_t>(row * y);
        // The image is stored bottom row first, so written row 0 is compared with read row 40.
        // Comparing row by row lets a failure name its row, and y % 3 then tells its kind.
        const auto read =
            image->pixels.begin() + static_cast<std::ptrdiff_t>(row * (kHeight - 1 - y));
        EXPECT_TRUE(std::equal(written, written + static_cast<std::ptrdiff_t>(row), read))
            << "row " << y;
    }
}

TEST_F(GpuResourcesTest, FramesNotWantedLeaveTheScreenAsItWas) {
    Engine e;
    e.setScreenSize(64, 64);
    auto& renderer = e.addSystem(std::make_unique<RenderSystem>(e, HR_SOURCE_DIR "/content"));
    Camera& camera = e.scene().createObject("camera").addComponent<Camera>();
    // Reads the red, green and blue of the top-left pixel. The scene holds nothing but a camera,
    // so this is the background colour of the last frame drawn.
    const auto firstPixel = [&] {
        int w = 0, h = 0;
        const std::vector<std::uint8_t> pixels = renderer.readPixels(w, h);
        return std::array<int, 3>{pixels[0], pixels[1], pixels[2]};
    };
    camera.setBackgroundColor(Color(1, 0, 0, 1));
    e.tick(1.0f / 60.0f);
    ASSERT_EQ(firstPixel(), (std::array<int, 3>{255, 0, 0}));

    bool wanted = false;
    // The filter holds a reference to wanted, so changing the variable affects the next tick
    // without setting the filter again. It must not be called after wanted goes out of scope.
    renderer.drawOnlyWhen([&wanted] { return wanted; });
    camera.setBackgroundColor(Color(0, 0, 1, 1));
    e.tick(1.0f / 60.0f);
    EXPECT_EQ(firstPixel(), (std::array<int, 3>{255, 0, 0})) << "a frame not wanted was drawn";
    wanted = true;
    e.tick(1.0f / 60.0f);
    EXPECT_EQ(firstPixel(), (std::array<int, 3>{0, 0, 255})) << "a wanted frame was not drawn";

    // An empty function takes the filter away.
    renderer.drawOnlyWhen({});
    camera.setBackgroundColor(Color(0, 1, 0, 1));
    e.tick(1.0f / 60.0f);
    EXPECT_EQ(firstPixel(), (std::array<int, 3>{0, 255, 0})) << "without a filter, every frame";
}

TEST_F(GpuResourcesTest, FramesNotDrawnStillLayOutTheirTextsSoTheAtlasIsTheSame) {
    // A glyph's place in the atlas nudges its texture coordinates: a picture taken after
    // frames that were not drawn must find every glyph where drawing them all put it.
    struct Run {
        // The engine owns the renderer and the label; the two pointers only refer to them and are
        // valid as long as this Run lives.
        Engine engine;
        RenderSystem* renderer = nullptr;
        TextMesh* label = nullptr;
        Run() {
            engine.setScreenSize(64, 64);
            renderer =
                &engine.addSystem(std::make_unique<RenderSystem>(engine, HR_SOURCE_DIR "/content"));
            Camera& camera = engine.scene().createObject("camera").addComponent<Camera>();
            camera.node().setPosition({0, 0, -5});
            label = &engine.scene().createObject("label").addComponent<TextMesh>();
            label->characterSize = 0.01f;
        }
    };
    Run everyFrame;
    Run lastOnly;
    bool wanted = false;
    lastOnly.renderer->drawOnlyWhen([&wanted] { return wanted; });
    const std::array<const char*, 4> texts{"$10", "Sold!", "x2", "Gold 42"};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // True only for the last text, so lastOnly draws one frame of four while everyFrame draws
        // them all.
        wanted = i + 1 == texts.size();
        for (Run* run : {&everyFrame, &lastOnly}) {
            run->label->text = texts[i];
            // Sizes run 40, 48, 56, 64, so each frame needs glyphs the atlas does not hold yet. If
            // frames not drawn skipped layout, lastOnly would have baked only "Gold 42" at 64.
            run->label->fontSize = 40 + 8 * static_cast<int>(i);
            run->engine.tick(1.0f / 60.0f);
        }
    }
    Font* drawn = everyFrame.renderer->fonts().font("DejaVuSans");
    Font* skipped = lastOnly.renderer->fonts().font("DejaVuSans");
    ASSERT_TRUE(drawn && skipped);
    EXPECT_EQ(skipped->bakedGlyphCount(), drawn->bakedGlyphCount());
    // Compared inside EXPECT_TRUE so that a mismatch prints the short message and not two whole
    // pixel buffers.
    EXPECT_TRUE(skipped->atlas().pixels == drawn->atlas().pixels) << "the atlases differ";
    int w = 0, h = 0;
    EXPECT_TRUE(lastOnly.renderer->readPixels(w, h) == everyFrame.renderer->readPixels(w, h))
        << "the pictures differ";
}

TEST_F(GpuResourcesTest, ScreenReadsBackTopRowFirstAndOpaque) {
    Engine e;
    e.setScreenSize(128, 256);
    auto& renderer = e.addSystem(std::make_unique<RenderSystem>(e, HR_SOURCE_DIR "/content"));
    // Top half of the screen red (a camera there), bottom half blue, background alpha 0.
    for (const bool top : {true, false}) {
        SceneObject& o = e.scene().createObject("camera");
        Camera& c = o.addComponent<Camera>();
        // The rectangle's y counts from the bottom, so the camera starting at 0.5 clears the upper
        // half. Each camera clears only its own half, otherwise the second would wipe out the
        // first.
        c.setRect({0, top ? 0.5f : 0.0f, 1, 0.5f});
        c.setBackgroundColor(top ? Color(1, 0, 0, 0) : Color(0, 0, 1, 0));
    }
    e.tick(1.0f / 60.0f);
    int w = 0, h = 0;
    const std::vector<std::uint8_t> pixels = renderer.readPixels(w, h);
    ASSERT_EQ(w, 128);
    ASSERT_EQ(h, 256);
    ASSERT_EQ(pixels.size(), 128u * 256u * 4u);
    EXPECT_EQ(pixels[0], 255);  // first row: the top, red
    EXPECT_EQ(pixels[2], 0);
    EXPECT_EQ(pixels[3], 255);  // alpha
    // Start of the last pixel: 128 x 256 x 4 = 131072 bytes, less 4. It lies in the bottom right
    // corner, and its alpha must be 255 although both backgrounds have alpha 0.
    const std::size_t last = pixels.size() - 4;
    EXPECT_EQ(pixels[last], 0);  // last row: the bottom, blue
    EXPECT_EQ(pixels[last + 2], 255);
    EXPECT_EQ(pixels[last + 3], 255);
}

}  // namespace
}  // namespace engine::testing
