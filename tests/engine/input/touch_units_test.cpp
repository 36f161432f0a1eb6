// Fingers in reference units: scripts and replays give the same fingers on every screen size,
// a window's pixels become units, and the pixels beside the units follow the screen.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_frame.h"
#include "engine/input/scripted_input_source.h"
#include "engine/input/touch_space.h"

namespace engine {
namespace {

// A run covers n / 60 seconds after n ticks. The scripted test also counts on ticks, since its
// drags are given in whole numbers of frames.
constexpr float kFrame = 1.0f / 60.0f;

// Sizes are in window pixels, the form Engine::setScreenSize takes.
struct Screen {
    int width;
    int height;
};
// Portrait at the reference size, half, a third (not a power of two), landscape, a tall phone.
constexpr Screen kScreens[] = {{1080, 1920}, {540, 960}, {360, 640}, {960, 540}, {1440, 3120}};

/// What an Input hands out over a run: every finger update and every recorded frame.
struct Seen {
    // Copies, since the callbacks are handed references. They stay readable after the run's engine
    // is gone, which lets one run be compared with another.
    std::vector<Finger> updates;
    std::vector<InputFrame> frames;
};

/// A drag across the screen and back with a second finger on top, on a screen of this size.
Seen scriptedDragOn(Screen screen) {
    Engine engine;
    // Set before the script is added, so the whole run happens on one screen size.
    engine.setScreenSize(screen.width, screen.height);
    Input& input = Input::of(engine);
    auto& script = input.addSource(std::make_unique<ScriptedInputSource>());
    script.drag(2, 0, {540, 576}, {101.3f, 590.7f}, 7);
    script.drag(4, 1, {1000, 1800}, {333.3f, 12.5f}, 3);
    Seen seen;
    // The Subscription is held in a named local so that it lives through the ticks below. Both
    // callbacks write into seen, which is declared first and therefore outlives them.
    Subscription update =
        input.onFingerUpdate.subscribe([&](const Finger& f) { seen.updates.push_back(f); });
    Subscription frame =
        input.onFrame.subscribe([&](const InputFrame& f) { seen.frames.push_back(f); });
    for (int i = 0; i < 14; ++i)
        engine.tick(kFrame);
    return seen;
}

TEST(TouchUnits, AScriptGivesTheSameFingersToTheBitOnEveryScreen) {
    // The loop below runs this first screen again too, so it also shows that two runs on the same
    // size agree.
    const Seen reference = scriptedDragOn(kScreens[0]);
    ASSERT_EQ(reference.updates.size(), 12u);
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(testing::Message() << screen.width << " x " << screen.height);
        const Seen seen = scriptedDragOn(screen);
        ASSERT_EQ(seen.updates.size(), reference.updates.size());
        // Width alone sets the scale, and the same factor serves x and y. A 540 wide window has
        // 0.5 pixels to a unit, and the 960 x 540 one has 960 / 1080 = 0.889, whatever its height.
        const float pixelsPerUnit = static_cast<float>(screen.width) / 1080.0f;
        for (std::size_t i = 0; i < seen.updates.size(); ++i) {
            const Finger& f = seen.updates[i];
            const Finger& r = reference.updates[i];
            // Units are compared exactly, because the script is written in units and should not
            // pass through pixels on the way. The pixel values come from a scaling that rounds, so
            // they get a tolerance.
            EXPECT_EQ(f.position, r.position) << i;
            EXPECT_EQ(f.delta, r.delta) << i;
            EXPECT_EQ(f.startPosition, r.startPosition) << i;
            EXPECT_NEAR(f.screenPosition.x, r.position.x * pixelsPerUnit, 1e-3f) << i;
            EXPECT_NEAR(f.screenPosition.y, r.position.y * pixelsPerUnit, 1e-3f) << i;
        }
        EXPECT_EQ(seen.frames, reference.frames) << "a recording holds the same samples";
    }
}

// Every row scales by 1080 / width on both axes. For 960 x 540 that is 1.125: (480, 270) becomes
// (540, 303.75) and (560, 0) becomes (630, 0), a delta of (90, -303.75).
TEST(TouchUnits, AWindowsPixelsBecomeUnitsOfItsWidth) {
    const struct {
        Screen screen;
        Vec2 from;
        Vec2 to;
        Vec2 units;
        Vec2 delta;
    } cases[] = {
        {{1080, 1920}, {540, 300}, {640, 300}, {640, 300}, {100, 0}},  // a unit is a pixel
        {{540, 960}, {270, 150}, {320, 150}, {640, 300}, {100, 0}},    // a unit is half a pixel
        {{960, 540}, {480, 270}, {560, 0}, {630, 0}, {90, -303.75f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.width << " x " << c.screen.height);
        Engine engine;
        engine.setScreenSize(c.screen.width, c.screen.height);
        Input& input = Input::of(engine);
        std::optional<Finger> last;
        Subscription update = input.onFingerUpdate.subscribe([&](const Finger& f) { last = f; });
        // One tick per push makes the second update's delta span the whole step from c.from to
        // c.to. last keeps just the newest update.
        input.pushScreenFinger(3, c.from, true);
        engine.tick(kFrame);
        input.pushScreenFinger(3, c.to, true);
        engine.tick(kFrame);
        ASSERT_TRUE(last);
        EXPECT_NEAR(last->position.x, c.units.x, 1e-3f);
        EXPECT_NEAR(last->position.y, c.units.y, 1e-3f);
        EXPECT_NEAR(last->delta.x, c.delta.x, 1e-3f);
        EXPECT_NEAR(last->delta.y, c.delta.y, 1e-3f);
        EXPECT_NEAR(last->screenPosition.x, c.to.x, 1e-3f) << "the pixels it was reported at";
        EXPECT_NEAR(last->screenDelta.x, c.to.x - c.from.x, 1e-3f);
    }
}

TEST(TouchUnits, AScreenResizedUnderAHeldFingerMovesOnlyItsPixels) {
    Engine engine;
    Input& input = Input::of(engine);
    std::vector<Finger> updates;
    Subscription update =
        input.onFingerUpdate.subscribe([&](const Finger& f) { updates.push_back(f); });
    input.pushFinger(0, {540, 960}, true);
    engine.tick(kFrame);
    // The finger is not pushed again. The second tick still has to report it, at the same units,
    // with pixels worked out for the new size: 540 units at half a pixel each are 270.
    engine.setScreenSize(540, 960);
    engine.tick(kFrame);
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[1].position, Vec2(540, 960));
    EXPECT_EQ(updates[1].delta, Vec2(0, 0)) << "no movement to steer by";
    EXPECT_EQ(updates[1].screenPosition, Vec2(270, 480));
}

TEST(TouchSpaceTest, IsExactlyPixelsOnAScreenOfTheReferenceWidth) {
    const TouchSpace space(1080, 2340);
    // Values that a needless multiply and divide would spoil: 0.1f can round, 3.4e38f times 1080
    // overflows to infinity, and 1e-38f is below the smallest normal float. Exact equality
    // therefore asks for a factor of exactly 1.
    for (const Vec2 p : {Vec2(0.1f, 1919.99f), Vec2(123.456f, -7.3e-9f), Vec2(3.4e38f, 1e-38f)}) {
        EXPECT_EQ(space.toUnits(p), p);
        EXPECT_EQ(space.toPixels(p), p);
    }
}

// Height in units is 1080 * height / width, so 960 x 540 gives 607.5. The 0 x -5 row asks for a
// finite square in place of a division by zero.
TEST(TouchSpaceTest, AScreenIsTheReferenceWidthAcrossAndAsTallAsItsShape) {
    const struct {
        Screen screen;
        Vec2 size;
    } cases[] = {
        {{1080, 1920}, {1080, 1920}}, {{540, 960}, {1080, 1920}},   {{360, 640}, {1080, 1920}},
        {{960, 540}, {1080, 607.5f}}, {{1080, 2340}, {1080, 2340}}, {{0, -5}, {1080, 1080}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.width << " x " << c.screen.height);
        EXPECT_EQ(TouchSpace(c.screen.width, c.screen.height).size(), c.size);
    }
}

}  // namespace
}  // namespace engine
