// Rendering modes, textures and the order of transparent surfaces.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/render/texture.h"
#include "tests/engine/gl/gl_scene_fixture.h"

namespace engine::testing {
namespace {

const Color kBlue{0, 0, 1, 1};
const Color kBackground{0.2f, 0.3f, 0.4f, 1};

/// The four rendering modes as the game writes them into a material.
enum class Mode { Opaque, Cutout, Fade, Transparent };

// Each mode writes the same set of properties, and the keywords of the other modes are switched
// off, so a material can go from one mode to another with nothing left over. A property added to
// one case belongs in the other three too.
void setMode(Material& m, Mode mode) {
    const auto keyword = [&](const char* k, bool on) {
        if (on)
            m.enableKeyword(k);
        else
            m.disableKeyword(k);
    };
    // The number written follows the order of the enumerators, from 0 for Opaque to 3 for
    // Transparent, so reordering Mode changes it.
    m.setFloat("_Mode", static_cast<float>(mode));
    switch (mode) {
        case Mode::Opaque:
            m.setOverrideTag("RenderType", "");
            m.setInt("_SrcBlend", 1);
            m.setInt("_DstBlend", 0);
            m.setInt("_ZWrite", 1);
            m.setRenderQueue(-1);
            break;
        case Mode::Cutout:
            m.setOverrideTag("RenderType", "TransparentCutout");
            m.setInt("_SrcBlend", 1);
            m.setInt("_DstBlend", 0);
            m.setInt("_ZWrite", 1);
            m.setRenderQueue(2450);
            break;
        case Mode::Fade:
            m.setOverrideTag("RenderType", "Transparent");
            m.setInt("_SrcBlend", 5);
            m.setInt("_DstBlend", 10);
            m.setInt("_ZWrite", 0);
            m.setRenderQueue(3000);
            break;
        case Mode::Transparent:
            m.setOverrideTag("RenderType", "Transparent");
            // The source factor is One because the colour is expected to be multiplied by alpha
            // already, which the keyword below asks for. With SrcAlpha here, alpha would count
            // twice.
            m.setInt("_SrcBlend", 1);
            m.setInt("_DstBlend", 10);
            m.setInt("_ZWrite", 0);
            m.setRenderQueue(3000);
            break;
    }
    keyword("_ALPHATEST_ON", mode == Mode::Cutout);
    keyword("_ALPHABLEND_ON", mode == Mode::Fade);
    keyword("_ALPHAPREMULTIPLY_ON", mode == Mode::Transparent);
}

std::shared_ptr<Material> modeMaterial(Mode mode, const Color& color) {
    auto m = colorMaterial(color);
    setMode(*m, mode);
    return m;
}

/// A folder of its own under the system's temp folder, removed with the object.
struct TempDir {
    // The process id keeps test programs running side by side apart. Two of these objects alive in
    // one process would share the folder, and the first to go would remove it for both.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("hr_gl_test_" + std::to_string(::getpid()));
    TempDir() { std::filesystem::create_directories(path); }
    ~TempDir() {
        // The overload taking an error code reports a failed removal through it instead of
        // throwing, as an exception leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

/// A w x h PNG whose pixel (x, y) (y from the top, as files store it) is `pixel(x, y)`.
template <class Pixel>
std::shared_ptr<const Texture> writeTexture(const std::filesystem::path& file, int w, int h,
                                            Pixel pixel) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba p = pixel(x, y);
            rgba.insert(rgba.end(),
                        {static_cast<std::uint8_t>(p.r), static_cast<std::uint8_t>(p.g),
                         static_cast<std::uint8_t>(p.b), static_cast<std::uint8_t>(p.a)});
        }
    EXPECT_TRUE(writePng(file, w, h, rgba));
    // The texture gets the path and size but not the pixels, so the file must still exist when it
    // is read. Callers keep their TempDir alive until the frame is drawn.
    return std::make_shared<const Texture>(file.stem().string(), file.string(), w, h);
}

// The name also becomes the suffix of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct ModeCase {
    std::string name;
    Mode mode;
    float alpha;
    Color expected;  // over the blue cube behind
};
// GoogleTest finds this by its argument's type and prints the name in place of the struct's raw
// bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

using MaterialDrawingTest = GlSceneTest;

class RenderingModeTest : public GlSceneTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(RenderingModeTest, RedSurfaceInFrontOfABlueCube) {
    const ModeCase& c = GetParam();
    addCamera({0, 0, -5}, Vec3(0), kBackground);
    addShape(PrimitiveType::Cube, {0, 0, 2}, colorMaterial(kBlue), Vec3(3));
    // The camera stands at z -5, so the smaller z puts the quad in front of the cube and the
    // centre pixel shows how the two combine.
    addShape(PrimitiveType::Quad, {0, 0, -1}, modeMaterial(c.mode, Color(1, 0, 0, c.alpha)));
    const Rgba got = renderFrame().at(kWidth / 2, kHeight / 2);
    EXPECT_TRUE(looksLike(got, c.expected)) << ::testing::PrintToString(got);
}

// Fade at alpha 0.4 gives red 1 x 0.4 and blue 1 x 0.6. Transparent reaches the same colour by
// another way: red is scaled to 0.4 first and then added with factor One. No case sets a cutoff,
// so the default 0.5 lies between the two Cutout alphas, keeping 0.6 and dropping 0.4.
INSTANTIATE_TEST_SUITE_P(
    Modes, RenderingModeTest,
    ::testing::Values(ModeCase{"OpaqueIgnoresAlpha", Mode::Opaque, 0.4f, {1, 0, 0, 1}},
                      ModeCase{"FadeMixesByAlpha", Mode::Fade, 0.4f, {0.4f, 0, 0.6f, 1}},
                      // Premultiplied: rgb x alpha + behind x (1 - alpha).
                      ModeCase{
                          "TransparentPremultiplies", Mode::Transparent, 0.4f, {0.4f, 0, 0.6f, 1}},
                      ModeCase{"CutoutKeepsAlphaAboveTheCutoff", Mode::Cutout, 0.6f, {1, 0, 0, 1}},
                      ModeCase{"CutoutDropsAlphaBelowTheCutoff", Mode::Cutout, 0.4f, {0, 0, 1, 1}}),
    [](const auto& param) { return param.param.name; });

TEST_F(MaterialDrawingTest, CutoffComesFromTheMaterial) {
    addCamera({0, 0, -5}, Vec3(0), kBackground);
    auto m = modeMaterial(Mode::Cutout, Color(1, 0, 0, 0.6f));
    addShape(PrimitiveType::Quad, Vec3(0), m);
    // The material changes after the shape was made, so each frame has to read the cutoff anew.
    // Alpha stays 0.6: it falls below 0.7 and the background shows, then passes 0.5 and the quad
    // is red.
    m->setFloat("_Cutoff", 0.7f);
    EXPECT_TRUE(looksLike(renderFrame().at(kWidth / 2, kHeight / 2), kBackground));
    m->setFloat("_Cutoff", 0.5f);
    EXPECT_TRUE(looksLike(renderFrame().at(kWidth / 2, kHeight / 2), Color(1, 0, 0, 1)));
}

TEST_F(MaterialDrawingTest, CutoutTextureShowsTheBackgroundWhereItsAlphaIsZero) {
    TempDir dir;
    auto texture = writeTexture(dir.path / "half.png", 8, 8, [](int x, int) {
        return x < 4 ? Rgba{255, 255, 255, 0} : Rgba{255, 255, 255, 255};
    });
    Camera& camera = addCamera({0, 0, -3}, Vec3(0), kBackground);
    auto m = modeMaterial(Mode::Cutout, Color(1, 0, 0, 1));
    m->setMainTexture(texture);
    addShape(PrimitiveType::Quad, Vec3(0), m, Vec3(2));
    Frame f = renderFrame();
    // The quad is scaled to span -1 to 1, so x -0.5 and 0.5 are the middles of the clear and the
    // opaque half, away from the seam where filtering could mix their alphas.
    EXPECT_TRUE(looksLike(f.at(screenOf(camera, {-0.5f, 0, 0})), kBackground));
    EXPECT_TRUE(looksLike(f.at(screenOf(camera, {0.5f, 0, 0})), Color(1, 0, 0, 1)));
}

TEST_F(MaterialDrawingTest, TextureFileRowsAreTheRightWayUp) {
    // Green on the image's top half (first rows of the file), blue on the bottom.
    TempDir dir;
    auto texture = writeTexture(dir.path / "updown.png", 4, 4, [](int, int y) {
        return y < 2 ? Rgba{0, 255, 0, 255} : Rgba{0, 0, 255, 255};
    });
    Camera& camera = addCamera({0, 0, -3}, Vec3(0), kBackground);
    // White leaves the texture's colours unchanged, so the pixels read back are those of the file.
    auto m = colorMaterial(Color(1));
    m->setMainTexture(texture);
    addShape(PrimitiveType::Quad, Vec3(0), m, Vec3(2));
    Frame f = renderFrame();
    // On a quad from -1 to 1, y 0.6 lies well inside the upper half and must show the file's first
    // rows. An upside-down upload would swap the two colours.
    EXPECT_TRUE(looksLike(f.at(screenOf(camera, {0, 0.6f, 0})), Color(0, 1, 0, 1)));
    EXPECT_TRUE(looksLike(f.at(screenOf(camera, {0, -0.6f, 0})), kBlue));
}

TEST_F(MaterialDrawingTest, MissingTextureFileDrawsWhite) {
    addCamera({0, 0, -3}, Vec3(0), kBackground);
    auto m = colorMaterial(Color(1, 1, 0, 1));
    m->setMainTexture(std::make_shared<const Texture>("gone", "/nonexistent/gone.png", 4, 4));
    addShape(PrimitiveType::Quad, Vec3(0), m);
    EXPECT_TRUE(looksLike(renderFrame().at(kWidth / 2, kHeight / 2), Color(1, 1, 0, 1)));
    // The second frame comes after the file has already failed to load once, and must still give
    // white times the material's yellow.
    EXPECT_TRUE(looksLike(renderFrame().at(kWidth / 2, kHeight / 2), Color(1, 1, 0, 1)));
}

TEST_F(MaterialDrawingTest, TransparentSurfacesBlendBackToFrontWhateverTheSceneOrder) {
    // Red half-alpha in front of green half-alpha over black: drawn far first, red dominates.
    for (const bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near made first" : "far made first");
        // Both passes share one scene, so the first pass's objects, camera included, are cleared
        // before the second builds its own. Otherwise the old quads would blend in as well.
        scene().destroyAll();
        scene().flushDestroyed();
        addCamera({0, 0, -5}, Vec3(0), Color(0, 0, 0, 1));
        const auto nearQuad = [&] {
            addShape(PrimitiveType::Quad, {0, 0, -1}, modeMaterial(Mode::Fade, {1, 0, 0, 0.5f}));
        };
        if (nearFirst)
            nearQuad();
        addShape(PrimitiveType::Quad, {0, 0, 1}, modeMaterial(Mode::Fade, {0, 1, 0, 0.5f}),
                 Vec3(2));
        if (!nearFirst)
            nearQuad();
        const Rgba got = renderFrame().at(kWidth / 2, kHeight / 2);
        // Green over black gives (0, 0.5, 0), then red over that gives (0.5, 0.25, 0). Drawn the
        // other way round the result would be (0.25, 0.5, 0), so the pixel tells the order.
        EXPECT_TRUE(looksLike(got, Color(0.5f, 0.25f, 0, 1))) << ::testing::PrintToString(got);
    }
}

TEST_F(MaterialDrawingTest, HigherQueueDrawsLaterAndFadeWritesNoDepth) {
    // The far quad's higher queue draws it after the near one; as the near one wrote no depth,
    // the far one still blends over it.
    addCamera({0, 0, -5}, Vec3(0), Color(0, 0, 0, 1));
    addShape(PrimitiveType::Quad, {0, 0, -1}, modeMaterial(Mode::Fade, {1, 0, 0, 0.5f}));
    auto far = modeMaterial(Mode::Fade, {0, 0, 1, 0.5f});
    far->setRenderQueue(3100);
    addShape(PrimitiveType::Quad, {0, 0, 0}, far, Vec3(2));
    const Rgba got = renderFrame().at(kWidth / 2, kHeight / 2);
    // Red over black gives (0.5, 0, 0), then blue on top gives (0.25, 0, 0.5). Sorting by distance
    // alone would end at (0.5, 0, 0.25), and depth written by the near quad would leave (0.5, 0,
    // 0).
    EXPECT_TRUE(looksLike(got, Color(0.25f, 0, 0.5f, 1))) << ::testing::PrintToString(got);
}

}  // namespace
}  // namespace engine::testing
