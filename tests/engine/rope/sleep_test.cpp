// Ropes far out of the main camera's view stop simulating, and wake when they matter again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/kits/rope/particle_rope.h"
#include "engine/kits/rope/rope_solver.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "rope_fixture.h"

namespace engine::testing {
namespace {

class RopeSleepTest : public RopeFixture {
  protected:
    /// The main camera at the origin looking along +Z (the engine's screen gives its aspect).
    Camera& mainCamera() {
        SceneObject& o = engine.scene().createObject("Camera");
        // The tag is what makes this the view that ropes are judged against. Without such a camera
        // they stay awake.
        o.setTag("MainCamera");
        return o.addComponent<Camera>();
    }

    /// A 1 m cord hanging from a static hook at `at`, left to swing from sideways.
    ParticleRope& hangingCord(const Vec3& at) {
        // The hook is kept in a member so that a test can move it later. It sits exactly at the
        // cord's first point, so the pin starts without any pull.
        hook = &staticBox(at, Vec3(0.1f), "Hook");
        ParticleRope& rope = makeRope({at, at + Vec3(1, 0, 0)}, 10.0f);
        pin(rope, {{0, hook}});
        return rope;
    }

    // Copies the positions, so that a later call can be compared exactly with an earlier one.
    static std::vector<Vec3> positions(const ParticleRope& rope) {
        std::vector<Vec3> out;
        for (int i = 0; i < rope.particleCount(); ++i)
            out.push_back(rope.particlePosition(i));
        return out;
    }

    BoxCollider* hook = nullptr;
};

TEST_F(RopeSleepTest, OnlyARopeFarOutOfViewForASecondSleeps) {
    struct Case {
        const char* where;
        Vec3 at;
        bool sleeps;
    };
    // Default margin 10 m: the view grown by 10 m on every side.
    for (const Case& c :
         {Case{"in front", {0, 0, 8}, false}, Case{"just behind the camera", {0, 0, -6}, false},
          Case{"far behind the camera", {0, 0, -25}, true},
          Case{"far off to the side", {60, 0, 5}, true}, Case{"far below", {0, -60, 5}, true},
          Case{"beyond the far plane", {0, 0, 1030}, true}}) {
        SCOPED_TRACE(c.where);
        // The previous camera and cord have to be gone before the next case, or two main cameras
        // would be in the scene. Flushing completes the destruction now, and hangingCord() then
        // sets the hook anew.
        engine.scene().destroyAll();
        engine.scene().flushDestroyed();
        mainCamera();
        ParticleRope& rope = hangingCord(c.at);
        // 30 frames are 0.5 s and the next 45 make it 1.25 s, on either side of the one-second
        // delay.
        frames(30);
        EXPECT_FALSE(rope.isAsleep()) << "not before the delay";
        frames(45);
        EXPECT_EQ(rope.isAsleep(), c.sleeps);
        const std::vector<Vec3> before = positions(rope);
        frames(10);
        // Checked both ways: an awake cord must have moved in these ten frames, a sleeping one
        // must match to the last bit.
        EXPECT_EQ(positions(rope) == before, c.sleeps) << "a sleeping rope does not move";
    }
}

TEST_F(RopeSleepTest, NoMainCameraNoSleep) {
    ParticleRope& rope = hangingCord({0, 0, -500});
    // Two seconds at 500 m, where a main camera would long since have let the cord sleep.
    frames(120);
    EXPECT_FALSE(rope.isAsleep());
}

TEST_F(RopeSleepTest, ASleepingRopeWakesWhenItComesBackIntoView) {
    Camera& camera = mainCamera();
    ParticleRope& rope = hangingCord({0, 0, -25});
    frames(75);
    ASSERT_TRUE(rope.isAsleep());
    const std::vector<Vec3> asleep = positions(rope);

    camera.node().setEulerAngles({0, 180, 0});  // turn round to face it
    frames(2);                                  // a frame may pass without a physics step
    EXPECT_FALSE(rope.isAsleep());
    EXPECT_NE(positions(rope), asleep) << "swinging on from where it stopped";
    frames(120);
    EXPECT_FALSE(rope.isAsleep()) << "in view it stays awake";
}

TEST_F(RopeSleepTest, ASleepingRopeWakesWhenAPinMovesAndFollowsIt) {
    mainCamera();
    ParticleRope& rope = hangingCord({0, 0, -25});
    frames(75);
    ASSERT_TRUE(rope.isAsleep());

    // The static hook is moved by 5 cm, then by 2 m: there is a threshold, and the rope keeps its
    // old shape below it.
    hook->node().setPosition({0, 0.05f, -25});
    frames(5);
    EXPECT_TRUE(rope.isAsleep()) << "a small move is not enough";
    hook->node().setPosition({0, 2, -25});
    frames(2);
    EXPECT_FALSE(rope.isAsleep());
    EXPECT_NEAR(glm::length(rope.particlePosition(0) - Vec3(0, 2, -25)), 0.0f, 1e-3f)
        << "the pinned end is where the pin went";
}

TEST_F(RopeSleepTest, ABodyHangingOnASleepingRopeIsHeldStillUntilWoken) {
    mainCamera();
    // The rope joins a fixed anchor to a free body, so the body depends on the rope to stay up.
    BoxCollider& anchor = staticBox({0, 0, -25}, Vec3(0.1f), "Anchor");
    SphereCollider& weight = ball({1, 0, -25}, 0.1f, 0.5f, false, "Weight");
    ParticleRope& rope = makeRope({{0, 0, -25}, {1, 0, -25}}, 10.0f);
    pin(rope, {{0, &anchor}, {-1, &weight}});
    frames(75);
    ASSERT_TRUE(rope.isAsleep());
    Rigidbody& body = *weight.attachedRigidbody();
    EXPECT_TRUE(body.isSleeping()) << "nothing holds it up while the rope sleeps";
    // The body has stopped too, so a full second later its position must be exactly equal.
    const Vec3 held = body.node().position();
    frames(60);
    EXPECT_EQ(body.node().position(), held) << "it neither falls nor drifts";

    // Waking goes from body to rope here. If the rope slept on, the body would fall with nothing
    // to hold it.
    body.wakeUp();
    frames(2);
    EXPECT_FALSE(rope.isAsleep()) << "a woken body wakes its rope";
    frames(60);
    // The rope is 1 m long, and 5 cm are allowed for stretch under the load.
    EXPECT_LT(glm::length(body.node().position() - anchor.node().position()), 1.05f)
        << "and the rope holds it again";
}

TEST_F(RopeSleepTest, ANegativeMarginKeepsEveryRopeAwake) {
    mainCamera();
    ParticleRope& rope = hangingCord({0, 0, -500});
    // The same cord would sleep at this distance under the default margin, so the negative value
    // alone keeps it awake.
    rope.solver()->sleepMargin = -1;
    frames(120);
    EXPECT_FALSE(rope.isAsleep());
}

}  // namespace
}  // namespace engine::testing
