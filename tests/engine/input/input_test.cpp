/*
 * Drives an engine's input service one tick at a time and checks the finger events and key states
 * that come out. Input goes in either as steps of a scripted source, set for a frame or a game
 * time, or as samples pushed straight into the service. Both take effect in a later tick, so each
 * test queues its input first, then runs frames, then looks at the result. A log subscribed to the
 * three finger events turns them into text lines, which makes their order and frame numbers part
 * of what is compared.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_source.h"

using ::testing::ElementsAre;

namespace engine {
namespace {

// The fixed step lets a time in seconds be turned into a known frame number.
constexpr float kFrame = 1.0f / 60.0f;

/// Writes every finger event of an Input as "frame kind id x,y dx,dy" lines.
class FingerLog {
  public:
    // The handlers capture this, so a log must stay at the address where it was built.
    FingerLog(Engine& engine, Input& input) : engine_(engine) {
        subs_.push_back(input.onFingerDown.subscribe([this](const Finger& f) { add("down", f); }));
        subs_.push_back(
            input.onFingerUpdate.subscribe([this](const Finger& f) { add("update", f); }));
        subs_.push_back(input.onFingerUp.subscribe([this](const Finger& f) { add("up", f); }));
    }
    std::vector<std::string> lines;
    // Runs in step with lines: fingers[i] is the full copy of the finger that lines[i] describes.
    std::vector<Finger> fingers;

  private:
    void add(const char* kind, const Finger& f) {
        std::ostringstream s;
        s << engine_.time().frameCount() << ' ' << kind << ' ' << f.id << ' ' << f.screenPosition.x
          << ',' << f.screenPosition.y << ' ' << f.screenDelta.x << ',' << f.screenDelta.y;
        lines.push_back(s.str());
        fingers.push_back(f);
    }
    Engine& engine_;
    // Declared last and so destroyed first, while the vectors that the handlers write to still
    // exist.
    std::vector<Subscription> subs_;
};

class InputTest : public ::testing::Test {
  protected:
    // The order of these members matters: the input comes from the engine, the script is owned by
    // the input, and the log subscribes to it. Destruction runs the other way, so the log goes
    // before the engine.
    Engine engine;
    Input& input = Input::of(engine);
    ScriptedInputSource& script = input.addSource(std::make_unique<ScriptedInputSource>());
    FingerLog log{engine, input};

    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            engine.tick(kFrame);
    }
};

TEST_F(InputTest, OfGivesTheOneServiceOfTheEngine) {
    EXPECT_EQ(&Input::of(engine), &input);
    EXPECT_EQ(Input::find(engine), &input);
    Engine other;
    // A new engine has no input service until Input::of is called on it; find only looks and does
    // not make one.
    EXPECT_EQ(Input::find(other), nullptr);
}

TEST_F(InputTest, DragGivesDownThenAnUpdateEveryFrameWithItsMovementThenUp) {
    // The move takes 3 frames, so each one covers (160 - 100) / 3 = 20 across and (230 - 200) / 3
    // = 10 up. It starts in frame 2, arrives in frame 5 and lifts in frame 6; the seventh frame
    // shows that nothing follows.
    script.drag(2, 0, {100, 200}, {160, 230}, 3);
    run(7);
    EXPECT_THAT(log.lines, ElementsAre("2 down 0 100,200 0,0", "2 update 0 100,200 0,0",
                                       "3 update 0 120,210 20,10", "4 update 0 140,220 20,10",
                                       "5 update 0 160,230 20,10", "6 up 0 160,230 0,0"));
    ASSERT_EQ(log.fingers.size(), 6u);
    EXPECT_TRUE(log.fingers[0].down);
    EXPECT_FALSE(log.fingers[2].down);
    EXPECT_TRUE(log.fingers[5].up);
    EXPECT_EQ(log.fingers[0].age, 0.0f);
    // Entry 4 is the update of frame 5, three frames after the touch in frame 2.
    EXPECT_NEAR(log.fingers[4].age, 3 * kFrame, 1e-6f);
    EXPECT_EQ(log.fingers[4].startScreenPosition, Vec2(100, 200));
    EXPECT_EQ(log.fingers[4].lastScreenPosition, Vec2(140, 220));
    EXPECT_TRUE(input.fingers().empty());
    EXPECT_TRUE(script.finished());
}

TEST_F(InputTest, AFingerHeldStillStillGetsAnUpdateEveryFrame) {
    // The frame of the touch brings both a down and an update, while the frame of the lift brings
    // an up alone.
    script.fingerDown(1, 3, {10, 10}).fingerUp(5, 3);
    run(5);
    EXPECT_THAT(log.lines,
                ElementsAre("1 down 3 10,10 0,0", "1 update 3 10,10 0,0", "2 update 3 10,10 0,0",
                            "3 update 3 10,10 0,0", "4 update 3 10,10 0,0", "5 up 3 10,10 0,0"));
}

TEST_F(InputTest, PushedSamplesTakeEffectAtTheNextInputStep) {
    // A touch that goes down, moves and lifts between two frames: down and up, no update.
    input.pushFinger(7, {5, 5}, true);
    input.pushFinger(7, {9, 5}, true);
    input.pushFinger(7, {12, 5}, false);
    EXPECT_TRUE(log.lines.empty());
    run(1);
    // The three samples merge into one frame. Both events carry the last position, and the
    // movement is the whole way from the first sample, 12 - 5 = 7.
    EXPECT_THAT(log.lines, ElementsAre("1 down 7 12,5 7,0", "1 up 7 12,5 7,0"));
    // Lifting a finger that is not down, and moving one, report nothing until it touches.
    input.pushFinger(8, {1, 1}, false);
    run(1);
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(InputTest, TwoFingersComeInTheOrderTheyWentDownAndKeepTheirIds) {
    script.fingerDown(1, 5, {0, 0}).fingerDown(2, 1, {50, 50});
    // Finger 1 is moved first here and has the lower id, yet finger 5 is still reported first
    // because it touched first.
    script.moveFinger(3, 1, {60, 50}).moveFinger(3, 5, {0, 10});
    script.fingerUp(4, 5).fingerUp(4, 1);
    run(4);
    EXPECT_THAT(log.lines,
                ElementsAre("1 down 5 0,0 0,0", "1 update 5 0,0 0,0", "2 update 5 0,0 0,0",
                            "2 down 1 50,50 0,0", "2 update 1 50,50 0,0", "3 update 5 0,10 0,10",
                            "3 update 1 60,50 10,0", "4 up 5 0,10 0,0", "4 up 1 60,50 0,0"));
}

TEST_F(InputTest, ListenersThatPushInputOrUnsubscribeDuringAnEventAreSafe) {
    // Declared before it is assigned because the handler captures it by reference and ends its own
    // subscription from inside the call.
    Subscription once;
    once = input.onFingerDown.subscribe([&](const Finger& f) {
        input.pushFinger(f.id, f.screenPosition + Vec2(1, 0), true);  // seen next frame
        once.reset();
    });
    script.fingerDown(1, 0, {0, 0});
    run(2);
    // The sample pushed during frame 1 waits for frame 2, where it shows as a movement of 1.
    EXPECT_THAT(log.lines,
                ElementsAre("1 down 0 0,0 0,0", "1 update 0 0,0 0,0", "2 update 0 1,0 1,0"));
}

TEST_F(InputTest, KeyDownAndUpOnlyInTheirFrameKeyWhileHeld) {
    // A tap is down for one frame and up in the next, so the one at frame 6 comes up in frame 7.
    // In the frame of its release a key no longer counts as held.
    script.keyDown(2, Key::A).keyUp(4, Key::A).tapKey(6, Key::Space);
    // Per frame: D = went down, H = held, U = came up.
    const auto seen = [&](Key k) {
        return std::string(input.getKeyDown(k) ? "D" : "-") + (input.getKey(k) ? "H" : "-") +
               (input.getKeyUp(k) ? "U" : "-");
    };
    std::vector<std::string> a, space;
    for (int f = 1; f <= 7; ++f) {
        run(1);
        a.push_back(seen(Key::A));
        space.push_back(seen(Key::Space));
    }
    EXPECT_THAT(a, ElementsAre("---", "DH-", "-H-", "--U", "---", "---", "---"));
    EXPECT_THAT(space, ElementsAre("---", "---", "---", "---", "---", "DH-", "--U"));
}

TEST_F(InputTest, KeyPressedAndReleasedBetweenFramesStillCountsAsDownInTheFrame) {
    input.pushKey(Key::B, true);
    input.pushKey(Key::B, false);
    run(1);
    EXPECT_TRUE(input.getKeyDown(Key::B));
    EXPECT_TRUE(input.getKeyUp(Key::B));
    EXPECT_FALSE(input.getKey(Key::B));
    // The down flag lasts one frame, even when the release came in with it.
    run(1);
    EXPECT_FALSE(input.getKeyDown(Key::B));
}

TEST_F(InputTest, ScriptStepsByGameTimeFallDueInTheFirstFrameAtOrAfterIt) {
    using When = ScriptedInputSource::When;
    // Three steps of 1/60 s make 0.05 s, so the step is due right at the time of frame 3 and must
    // not slip to frame 4.
    script.fingerDown(When::seconds(0.05), 0, {1, 1});  // frame 3 at 1/60 s
    script.tapKey(When::seconds(0.1), Key::Z);          // frame 6
    int zFrame = 0;
    for (int f = 1; f <= 8; ++f) {
        run(1);
        if (input.getKeyDown(Key::Z))
            zFrame = f;
    }
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.front(), "3 down 0 1,1 0,0");
    EXPECT_EQ(zFrame, 6);
}

TEST_F(InputTest, MoveOfAFingerNotDownAndStepsAlreadyPastAreHandled) {
    script.moveFinger(1, 4, {9, 9}).fingerUp(1, 4);  // finger 4 never touched: nothing
    run(2);
    EXPECT_TRUE(log.lines.empty());
    // The scripted steps may be added while the engine runs. Two frames have passed, so the late
    // touch shows up in frame 3.
    script.fingerDown(1, 2, {0, 0});  // frame 1 is past: happens in the next frame
    run(1);
    EXPECT_THAT(log.lines, ElementsAre("3 down 2 0,0 0,0", "3 update 2 0,0 0,0"));
}

TEST(KeyNameTest, EveryKeyHasOneNameThatReadsBack) {
    std::set<std::string> seen;
    // Starts at 1, so the enum's value 0 is not asked for a name.
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
        const Key key = static_cast<Key>(i);
        const std::string name(keyName(key));
        EXPECT_FALSE(name.empty()) << i;
        // insert() reports false for a name that is already in the set, which catches two keys
        // sharing one.
        EXPECT_TRUE(seen.insert(name).second) << name << " named twice";
        EXPECT_EQ(keyFromName(name), key) << name;
    }
    EXPECT_EQ(keyFromName("a"), Key::A);
    EXPECT_EQ(keyFromName("7"), Key::Num7);
    EXPECT_EQ(keyFromName("Banana"), std::nullopt);
}

}  // namespace
}  // namespace engine
