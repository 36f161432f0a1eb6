/*
 * Runs small prop behaviours inside a real engine and reads the results back from the scene. The
 * usual pattern is to build an object, attach the behaviour, tick a fixed number of frames and
 * compare node, camera or particle state with values worked out from the elapsed time. Objects
 * that a tick may remove are watched through a Ref, which turns false once its object is gone;
 * plain references to them must not be used after that.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "game/props/auto_destroy.h"
#include "game/props/auto_rotate.h"
#include "game/props/fix_mobile_depth.h"
#include "game/props/floating.h"
#include "game/props/follow.h"
#include "game/props/particle_auto_destroy.h"
#include "game/props/particle_scale.h"
#include "game/props/shake_camera.h"

using namespace game;

namespace {

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

// Each test gets a fresh engine, because gtest builds a new fixture object per test. The scene
// reference is declared after the engine since members are initialised in declaration order.
class PropsTest : public ::testing::Test {
  protected:
    engine::Engine engine;
    engine::Scene& scene = engine.scene();
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i)
            engine.tick(dt);
    }
};

TEST_F(PropsTest, AutoDestroyLimitsAreStrictAndNaNIsOff) {
    // Each row: limits to set, the position, and whether the object goes.
    struct Case {
        const char* name;
        void (*set)(AutoDestroy&);
        Vec3 position;
        bool destroyed;
    };
    // Limits left unset do not act: y = -1e6 survives the first row. The rows with -100.01 and
    // -100 sit on either side of one limit and show that the comparison is strict.
    const Case cases[] = {
        {"no limits, no delay", [](AutoDestroy&) {}, {0, -1e6f, 0}, false},
        {"below minY", [](AutoDestroy& a) { a.minY = -100; }, {0, -100.01f, 0}, true},
        {"at minY exactly", [](AutoDestroy& a) { a.minY = -100; }, {0, -100, 0}, false},
        {"above maxX", [](AutoDestroy& a) { a.maxX = 5; }, {5.5f, 0, 0}, true},
        {"inside the box",
         [](AutoDestroy& a) {
             a.minZ = -1;
             a.maxZ = 1;
         },
         {0, 0, 0.5f},
         false},
        {"below minZ", [](AutoDestroy& a) { a.minZ = -1; }, {0, 0, -2}, true},
    };
    for (const auto& c : cases) {
        auto& o = scene.createObject(c.name);
        o.node().setPosition(c.position);
        c.set(o.addComponent<AutoDestroy>());
        Ref<SceneObject> ref(o);
        frames(2);
        EXPECT_EQ(!ref, c.destroyed) << c.name;
    }
}

TEST_F(PropsTest, AutoDestroyDelayAndAFallingHull) {
    auto& timed = scene.createObject("timed");
    timed.addComponent<AutoDestroy>().delay = 0.5f;
    Ref<SceneObject> timedRef(timed);
    // 29 frames are 0.483 s, just short of the 0.5 s delay; three more make 0.533 s.
    frames(29);
    EXPECT_TRUE(timedRef);
    frames(3);
    EXPECT_FALSE(timedRef);

    auto& hull = scene.createObject("hull");
    hull.addComponent<AutoDestroy>().minY = -100;
    Ref<SceneObject> hullRef(hull);
    // Steps of 0.5 are exact in float, so the hull stands at exactly -100 on the fourth step and
    // must survive it; the fifth, -100.5, removes it. The -110 bound ends the loop if no removal
    // happens.
    float y = -98;
    while (hullRef && y > -110) {
        y -= 0.5f;
        hull.node().setPosition({0, y, 0});
        frames(1);
        if (y >= -100) {
            EXPECT_TRUE(hullRef) << "y " << y;
        }
    }
    EXPECT_FALSE(hullRef);
    EXPECT_FLOAT_EQ(y, -100.5f) << "the first frame below -100";
}

TEST_F(PropsTest, ParticleAutoDestroyEndsLoopingAndOneShotEffects) {
    auto& looping = scene.createObject("looping");
    auto& ps = looping.addComponent<engine::ParticleSystem>();
    // No duration is set here, so the default applies. The checks bracket it: still there after 45
    // frames (0.75 s), gone after 65 (1.08 s).
    ps.looping = true;
    looping.addComponent<ParticleAutoDestroy>();
    Ref<SceneObject> loopingRef(looping);

    auto& once = scene.createObject("once");
    auto& burst = once.addComponent<engine::ParticleSystem>();
    // Emission ends at 0.2 s and a particle lives 0.5 s, so the last one is gone by 0.7 s, between
    // the checks at 0.5 s and 0.75 s.
    burst.duration = 0.2f;
    burst.startLifetime = 0.5f;
    once.addComponent<ParticleAutoDestroy>();
    Ref<SceneObject> onceRef(once);

    frames(30);  // 0.5 s: emission over, particles still alive
    EXPECT_TRUE(onceRef);
    EXPECT_FALSE(burst.isStopped());
    frames(15);  // 0.75 s: the last particle (born before 0.2 s) is gone
    EXPECT_FALSE(onceRef);
    EXPECT_TRUE(loopingRef) << "a looping effect lasts its duration";
    frames(20);
    EXPECT_FALSE(loopingRef);
}

TEST_F(PropsTest, AutoRotateTurnsAboutItsOwnAxes) {
    auto& o = scene.createObject("spinner");
    o.node().setLocalEulerAngles({90, 0, 0});  // own Y now points along world -Z... or +Z
    // 90 degrees a second for 60 frames is a quarter turn. The pitch above leaves the X axis
    // alone, so turning about the object's own up brings forward onto +X, whereas a turn about
    // world Y would swing up itself away.
    o.addComponent<AutoRotate>().rotataSpeed = {0, 90, 0};
    const Vec3 upBefore = o.node().up();
    frames(60);
    EXPECT_LT(glm::length(o.node().up() - upBefore), 1e-3f) << "turning about its own up keeps it";
    EXPECT_NEAR(glm::dot(o.node().forward(), Vec3(1, 0, 0)), 1.0f, 2e-2f);
}

TEST_F(PropsTest, FloatingCyclesAtItsFrequencyAndSnapsBackOnStop) {
    // The frequency works as seconds per cycle: 2 takes 100 steps of 0.02 s, and 0 falls back to
    // 50 steps, one second.
    const struct {
        float frequency;
        int stepsPerCycle;  // 0.02 s physics steps
    } cases[] = {{2.0f, 100}, {0.0f, 50}};
    for (const auto& c : cases) {
        Floating* floating = nullptr;
        SceneObject* o = nullptr;
        {
            // Fields set before awake, the way content builds it.
            engine::Scene::ConstructionScope scope(scene);
            o = &scene.createObject("float");
            o->node().setLocalPosition({1, 2, 3});
            floating = &o->addComponent<Floating>();
            floating->frequency = c.frequency;
            floating->offset = {0.5f, 1.0f, 0};
        }
        engine.tick(0.02f);
        const Vec3 first = o->node().localPosition();
        // Dividing by the offsets maps the ellipse onto the unit circle, so a length of 1 means
        // the point lies on it whatever the start angle.
        EXPECT_NEAR(glm::length(glm::vec2(first - Vec3(1, 2, 3)) / glm::vec2(0.5f, 1.0f)), 1.0f,
                    1e-3f)
            << "on the ellipse";
        EXPECT_FLOAT_EQ(first.z, 3.0f);
        for (int i = 0; i < c.stepsPerCycle / 2; ++i)
            engine.tick(0.02f);
        // Points half a cycle apart are opposite each other, at least 1.0 apart across the short
        // axis.
        EXPECT_GT(glm::length(o->node().localPosition() - first), 0.5f) << "half a cycle on";
        for (int i = 0; i < c.stepsPerCycle / 2; ++i)
            engine.tick(0.02f);
        EXPECT_LT(glm::length(o->node().localPosition() - first), 1e-3f) << c.frequency;
        // No tick runs before the next check: Stop itself puts the start position back.
        floating->Stop();
        EXPECT_EQ(o->node().localPosition(), Vec3(1, 2, 3));
        engine.tick(0.02f);
        EXPECT_EQ(o->node().localPosition(), Vec3(1, 2, 3)) << "stopped";
        scene.destroyImmediate(*o);
    }
}

TEST_F(PropsTest, FollowKeepsTheOffsetAndStaysWithoutTarget) {
    auto& target = scene.createObject("target");
    auto& follower = scene.createObject("follower");
    follower.node().setPosition({9, 9, 9});
    follower.node().setLocalEulerAngles({0, 45, 0});
    auto& f = follower.addComponent<Follow>();
    frames(3);
    EXPECT_EQ(follower.node().position(), Vec3(9, 9, 9));
    // The offset is set after SetTarget and still counts: (2, 0, 5) + (0, 1, 0) gives (2, 1, 5).
    // Only the position follows; the 45 degree turn stays.
    f.SetTarget(&target.node());
    f.offset = {0, 1, 0};
    target.node().setPosition({2, 0, 5});
    frames(3);
    EXPECT_LT(glm::length(follower.node().position() - Vec3(2, 1, 5)), 1e-5f);
    EXPECT_NEAR(follower.node().localEulerAngles().y, 45.0f, 1e-3f);
}

TEST_F(PropsTest, ParticleScaleForcesLocalScaleOnActiveSystems) {
    auto& root = scene.createObject("fx");
    auto& child = scene.createObject("sparks", &root.node());
    auto& ps = child.addComponent<engine::ParticleSystem>();
    ps.scalingMode = engine::ParticleScalingMode::Hierarchy;
    // The component sits on the root and reaches the particle system on the child. No scale is set
    // here, so 0.5 is its default.
    root.addComponent<ParticleScale>();
    frames(1);
    EXPECT_EQ(child.node().localScale(), Vec3(0.5f));
    EXPECT_EQ(ps.scalingMode, engine::ParticleScalingMode::Local);
}

TEST_F(PropsTest, ShakeCameraJittersThenRestoresTheViewport) {
    auto& o = scene.createObject("camera");
    auto& camera = o.addComponent<engine::Camera>();
    auto& shake = o.addComponent<ShakeCamera>();
    int changes = 0;
    engine::Rect last = camera.rect();
    for (int i = 0; i < 40 && shake.enabled(); ++i) {  // 0.5 s at 60 fps, then off
        frames(1);
        const engine::Rect r = camera.rect();
        // Skipped on the frame that switches the shake off, because the rect has been put back by
        // then. That reset can still count as a change: about 22 jitters in 0.5 s plus one stays
        // within 24.
        if (shake.enabled()) {
            EXPECT_GE(r.x, -0.005f - 1e-7f);
            EXPECT_LE(r.x, 0.01f + 1e-7f);
            EXPECT_GE(r.y, -0.005f - 1e-7f);
            EXPECT_LE(r.y, 0.01f + 1e-7f);
            EXPECT_EQ(r.width, 1.0f);
        }
        if (r.x != last.x || r.y != last.y)
            ++changes;
        last = r;
    }
    EXPECT_FALSE(shake.enabled());
    EXPECT_GT(changes, 10);
    EXPECT_LE(changes, 24) << "at most 45 jitters a second";
    EXPECT_EQ(camera.rect().x, 0.0f);
    EXPECT_EQ(camera.rect().height, 1.0f);
    shake.setEnabled(true);  // enabling again starts a new shake
    frames(1);
    EXPECT_TRUE(shake.enabled());
}

TEST_F(PropsTest, FixMobileDepthAddsTheDepthTexture) {
    auto& o = scene.createObject("camera");
    auto& camera = o.addComponent<engine::Camera>();
    camera.setDepthTextureMode(engine::DepthTextureMode::DepthNormals);
    o.addComponent<FixMobileDepth>();
    // No frame is run: adding the component is enough. The new flag is combined with the one
    // already set, so DepthNormals must survive.
    EXPECT_EQ(camera.depthTextureMode(),
              engine::DepthTextureMode::DepthNormals | engine::DepthTextureMode::Depth);
}

}  // namespace
