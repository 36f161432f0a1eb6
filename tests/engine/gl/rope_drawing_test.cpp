// A rope drawn through the normal mesh renderer path.
#include <gtest/gtest.h>

#include <memory>

#include "engine/kits/rope/particle_rope.h"
#include "engine/kits/rope/rope_blueprint.h"
#include "engine/kits/rope/rope_extruded_renderer.h"
#include "engine/kits/rope/rope_solver.h"
#include "tests/engine/gl/gl_scene_fixture.h"

namespace engine::testing {
namespace {

constexpr Color kBackground{0.1f, 0.2f, 0.3f, 1};
constexpr Color kRed{1, 0, 0, 1};

class RopeDrawingTest : public GlSceneTest {};

TEST_F(RopeDrawingTest, TheTubeIsDrawnWhereTheParticlesAreAndOnlyWhileTheRopeRuns) {
    Camera& camera = addCamera({0, 0, -5}, {0, 0, 0}, kBackground);
    SceneObject& o = scene().createObject("Rope");
    auto& rope = o.addComponent<ParticleRope>();
    // Without gravity the straight rope stays on y = 0 while it runs, which the probes below rely
    // on.
    rope.solver()->gravity = Vec3(0.0f);
    auto bp = std::make_shared<RopeBlueprint>(10.0f);
    // The two control points put the rope's ends at x = -1 and x = 1. They have to be on the path
    // before generate() turns it into particles.
    bp->path().addControlPoint({-1, 0, 0}, {}, {}, {0, 1, 0}, 0.1f, 0.1f, 0.3f, 0, Color(1), "a");
    bp->path().addControlPoint({1, 0, 0}, {}, {}, {0, 1, 0}, 0.1f, 0.1f, 0.3f, 0, Color(1), "b");
    bp->generate();
    rope.setBlueprint(bp);
    o.addComponent<RopeExtrudedRenderer>();
    // The test adds no MeshRenderer of its own. It takes the one the object has once the rope
    // renderer is there, so this line must follow that addComponent call.
    o.getComponent<MeshRenderer>()->setSharedMaterial(colorMaterial(kRed));

    Frame f = renderFrame();
    // The middle and a point 0.2 short of each end, so a tube drawn too short fails as well.
    for (float x : {-0.8f, 0.0f, 0.8f}) {
        const Vec3 on = screenOf(camera, {x, 0, 0});
        EXPECT_TRUE(looksLike(f.at(on), kRed, 40))
            << x << ": " << ::testing::PrintToString(f.at(on));
    }
    EXPECT_TRUE(looksLike(f.at(screenOf(camera, {0, 0.4f, 0})), kBackground)) << "above it";
    EXPECT_TRUE(looksLike(f.at(screenOf(camera, {1.3f, 0, 0})), kBackground)) << "past its end";

    // Moved since the last drawn frame: the tube is built anew where the particles are now.
    for (int i = 0; i < rope.particleCount(); ++i)
        rope.solver()->setParticle(rope.solverIndex(i), rope.particlePosition(i) + Vec3(0, 1, 0),
                                   Vec3(0.0f));
    // Each particle went up by 1, so red is now due at y = 1 and background at y = 0. A mesh kept
    // from the first frame would fail both checks.
    Frame moved = renderFrame();
    EXPECT_TRUE(looksLike(moved.at(screenOf(camera, {0, 1, 0})), kRed, 40)) << "where it went";
    EXPECT_TRUE(looksLike(moved.at(screenOf(camera, {0, 0, 0})), kBackground))
        << "gone from where it was";

    rope.setEnabled(false);
    Frame off = renderFrame();
    EXPECT_TRUE(looksLike(off.at(screenOf(camera, {0, 0, 0})), kBackground)) << "not drawn";
}

}  // namespace
}  // namespace engine::testing
