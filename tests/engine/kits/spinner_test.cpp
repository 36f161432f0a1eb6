#include <gtest/gtest.h>

#include <optional>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/kits/spinner.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// Where the node's +Z points, in world space.
Vec3 forwardOf(const Node& node) {
    return node.rotation() * kForward;
}

void expectNear(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(glm::length(actual - expected), 0.0f, 1e-4f)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

TEST(SpinnerTest, TurnsAboutItsOwnAxisBySpeedTimesTheFrameTime) {
    struct Case {
        const char* name;
        std::optional<Vec3> axis;  // none: the default
        float speed;
        Quat startRotation;  // the node's own, to start with
        Vec3 forwardAfterHalfASecond;
    };
    const Quat none(1, 0, 0, 0);
    const Quat tilted = angleAxis(90, kRight);  // the node's own Y along world +Z
    const Case cases[] = {
        // Half a second at 180 deg/s: a quarter turn, the forward swinging to the right.
        {"default axis, clockwise seen from above", std::nullopt, 180, none, {1, 0, 0}},
        {"an eighth of a turn", Vec3{0, 1, 0}, 90, none, {0.7071f, 0, 0.7071f}},
        {"negative speed turns the other way", Vec3{0, 1, 0}, -90, none, {-0.7071f, 0, 0.7071f}},
        {"axis need not be unit", Vec3{0, 5, 0}, 90, none, {0.7071f, 0, 0.7071f}},
        {"about its own forward the forward stays", Vec3{0, 0, 1}, 90, none, {0, 0, 1}},
        {"zero axis turns nothing", Vec3{0, 0, 0}, 90, none, {0, 0, 1}},
        // Turned about the parent's (here the world's) Y instead, the forward (world -Y here) would
        // not move.
        {"the axis is the node's, not the world's", Vec3{0, 1, 0}, 360, tilted,
         tilted * Vec3(0, 0, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        SceneObject& o = engine.scene().createObject("Spun");
        o.node().setLocalRotation(c.startRotation);
        auto& spinner = o.addComponent<Spinner>();
        if (c.axis)
            spinner.axis = *c.axis;
        spinner.speed = c.speed;
        for (int i = 0; i < 30; ++i)
            engine.tick(kFrame);
        expectNear(forwardOf(o.node()), c.forwardAfterHalfASecond, "forward");
    }
}

// The turn of one frame is kept for the next; a speed or axis set between frames must not be
// met with the old turn.
TEST(SpinnerTest, ASpeedOrAxisChangedMidRunTakesEffectOnTheNextFrame) {
    struct Case {
        const char* name;
        float speedAfter;
        Vec3 axisAfter;
        Vec3 forwardAtTheEnd;
    };
    // Each runs a quarter turn about Y at 180 deg/s for half a second, forward then at +X,
    // then half a second more with the new settings.
    const Case cases[] = {
        {"same settings go on turning", 180, {0, 1, 0}, {0, 0, -1}},
        {"reversed speed turns back", -180, {0, 1, 0}, {0, 0, 1}},
        {"stopped stays", 0, {0, 1, 0}, {1, 0, 0}},
        // About its own forward (now world +X) the forward stays where it is.
        {"new axis", 180, {0, 0, 1}, {1, 0, 0}},
        {"zero axis turns nothing", 180, {0, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        SceneObject& o = engine.scene().createObject("Spun");
        auto& spinner = o.addComponent<Spinner>();
        spinner.speed = 180;
        for (int i = 0; i < 30; ++i)
            engine.tick(kFrame);
        spinner.speed = c.speedAfter;
        spinner.axis = c.axisAfter;
        for (int i = 0; i < 30; ++i)
            engine.tick(kFrame);
        expectNear(forwardOf(o.node()), c.forwardAtTheEnd, "forward");
    }
}

}  // namespace
}  // namespace engine
