// Particles, trails and 3D text.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/particle_system.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"
#include "tests/engine/gl/gl_scene_fixture.h"

namespace engine::testing {
namespace {

using EffectsTest = GlSceneTest;

// The tests build small scenes of particles, a trail or 3D text, run them through the engine for a
// frame or more, and judge the result by pixels read back. World points become pixels through
// screenOf, whose points and Frame::at both count y upwards from the bottom. State carries over
// between frames, so a test may draw, move or re-anchor an object, and draw again. Checks use
// brightness thresholds, tolerances or pixel counts rather than whole reference pictures.
const Color kBlue{0, 0, 1, 1};
const Color kBlack{0, 0, 0, 1};

/// A system that, on creation, puts `count` still particles of one colour at its node.
ParticleSystem& addStillParticles(SceneObject& o, const Color& color, float size = 1.0f,
                                  ParticleSimulationSpace space = ParticleSimulationSpace::Local,
                                  int count = 1) {
    // The burst is the only source of particles, since the rate is 0. Zero speed keeps them where
    // they appear, a lifetime of 100 outlasts the few 1/60 s frames drawn here, and equal start
    // and end colours keep age from changing what a test reads.
    ParticleSystem& p = o.addComponent<ParticleSystem>();
    p.startSpeed = 0;
    p.startLifetime = 100;
    p.duration = 100;
    p.rateOverTime = 0;
    p.startSize = size;
    p.startColor = color;
    p.endColor = color;
    p.simulationSpace = space;
    p.burstCount = count;
    p.play();
    return p;
}

// All 20 particles lie on the same spot, so the picture looks like one quad, and only the draw
// call count shows that they were batched.
TEST_F(EffectsTest, ParticlesOfOneSystemAreOneDrawCallFacingTheCamera) {
    // Seen from an angle, a camera-facing quad is as wide as it is tall on screen.
    Camera& camera = addCamera({3, 2, -4}, Vec3(0), kBlack);
    SceneObject& o = scene().createObject("sparks");
    addStillParticles(o, Color(1, 0, 0, 1), 1.0f, ParticleSimulationSpace::Local, 20);
    Frame f = renderFrame();
    EXPECT_EQ(renderer().lastFrameStats().drawCalls, 1);
    const Vec3 c = screenOf(camera, Vec3(0));
    EXPECT_TRUE(looksLike(f.at(c), Color(1, 0, 0, 1))) << ::testing::PrintToString(f.at(c));
    const auto lit = [](const Rgba& p) { return p.r > 128; };
    const int cx = static_cast<int>(c.x), cy = static_cast<int>(c.y);
    // One row and one column of pixels through the centre measure the dot's width and height. The
    // check for more than 5 keeps two empty counts from passing as equal.
    const int wide = f.count(0, cy, kWidth, cy + 1, lit);
    const int tall = f.count(cx, 0, cx + 1, kHeight, lit);
    EXPECT_GT(wide, 5);
    EXPECT_NEAR(wide, tall, 2);
}

TEST_F(EffectsTest, LocalParticlesFollowTheirNodeAndWorldParticlesStay) {
    const struct {
        ParticleSimulationSpace space;
        float expectedX;
    } cases[] = {{ParticleSimulationSpace::Local, 1.5f}, {ParticleSimulationSpace::World, 0.0f}};
    for (const auto& c : cases) {
        // The previous case's camera and particles must go first, or they would be drawn into this
        // case's picture as well.
        scene().destroyAll();
        scene().flushDestroyed();
        Camera& camera = addCamera({0, 0, -6}, Vec3(0), kBlack);
        SceneObject& o = scene().createObject("sparks");
        addStillParticles(o, Color(1, 0, 0, 1), 0.5f, c.space);
        // This frame runs with the node still at the origin, so the particles exist before the
        // move. Without it both spaces could start at x = 1.5 and the cases would not differ.
        renderFrame();
        o.node().setPosition({1.5f, 0, 0});
        Frame f = renderFrame();
        // The place where the particle must not be: 0 for the local case, 1.5 for the world case.
        const float other = c.expectedX == 0.0f ? 1.5f : 0.0f;
        EXPECT_GT(f.at(screenOf(camera, {c.expectedX, 0, 0})).r, 200) << c.expectedX;
        EXPECT_LT(f.at(screenOf(camera, {other, 0, 0})).r, 30) << c.expectedX;
    }
}

// Red contributes 1 x 0.5 = 0.5 in each case. Blending by alpha keeps 1 - 0.5 = 0.5 of the blue
// behind it, while adding keeps all of it, so the blue channel tells the cases apart: about 128
// against 255.
TEST_F(EffectsTest, ParticlesBlendAsTheirRenderersMaterialSays) {
    const struct {
        std::string name;
        bool withRenderer;
        // Not read when withRenderer is false.
        int dstBlend;
        Color expected;  // half-alpha red over blue
    } cases[] = {
        {"no renderer: alpha", false, 0, {0.5f, 0, 0.5f, 1}},
        {"alpha material", true, 10, {0.5f, 0, 0.5f, 1}},
        {"additive material", true, 1, {0.5f, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        scene().destroyAll();
        scene().flushDestroyed();
        Camera& camera = addCamera({0, 0, -4}, Vec3(0), kBlue);
        SceneObject& o = scene().createObject("sparks");
        addStillParticles(o, Color(1, 0, 0, 0.5f), 1.0f);
        if (c.withRenderer) {
            auto m = colorMaterial(Color(1));
            m->setInt("_SrcBlend", 5);
            m->setInt("_DstBlend", c.dstBlend);
            o.addComponent<MeshRenderer>().setSharedMaterial(m);
        }
        const Rgba got = renderFrame().at(screenOf(camera, Vec3(0)));
        EXPECT_TRUE(looksLike(got, c.expected)) << c.name << ": " << ::testing::PrintToString(got);
    }
}

TEST_F(EffectsTest, TrailIsAStripThatFadesTowardsItsTail) {
    Camera& camera = addCamera({0, 0, -5}, Vec3(0), kBlack);
    SceneObject& o = scene().createObject("runner");
    o.node().setPosition({-1.5f, 0, 0});
    TrailRenderer& trail = o.addComponent<TrailRenderer>();
    trail.width = 0.4f;
    trail.time = 10;
    trail.color = Color(1, 1, 1, 1);
    // The node goes from x = -1.5 to 1.5 in 31 steps of 0.1, with a frame after each so that the
    // trail sees every position. That takes about half a second, little against a time of 10, so
    // the tail must be dim because of its place in the strip.
    for (int i = 0; i <= 30; ++i) {
        o.node().setPosition({-1.5f + 0.1f * float(i), 0, 0});
        renderFrame();
    }
    Frame f = renderFrame();
    EXPECT_EQ(renderer().lastFrameStats().drawCalls, 1);
    // The samples at x = 1.3 and -1.3 lie 0.2 inside the ends of the path, clear of its edges.
    const int head = f.at(screenOf(camera, {1.3f, 0, 0})).r;
    const int middle = f.at(screenOf(camera, {0.0f, 0, 0})).r;
    const int tail = f.at(screenOf(camera, {-1.3f, 0, 0})).r;
    EXPECT_GT(head, 200);
    EXPECT_GT(middle, tail + 50);
    EXPECT_GT(head, middle + 50);
    // Width: 0.4 m across, nothing at 0.4 m off the path.
    EXPECT_GT(f.at(screenOf(camera, {1.0f, 0.15f, 0})).r, 150);
    // Half the width is 0.2, so 0.15 above the path is inside the strip and 0.4 is outside.
    EXPECT_LT(f.at(screenOf(camera, {1.0f, 0.4f, 0})).r, 10);
}

/// The centre of the bright pixels of a frame, and how many there are.
struct Blob {
    Vec2 centre{0.0f};
    int count = 0;
};
// Sums the positions of pixels with red above 128, then divides by their number. With no such
// pixel the centre stays (0, 0), so check count before relying on it.
Blob brightBlob(const Frame& f) {
    Blob b;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (f.at(x, y).r > 128) {
                b.centre += Vec2(float(x), float(y));
                ++b.count;
            }
    if (b.count)
        b.centre /= float(b.count);
    return b;
}

TEST_F(EffectsTest, TextMeshReadsFromBehindAndSitsByItsAnchor) {
    Camera& camera = addCamera({0, 0, -5}, Vec3(0), kBlack);
    SceneObject& o = scene().createObject("label");
    TextMesh& text = o.addComponent<TextMesh>();
    text.text = "Hello";
    text.characterSize = 0.01f;
    const Vec3 origin = screenOf(camera, Vec3(0));

    text.anchor = TextMesh::Anchor::MiddleCenter;
    const Blob middle = brightBlob(renderFrame());
    // Stops here if hardly anything was drawn, as the centre would then mean nothing.
    ASSERT_GT(middle.count, 30);
    EXPECT_NEAR(middle.centre.x, origin.x, 4);
    EXPECT_NEAR(middle.centre.y, origin.y, 4);

    // The block's top-left corner at the node: the text lies right of it and below it.
    text.anchor = TextMesh::Anchor::UpperLeft;
    const Blob upperLeft = brightBlob(renderFrame());
    EXPECT_GT(upperLeft.centre.x, origin.x + 10);
    // Screen y grows upwards, so a smaller y means lower in the picture.
    EXPECT_LT(upperLeft.centre.y, origin.y - 2);
}

TEST_F(EffectsTest, CoverageTexturesDrawWhiteWhereCoveredAndNothingElsewhere) {
    // The particle dot and the glyph atlas are one channel of coverage: read as colour they
    // would draw red, and as opaque they would fill their whole quads.
    Camera& camera = addCamera({0, 0, -5}, Vec3(0), kBlack);
    // Grey from partly covered edges has equal channels and cannot match; only coverage read as a
    // red channel does.
    const auto redOnly = [](const Rgba& p) { return p.r > 128 && p.g < 64; };

    SceneObject& dotObject = scene().createObject("dot");
    addStillParticles(dotObject, Color(1.0f));
    Frame dot = renderFrame();
    const Vec3 centre = screenOf(camera, Vec3(0));
    EXPECT_TRUE(looksLike(dot.at(centre), Color(1.0f))) << ::testing::PrintToString(dot.at(centre));
    // The quad's corner is outside the round dot.
    EXPECT_LT(dot.at(screenOf(camera, {0.45f, 0.45f, 0})).r, 30);
    EXPECT_EQ(dot.count(0, 0, kWidth, kHeight, redOnly), 0);

    // The dot is hidden so that the white pixels counted next can come only from the text.
    dotObject.setActive(false);
    TextMesh& text = scene().createObject("label").addComponent<TextMesh>();
    text.text = "Hello";
    text.characterSize = 0.01f;
    Frame label = renderFrame();
    const auto white = [](const Rgba& p) { return p.r > 128 && p.g > 128 && p.b > 128; };
    EXPECT_GT(label.count(0, 0, kWidth, kHeight, white), 30);
    EXPECT_EQ(label.count(0, 0, kWidth, kHeight, redOnly), 0);
}

}  // namespace
}  // namespace engine::testing
