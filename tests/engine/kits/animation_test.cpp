/*
 * Drives an Animator through a controller loaded from JSON and checks the poses, states and events
 * that come out. The fixture writes the controller to a temporary folder, loads it through a
 * ContentLibrary and gives it to an Animator on a small tree of objects. Tests then set parameters
 * or play states by name, and move time either by engine ticks or by advancing the animator
 * directly. Clip events pass through the listener beside the animator and up to a log on the
 * parent object. The remaining tests cover loading: errors, defaults, sharing and use from a
 * template.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/assets/component_registry.h"
#include "engine/assets/content_error.h"
#include "engine/assets/content_library.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template_parser.h"
#include "engine/core/engine.h"
#include "engine/core/warnings.h"
#include "engine/kits/animation/animation_event_listener.h"
#include "engine/kits/animation/animator.h"
#include "engine/kits/animation/animator_controller.h"
#include "engine/kits/register_kits.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace engine {
namespace {

// An event at 0.105 s lies at 6.3 frames, so tick 7 passes it even if the summed time is slightly
// off. The frame numbers expected below are worked out this way.
constexpr float kFrame = 1.0f / 60.0f;

// Body moves and scales, Arm turns on the upper layer. Event times sit between frames at 60 fps.
constexpr const char* kRunner = R"({
  "parameters": [
    {"name": "run", "type": "Trigger"}, {"name": "idle", "type": "Trigger"},
    {"name": "jump", "type": "Trigger"}, {"name": "land", "type": "Trigger"},
    {"name": "win", "type": "Trigger"}, {"name": "fadeIdle", "type": "Trigger"},
    {"name": "Blend", "type": "Float"}, {"name": "winType", "type": "Float", "default": 0.5}
  ],
  "clips": [
    {"name": "Idle", "loop": true, "length": 1,
     "tracks": [{"node": "Body", "property": "position", "keys": [[0, [0, 0, 0]]]}]},
    {"name": "Run", "loop": true, "length": 0.5,
     "tracks": [{"node": "Body", "property": "position", "keys": [[0, [0, 0, 0]], [0.5, [0, 0, 2]]]}],
     "events": [{"time": 0.2, "name": "step"}]},
    {"name": "Carry", "loop": true, "length": 0.5,
     "tracks": [{"node": "Body", "property": "position", "keys": [[0, [0, 4, 0]], [0.5, [0, 4, 2]]]},
                {"node": "Body", "property": "scale", "keys": [[0, [2, 2, 2]]]}]},
    {"name": "Jump",
     "tracks": [{"node": "Body", "property": "position", "keys": [[0, [0, 0, 0]], [0.3, [0, 3, 0]]]}]},
    {"name": "Spin", "length": 1.01,
     "tracks": [{"node": "Body", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 360, 0]]]},
                {"node": "Body/Arm", "property": "scale", "keys": [[0, [1, 1, 1]], [1, [3, 3, 3]]]}],
     "events": [{"time": 0, "name": "spinStart"}, {"time": 1.01, "name": "spinEnd"}]},
    {"name": "Cut", "length": 0.6,
     "tracks": [{"node": "Arm", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.6, [90, 0, 0]]]}],
     "events": [{"time": 0.305, "name": "cutEffectEnd"}, {"time": 0.105, "name": "cutEffectStart"},
                {"time": 0.49, "name": "cutFinish"}]}
  ],
  "layers": [
    {"name": "Base", "defaultState": "idle",
     "states": [
       {"name": "idle", "clip": "Idle"},
       {"name": "run", "blend": {"parameter": "Blend",
                                 "motions": [{"threshold": 0, "clip": "Run"}, {"threshold": 1, "clip": "Carry"}]}},
       {"name": "jump", "clip": "Jump"},
       {"name": "spin", "clip": "Spin"}
     ],
     "transitions": [
       {"to": "run", "trigger": "run"},
       {"to": "idle", "trigger": "idle"},
       {"to": "jump", "trigger": "jump"},
       {"to": "spin", "trigger": "win", "canTransitionToSelf": false},
       {"to": "idle", "trigger": "fadeIdle", "duration": 0.5},
       {"from": "jump", "to": "idle", "trigger": "land"},
       {"from": "jump", "to": "run", "exitTime": 1}
     ]},
    {"name": "Upper", "defaultState": "idle",
     "states": [{"name": "idle"}, {"name": "attack", "clip": "Cut"}]}
  ]
})";

/// A folder of this test process's own, so parallel test runs do not share files.
std::filesystem::path contentDir() {
    // Gives the same path on each call within a process, so the writer, the libraries and the
    // cleanup agree on it without passing it around.
    return std::filesystem::temp_directory_path() /
           ("hr_animation_test_" + std::to_string(::getpid()));
}

/// Removes the content folder when a test ends.
struct ContentCleanup {
    ~ContentCleanup() {
        // The overload with an error code reports a failed removal here instead of throwing, and
        // an exception leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(contentDir(), ignored);
    }
};

void writeContent(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(contentDir());
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // library reads it. The suffix is added here: content loaded as "Runner" comes from
    // Runner.anim.json.
    std::ofstream(contentDir() / (name + ".anim.json"), std::ios::binary) << text;
}

/// Logs every message that reaches the runner's root: "name(arg)@frame".
class MessageLog : public Component {
  public:
    std::vector<std::string> lines;
    bool onMessage(std::string_view name, const std::any& arg) override {
        // The pointer form of any_cast gives null for another type instead of throwing, so an
        // unexpected argument is logged as "?".
        const auto* text = std::any_cast<std::string>(&arg);
        lines.push_back(std::string(name) + "(" + (text ? *text : "?") + ")@" +
                        std::to_string(engine().time().frameCount()));
        return true;
    }
};

void expectNear(const Vec3& actual, const Vec3& expected, float tolerance, const char* what = "") {
    // One tolerance bounds the distance between the two points, not each axis on its own. A
    // tolerance of 0 asks for equality.
    EXPECT_NEAR(glm::length(actual - expected), 0.0f, tolerance)
        << what << " (" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
        << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Builds Runner > model > Body > Arm, with the Animator on model, so track paths start below
// model. The clips reach the arm both as "Body/Arm" and as plain "Arm".
class AnimatorTest : public ::testing::Test {
  protected:
    // The file has to exist and the loaders have to be added before load is called. The library
    // member is built earlier, from a folder path that may not exist yet.
    AnimatorTest() {
        writeContent("Runner", kRunner);
        addKitLoaders(library);
        body.node().setLocalPosition({0, 0.5f, 0});  // rest pose, overwritten by every clip
        arm.node().setLocalPosition({1, 0, 0});
        animator.setController(library.load<AnimatorController>("Runner"));
    }
    // Goes through the engine, so the frame count in the message log rises too. Tests that need an
    // exact clip time call animator.advance instead.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.tick(kFrame);
    }

    // Declared first and so destroyed last, after the library and the engine. The members below
    // also depend on their order: each object is created under a parent declared above it.
    ContentCleanup cleanup;
    ContentLibrary library{contentDir()};
    Engine engine;
    Scene& scene = engine.scene();
    SceneObject& runner = scene.createObject("Runner");
    MessageLog& messages = runner.addComponent<MessageLog>();
    SceneObject& model = scene.createObject("model", &runner.node());
    SceneObject& body = scene.createObject("Body", &model.node());
    SceneObject& arm = scene.createObject("Arm", &body.node());
    Animator& animator = model.addComponent<Animator>();
    AnimationEventListener& listener = model.addComponent<AnimationEventListener>();
};

TEST_F(AnimatorTest, TriggersMoveBetweenStatesFromAnyStateAndAreConsumed) {
    EXPECT_EQ(animator.currentStateName(), "idle");
    EXPECT_EQ(animator.layerCount(), 2);
    const struct {
        const char* trigger;
        const char* state;
    } steps[] = {
        {"run", "run"}, {"jump", "jump"}, {"run", "run"}, {"idle", "idle"}, {"win", "spin"}};
    // Setting a trigger changes no state by itself. The flag stays readable until the next tick,
    // where the transition that uses it clears it. The steps leave idle, run and jump through
    // transitions that name no "from".
    for (const auto& s : steps) {
        animator.setTrigger(s.trigger);
        EXPECT_TRUE(animator.getTrigger(s.trigger));
        frames(1);
        EXPECT_EQ(animator.currentStateName(), s.state) << s.trigger;
        EXPECT_FALSE(animator.getTrigger(s.trigger)) << s.trigger << " consumed";
    }
    EXPECT_EQ(animator.currentStateName(1), "idle") << "the upper layer is left alone";
}

TEST_F(AnimatorTest, ATriggerWithNoTransitionFromHereWaitsUntilItCanFireOrIsReset) {
    animator.setTrigger("land");  // only from "jump"
    frames(2);
    EXPECT_EQ(animator.currentStateName(), "idle");
    EXPECT_TRUE(animator.getTrigger("land"));
    // Now both triggers are set. The tick from idle can use "jump" but not "land", and takes one
    // transition. The next tick starts in jump, where "land" applies at last.
    animator.setTrigger("jump");
    frames(1);
    EXPECT_EQ(animator.currentStateName(), "jump") << "from-any transitions are checked first";
    frames(1);
    EXPECT_EQ(animator.currentStateName(), "idle") << "the waiting trigger fired from jump";
    EXPECT_FALSE(animator.getTrigger("land"));

    // Without the reset this would end in idle as above. Two frames are far less than the 0.3 s
    // jump, so its exit-time transition does not interfere.
    animator.setTrigger("land");
    animator.resetTrigger("land");
    animator.setTrigger("jump");
    frames(2);
    EXPECT_EQ(animator.currentStateName(), "jump");
}

TEST_F(AnimatorTest, SelfTransitionsRestartUnlessTheTransitionForbidsThem) {
    animator.setTrigger("run");
    // Ten frames are about 0.17 s, a third of the 0.5 s loop. After a restart a single frame
    // leaves the time near its start, well below that.
    frames(10);
    const float played = animator.normalizedTime();
    animator.setTrigger("run");
    frames(1);
    EXPECT_LT(animator.normalizedTime(), played) << "run again from its start";

    // This transition has canTransitionToSelf set to false, so the second "win" finds nothing to
    // fire and the clip simply plays on. Just a transition that is taken consumes its trigger.
    animator.setTrigger("win");
    frames(10);
    const float spun = animator.normalizedTime();
    animator.setTrigger("win");
    frames(1);
    EXPECT_GT(animator.normalizedTime(), spun) << "no restart";
    EXPECT_TRUE(animator.getTrigger("win")) << "a trigger that fired nothing stays set";
}

// Exit time 1 means the clip's full length, here 0.3 s or 18 frames. Ten frames fall short of it
// and 25 are past it, and no trigger is set for the move to run.
TEST_F(AnimatorTest, ExitTimeTransitionFollowsTheEndOfTheClip) {
    animator.setTrigger("jump");
    frames(10);  // 0.3 s clip; ~0.15 s in
    EXPECT_EQ(animator.currentStateName(), "jump");
    frames(15);
    EXPECT_EQ(animator.currentStateName(), "run");
}

TEST_F(AnimatorTest, KeyframesInterpolateLinearlyPerValue) {
    animator.play("jump");
    // Half of the 0.3 s clip, so y is half of 3.
    animator.advance(0.15f);
    expectNear(body.node().localPosition(), {0, 1.5f, 0}, 1e-4f, "half way up");
    // The step overshoots the end by far, yet time stops at the clip's length because Jump does
    // not loop. Its exit-time transition to run is not taken within the step that reaches the end,
    // so the pose is still the jump's.
    animator.advance(1.0f);
    expectNear(body.node().localPosition(), {0, 3, 0}, 1e-4f, "held at the end");
    EXPECT_EQ(animator.normalizedTime(), 1.0f);

    animator.play("spin");
    // The keys run from 0 to 1 s although the clip lasts 1.01 s, so 0.25 s is a quarter: 90
    // degrees, and scale 1 + 0.25 * 2 = 1.5. Blending quaternions would show no turn at all, since
    // 0 and 360 degrees are the same orientation.
    animator.advance(0.25f);
    EXPECT_LT(angleBetween(body.node().localRotation(), eulerToQuat({0, 90, 0})), 0.01f)
        << "rotation keys interpolate per angle: a quarter of 0..360";
    expectNear(arm.node().localScale(), {1.5f, 1.5f, 1.5f}, 1e-4f, "path Body/Arm");
    animator.advance(0.5f);
    EXPECT_LT(angleBetween(body.node().localRotation(), eulerToQuat({0, 270, 0})), 0.01f);
    expectNear(arm.node().localPosition(), {1, 0, 0}, 0.0f, "not animated: untouched");
}

TEST_F(AnimatorTest, RotationTracksTurnAnewForEachSampleAndEachController) {
    // Rotations are kept from one update to the next while their angles stay put, so each row
    // checks a change of angle, a repeat, and a jump back, then the same with another controller.
    const auto expectTurn = [&](float y, const char* what) {
        EXPECT_LT(angleBetween(body.node().localRotation(), eulerToQuat({0, y, 0})), 0.01f)
            << what << ": " << quatToEuler(body.node().localRotation()).y << " vs " << y;
    };
    // A negative playFrom means carry on from the row before. The clip times are 0.25, 0.25, 0.75,
    // then the end at 1.01, then 0.25 again. At the end the last key of 360 degrees looks like 0.
    const struct {
        float playFrom;
        float advance;
        float y;
        const char* what;
    } steps[] = {{0.0f, 0.25f, 90.0f, "a quarter"},
                 {-1.0f, 0.0f, 90.0f, "no time passed"},
                 {-1.0f, 0.5f, 270.0f, "on"},
                 {-1.0f, 5.0f, 0.0f, "held at the end"},
                 {0.0f, 0.25f, 90.0f, "played again"}};
    for (const auto& step : steps) {
        if (step.playFrom >= 0.0f)
            animator.play("spin", 0, step.playFrom);
        animator.advance(step.advance);
        expectTurn(step.y, step.what);
    }

    writeContent("Tilted", R"({
      "clips": [{"name": "Spin", "length": 1,
                 "tracks": [{"node": "Body", "property": "rotation",
                             "keys": [[0, [0, 30, 0]], [1, [0, 60, 0]]]}]}],
      "layers": [{"name": "Base", "defaultState": "spin", "states": [{"name": "spin", "clip": "Spin"}]}]
    })");
    // Both controllers have a clip "Spin" that turns Body, and the old one last left it at 90
    // degrees. A rotation kept across the switch would show up as 90 instead of the new first key,
    // 30. Advancing by 0 applies the pose without moving time.
    animator.setController(library.load<AnimatorController>("Tilted"));
    animator.advance(0.0f);
    expectTurn(30.0f, "the new controller's first key");
    animator.advance(0.5f);
    expectTurn(45.0f, "the new controller half way");
}

TEST_F(AnimatorTest, FloatParameterBlendsTheTwoClipsOfAState) {
    animator.play("run");
    // At 0.25 s Run gives (0, 0, 1) and Carry (0, 4, 1) with scale 2. A blend of 0.25 gives y = 1
    // and scale 0.75 * 1 + 0.25 * 2 = 1.25, where the 1 is the rest scale, as Run has no scale
    // track. Values outside the thresholds 0 and 1 use the nearest clip.
    const struct {
        float blend;
        Vec3 position;
        float scale;
    } cases[] = {
        {0.0f, {0, 0, 1}, 1.0f},  {1.0f, {0, 4, 1}, 2.0f}, {0.25f, {0, 1, 1}, 1.25f},
        {-3.0f, {0, 0, 1}, 1.0f}, {7.0f, {0, 4, 1}, 2.0f},
    };
    for (const auto& c : cases) {
        animator.setFloat("Blend", c.blend);
        // The parameter keeps the value it was given, such as -3 or 7. The limiting happens in the
        // blend.
        EXPECT_EQ(animator.getFloat("Blend"), c.blend);
        // The third argument is a fraction of the state's length, not seconds. Playing again for
        // each row puts all of them at the same clip time.
        animator.play("run", 0, 0.5f);  // a quarter second into both 0.5 s clips
        animator.advance(0.0f);
        expectNear(body.node().localPosition(), c.position, 1e-4f, "position");
        EXPECT_NEAR(body.node().localScale().x, c.scale, 1e-4f) << c.blend;
    }
    EXPECT_EQ(animator.getFloat("winType"), 0.5f) << "a float starts at its default";
    animator.setTrigger("idle");
    animator.advance(kFrame);
    EXPECT_EQ(body.node().localScale(), Vec3(1, 1, 1))
        << "a value no state animates returns to rest";
}

TEST_F(AnimatorTest, UpperLayerPlaysByNameOverTheBaseLayer) {
    animator.setTrigger("run");
    frames(1);
    EXPECT_TRUE(animator.play("attack", 1));
    // An unknown state and a layer past the last are refused with false, and the checks below show
    // that the attack already playing carries on.
    EXPECT_FALSE(animator.play("nope", 1));
    EXPECT_FALSE(animator.play("attack", 2));
    frames(18);  // 0.3 s of the 0.6 s cut
    EXPECT_TRUE(animator.isInState("attack", 1));
    EXPECT_TRUE(animator.isInState("run", 0));
    // Half of the cut's 0 to 90 degrees. The tolerance of one degree leaves room for time summed
    // over 18 frames.
    EXPECT_NEAR(quatToEuler(arm.node().localRotation()).x, 45.0f, 1.0f);
    EXPECT_GT(body.node().localPosition().z, 0.0f) << "the base layer still runs";
    // The upper "idle" state has no clip, so it has no hold on any node. The base layer's run does
    // not turn the arm either, which leaves its rest rotation.
    animator.play("idle", 1);
    frames(1);
    EXPECT_EQ(animator.currentStateName(1), "idle");
    EXPECT_LT(angleBetween(arm.node().localRotation(), Quat(1, 0, 0, 0)), 0.01f)
        << "an empty upper state leaves the arm to the base (rest)";
}

TEST_F(AnimatorTest, ClipEventsGoUpTheTreeOnceEachAtTheirTimes) {
    animator.play("attack", 1);
    // 1.5 s is well past the 0.6 s clip, so an event repeated after the end would show. The
    // controller file lists the 0.305 s event before the 0.105 s one, yet they come in time order.
    frames(90);
    // 0.105 s, 0.305 s and 0.49 s fall in frames 7, 19 and 30 of the cut.
    EXPECT_THAT(messages.lines,
                ElementsAre("cutEffectStart(cutEffectStart)@7", "cutEffectEnd(cutEffectEnd)@19",
                            "cutFinish(cutFinish)@30"));
}

TEST_F(AnimatorTest, EventsAtTheVeryStartAndEndOfAClipComeOnce) {
    animator.setTrigger("win");
    frames(120);  // a 1.01 s clip that holds its end
    // The event at time 0 comes with the first tick, although no time lies before it. The end at
    // 1.01 s is 60.6 frames, so frame 61, and the remaining ticks at the held end add nothing.
    EXPECT_THAT(messages.lines, ElementsAre("spinStart(spinStart)@1", "spinEnd(spinEnd)@61"));
    animator.play("spin", 0, 0.5f);  // from half way: the start has passed
    frames(60);
    EXPECT_EQ(messages.lines.size(), 3u);
    // Starting half way leaves 0.505 s, or 30.3 frames. The end event therefore comes on the 31st
    // tick after frame 120.
    EXPECT_EQ(messages.lines.back(), "spinEnd(spinEnd)@151");
}

TEST_F(AnimatorTest, LoopingClipEventsComeOncePerLoop) {
    animator.play("run");  // Run: 0.5 s loop, "step" at 0.2 s
    // The times add up over the calls: 0.1 s is before the step at 0.2 s, and 0.25 s is past it.
    // One long step must report each loop it crosses, not just the last.
    animator.advance(0.1f);
    EXPECT_THAT(messages.lines, IsEmpty());
    animator.advance(0.15f);
    EXPECT_EQ(messages.lines.size(), 1u);
    animator.advance(1.0f);  // 0.25 .. 1.25 s: steps at 0.7 and 1.2 s
    EXPECT_EQ(messages.lines.size(), 3u);
    messages.lines.clear();
    // The steps fall at 0.2, 0.7, 1.2 and 1.7 s. The next would be at 2.2 s, far enough from the 2
    // s run that rounding cannot change the count.
    animator.setTrigger("run");  // restart at frame granularity: 2 s give four steps
    frames(120);
    EXPECT_EQ(messages.lines.size(), 4u);
}

TEST_F(AnimatorTest, SpeedScalesTimeSoEventsComeSooner) {
    // At double speed the clip time 0.49 s is reached after 0.245 s, or 14.7 frames, hence frame
    // 15 instead of 30.
    animator.setSpeed(2.0f);
    animator.play("attack", 1);
    frames(16);
    EXPECT_EQ(messages.lines.back(), "cutFinish(cutFinish)@15");
}

TEST_F(AnimatorTest, ListenerCanCallAHandlerOrSendOneNamedMessage) {
    std::vector<std::string> handled;
    listener.handler = [&](const std::string& name) { handled.push_back(name); };
    animator.play("attack", 1);
    frames(10);
    EXPECT_THAT(handled, ElementsAre("cutEffectStart"));
    EXPECT_THAT(messages.lines, IsEmpty()) << "the handler takes the place of the message";

    // With the handler cleared, events go out as messages again. A set messageName replaces the
    // name of the message, and the event's own name travels as its argument. Frames 11 to 20 hold
    // just the event at frame 19.
    listener.handler = nullptr;
    listener.messageName = "OnAnimationEventListener";
    frames(10);
    EXPECT_THAT(messages.lines, ElementsAre("OnAnimationEventListener(cutEffectEnd)@19"));
}

TEST_F(AnimatorTest, CrossFadeMixesTheOldPoseIntoTheNew) {
    animator.play("jump");
    animator.advance(0.3f);  // at the top: y 3
    // The jump has reached its end, so its exit-time transition to run could fire as well.
    // From-any transitions are checked first, so the fade to idle wins.
    animator.setTrigger("fadeIdle");
    // The state name is already that of the target while the fade runs. At half weight y is 0.5 *
    // 3 + 0.5 * 0 = 1.5.
    animator.advance(0.25f);  // half of the 0.5 s fade into idle (y 0)
    EXPECT_TRUE(animator.isInTransition());
    EXPECT_EQ(animator.currentStateName(), "idle");
    EXPECT_NEAR(body.node().localPosition().y, 1.5f, 1e-3f);
    // Takes the fade to 0.55 s, past its 0.5 s. What remains is the idle clip's y of 0, not the
    // body's rest height of 0.5.
    animator.advance(0.3f);
    EXPECT_FALSE(animator.isInTransition());
    EXPECT_NEAR(body.node().localPosition().y, 0.0f, 1e-5f);
    EXPECT_TRUE(animator.crossFade("jump", 1.0f));
    EXPECT_FALSE(animator.crossFade("nope", 1.0f));
}

TEST_F(AnimatorTest, AHandlerThatDestroysTheModelStopsTheRestOfTheEvents) {
    std::vector<std::string> handled;
    // Destroys the object that holds both the animator and this listener, from inside the
    // animator's own event loop. The loop must notice this after each event and stop, so the two
    // later events of the step are not delivered.
    listener.handler = [&](const std::string& name) {
        handled.push_back(name);
        scene.destroy(model);
    };
    animator.play("attack", 1);
    animator.advance(0.55f);  // all three events fall in this one step
    EXPECT_THAT(handled, ElementsAre("cutEffectStart"));
    // Ticks on without the model, to show that the engine still runs. The animator and listener
    // references must not be used from here on.
    frames(2);
}

TEST_F(AnimatorTest, UnknownNamesAndAMissingControllerAreHarmless) {
    animator.setTrigger("nope");
    animator.setFloat("nope", 3);
    // A name of the wrong type is treated like an unknown one: the call changes nothing, and the
    // trigger still reads as not set.
    animator.setFloat("run", 3);  // a trigger, not a float
    EXPECT_FALSE(animator.getTrigger("run"));
    EXPECT_EQ(animator.getFloat("nope"), 0.0f);
    EXPECT_FALSE(animator.hasParameter("nope"));
    EXPECT_TRUE(animator.hasParameter("Blend"));
    // A layer index out of range gives an empty name, and so does any query below once the
    // controller is null. Ticking without a controller is allowed.
    EXPECT_EQ(animator.currentStateName(7), "");
    animator.setController(nullptr);
    frames(1);
    EXPECT_EQ(animator.currentStateName(), "");
    EXPECT_FALSE(animator.play("idle"));
}

TEST_F(AnimatorTest, AMisnamedOrMistypedParameterIsSaidOncePerCall) {
    std::ostringstream said;
    engine.addSystem(std::make_unique<Warnings>(said));
    animator.setTrigger("nope");
    animator.setTrigger("nope");
    animator.setTrigger("Blend");  // a float, not a trigger
    animator.setFloat("run", 3);   // a trigger, not a float
    animator.resetTrigger("nope");
    animator.setTrigger("run");  // fine
    animator.setFloat("Blend", 1);
    // The whole text is compared, so it also shows that the two correct calls said nothing. The
    // repeated setTrigger gives one line, while resetTrigger with the same name gives its own
    // because it is a different call.
    EXPECT_EQ(said.str(),
              "warning: setTrigger on \"model\": its controller has no trigger \"nope\"\n"
              "warning: setTrigger on \"model\": its controller has no trigger \"Blend\"\n"
              "warning: setFloat on \"model\": its controller has no float \"run\"\n"
              "warning: resetTrigger on \"model\": its controller has no parameter \"nope\"\n");
}

TEST_F(AnimatorTest, ALayerWeightOffTheUpperLayersIsSaid) {
    std::ostringstream said;
    engine.addSystem(std::make_unique<Warnings>(said));
    animator.setLayerWeight(1, 0.5f);  // fine: the upper-body layer
    // Layer 0 keeps its weight of 1 and the call is reported. Indices start at 0, so with two
    // layers the index 2 below is already past the end.
    animator.setLayerWeight(0, 0.5f);
    animator.setLayerWeight(2, 1.0f);
    EXPECT_FLOAT_EQ(animator.layerWeight(1), 0.5f);
    EXPECT_FLOAT_EQ(animator.layerWeight(0), 1.0f);
    EXPECT_EQ(said.str(),
              "warning: setLayerWeight on \"model\": layer 0 is the base layer, always weight 1\n"
              "warning: setLayerWeight on \"model\": layer 2 is not one of its controller's 2 "
              "layers\n");
}

TEST(AnimatorControllerLoaderTest, BadFilesNameTheFileAndTheField) {
    ContentCleanup cleanup;
    // The shared parts hold one clip, "A", one trigger, "go", and one float, "f". The cases can
    // then name a missing clip "B", or use a parameter where the other type is needed.
    const std::string clip =
        R"("clips": [{"name": "A", "tracks": [{"node": "x", "property": "position", "keys": [[0, [0, 0, 0]]]}]}])";
    const std::string params =
        R"("parameters": [{"name": "go", "type": "Trigger"}, {"name": "f", "type": "Float"}])";
    // Wraps the given layers in valid parameters and clips, so the fault under test lies in the
    // layers.
    const auto file = [&](const std::string& layers) {
        return "{" + params + ", " + clip + ", \"layers\": [" + layers + "]}";
    };
    // field is the exact path to the faulty value, with indices from 0, as in
    // layers[0].states[1].name for the second state. detail is a part of the message, and an empty
    // one matches any message.
    const struct {
        std::string text;
        std::string field;
        std::string detail;
    } cases[] = {
        {"{" + params + ", " + clip + "}", "layers", "missing"},
        {file(""), "layers", "at least one layer"},
        {file(R"({"states": [{"name": "s", "clip": "B"}]})"), "layers[0].states[0].clip",
         "no clip \"B\""},
        {file(R"({"states": [{"name": "s"}, {"name": "s"}]})"), "layers[0].states[1].name",
         "named twice"},
        {file(R"({"states": [{"name": "s"}], "transitions": [{"to": "t", "trigger": "go"}]})"),
         "layers[0].transitions[0].to", "no state \"t\""},
        {file(R"({"states": [{"name": "s"}], "transitions": [{"to": "s", "trigger": "f"}]})"),
         "layers[0].transitions[0].trigger", "not a trigger"},
        {file(R"({"states": [{"name": "s"}], "transitions": [{"to": "s"}]})"),
         "layers[0].transitions[0].to", "needs a \"trigger\" or an \"exitTime\""},
        {file(
             R"({"states": [{"name": "s", "blend": {"parameter": "go", "motions": [{"threshold": 0, "clip": "A"}]}}]})"),
         "layers[0].states[0].blend.parameter", "not a float"},
        {file(R"({"states": [{"name": "s"}], "defaultState": "z"})"), "layers[0].defaultState",
         "no state"},
        {file(R"({"states": [{"name": "s"}], "speed": 2})"), "layers[0].speed", "unknown field"},
        {"{\"layers\": [{}], \"clips\": [{\"name\": \"A\", \"tracks\": [{\"property\": \"colour\", "
         "\"keys\": []}]}]}",
         "clips[0].tracks[0].property", "\"colour\""},
        {"{\"layers\": [{}], \"clips\": [{\"name\": \"A\", \"tracks\": [{\"property\": \"scale\", "
         "\"keys\": [[1, [1, 1, 1]], [0, [1, 1, 1]]]}]}]}",
         "clips[0].tracks[0].keys[1]", "increasing"},
        {"{\"layers\": [{}], \"clips\": [{\"name\": \"A\", \"tracks\": [{\"property\": \"scale\", "
         "\"keys\": [[0, 1]]}]}]}",
         "clips[0].tracks[0].keys[0]", ""},
        {"{\"layers\": [{}], \"clips\": [{\"name\": \"A\", \"length\": 0.5, \"events\": "
         "[{\"time\": 1, \"name\": \"late\"}]}]}",
         "clips[0].events", "after the clip's end"},
        {"{\"layers\": [{}], \"parameters\": [{\"name\": \"p\", \"type\": \"Bool\"}]}",
         "parameters[0].type", "\"Bool\""},
    };
    ContentLibrary library(contentDir());
    addKitLoaders(library);
    int n = 0;
    for (const auto& c : cases) {
        // Each case has a file name of its own, so the name found in the error must belong to this
        // case and not to an earlier one.
        const std::string name = "Bad" + std::to_string(n++);
        writeContent(name, c.text);
        // Reaching the line after the load means that a bad file was accepted. An exception of
        // another type is not caught here and would fail the test too.
        try {
            library.load<AnimatorController>(name);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const ContentError& e) {
            EXPECT_THAT(e.file(), HasSubstr(name + ".anim.json")) << c.text;
            EXPECT_EQ(e.field(), c.field) << e.what();
            EXPECT_THAT(e.detail(), HasSubstr(c.detail)) << e.what();
        }
    }
}

TEST(AnimatorControllerLoaderTest, DefaultsAndCodeBuiltControllersAreChecked) {
    ContentCleanup cleanup;
    writeContent("Small", R"({"clips": [{"name": "A", "events": [{"time": 0.4, "name": "e"}],
        "tracks": [{"property": "position", "keys": [[0, [0, 0, 0]], [0.25, [1, 0, 0]]]}]}],
        "layers": [{"states": [{"name": "only", "clip": "A"}]}]})");
    ContentLibrary library(contentDir());
    addKitLoaders(library);
    const auto c = library.load<AnimatorController>("Small");
    ASSERT_EQ(c->clips.size(), 1u);
    // The last key is at 0.25 s and the event at 0.4 s, and the later of the two becomes the
    // length when the file gives none.
    EXPECT_EQ(c->clips[0].length, 0.4f) << "the last key or event";
    EXPECT_FALSE(c->clips[0].loop);
    EXPECT_EQ(c->clips[0].tracks[0].node, "") << "the animated object itself";
    EXPECT_EQ(c->layers[0].defaultState, 0);
    EXPECT_EQ(c->layers[0].weight, 1.0f);
    // Compares the pointers: loading a name again returns the same object, not an equal copy.
    EXPECT_EQ(library.load<AnimatorController>("Small"), c) << "shared";

    // Works on a copy, so the controller that the library shares stays as loaded. The added
    // transition refers to index 3 in a layer with a single state, which validate has to refuse.
    // The error is a std::invalid_argument because no file is involved.
    AnimatorController built = *c;
    built.layers[0].transitions.push_back({-1, 3, -1, std::nullopt, 0.0f, true});
    EXPECT_THROW(built.validate(), std::invalid_argument);
}

TEST(AnimatorContentTest, AModelTemplateNamesItsControllerByContentName) {
    ContentCleanup cleanup;
    writeContent("Runner", kRunner);
    Engine engine;
    // The registry lets the parser know the kit components by name, and the library lets it turn
    // "Runner" into a loaded controller. Both must be filled before parseTemplate runs.
    ComponentRegistry registry;
    registerKitComponents(registry);
    ContentLibrary library(contentDir());
    addKitLoaders(library);
    const Template t = parseTemplate(R"({"name": "model", "components": [
        {"Animator": {"controller": "Runner", "speed": 1.5}},
        {"AnimationEventListener": {"messageName": "OnAnimationEventListener"}}],
        "children": [{"name": "Body"}]})",
                                     "model.json", registry, engine.layers(), &library);
    SceneObject* model = instantiate(t, engine.scene());
    auto* animator = model->getComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // The same object that the library hands out, so models made from the template share one
    // controller.
    EXPECT_EQ(animator->controller(), library.load<AnimatorController>("Runner"));
    EXPECT_EQ(animator->speed(), 1.5f);
    EXPECT_EQ(model->getComponent<AnimationEventListener>()->messageName,
              "OnAnimationEventListener");
    // The animator is ready right after instantiate: one trigger and one tick change its state
    // with no further set-up.
    animator->setTrigger("jump");
    engine.tick(kFrame);
    EXPECT_EQ(animator->currentStateName(), "jump");

    // A missing controller is reported while the template is parsed, before any object exists. The
    // error gives the field in the template and the file that was looked for.
    try {
        parseTemplate(R"({"components": [{"Animator": {"controller": "Missing"}}]})", "bad.json",
                      registry, engine.layers(), &library);
        ADD_FAILURE() << "a missing controller was accepted";
    } catch (const ContentError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Missing.anim.json"));
        EXPECT_EQ(e.field(), "Animator.controller");
    }
}

}  // namespace
}  // namespace engine
