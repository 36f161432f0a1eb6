/*
 * Presses and lifts simulated fingers and checks which buttons report a click. A tap queues finger
 * events on the engine's Input and ticks the engine, the pointer looks for the button under the
 * finger, and the button's click event writes its name into a log component. Tests read the log
 * through clicked(), which also empties it, so each check covers the taps since the one before.
 * The fixture creates the pointer up front, since it cannot hear fingers before it exists.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_pointer.h"
#include "tests/engine/ui/ui_test_scene.h"

namespace engine::testing {
namespace {

/// Listens to buttons and writes down which were clicked.
class ClickLog : public Component {
  public:
    // Held for as long as the log lives, so the subscriptions made in button() stay in place
    // through the test.
    std::vector<Subscription> tokens;
    std::vector<std::string> clicks;
};

class UiPointerTest : public ::testing::Test, public UiTestScene {
  protected:
    UiPointerTest() { UiPointer::of(e); }

    /// A button with an image over `r` on `parent`.
    Button& button(const std::string& name, SceneObject& parent, const Rect& r) {
        SceneObject& o = box(name, parent, r);
        // The image is what the finger hits. It has neither sprite nor colour, so it draws
        // nothing, yet it is a raycast target.
        o.addComponent<Image>();
        Button& b = o.addComponent<Button>();
        // The name is captured by value, because the parameter may be gone by the time a click
        // arrives.
        log.tokens.push_back(
            b.onClick().subscribe(log, [this, name] { log.clicks.push_back(name); }));
        return b;
    }

    /// Finger `id` goes down at `from` in one frame and comes up at `to` in the next.
    void tap(Vec2 from, Vec2 to, int id = 0) {
        Input& input = Input::of(e);
        // Press and release go into separate frames. The move to the end point is pushed before
        // the release, in the same frame, so the finger is lifted there and not where it went
        // down.
        input.pushFinger(id, from, true);
        e.tick(1.0f / 60.0f);
        input.pushFinger(id, to, true);
        input.pushFinger(id, to, false);
        e.tick(1.0f / 60.0f);
    }
    void tap(Vec2 at) { tap(at, at); }

    std::vector<std::string> clicked() { return std::exchange(log.clicks, {}); }

    ClickLog& log = e.scene().createObject("log").addComponent<ClickLog>();
};

using Clicks = std::vector<std::string>;

TEST_F(UiPointerTest, ATapClicksTheTopmostButtonUnderTheFinger) {
    // The buttons cover 100..300 and 200..400 on both axes, so (250, 250) is on both, (150, 150)
    // on the first alone and (350, 350) on the second alone.
    button("back", root, {100, 100, 200, 200});
    button("front", root, {200, 200, 200, 200});  // drawn later, overlapping the back one
    tap({250, 250});
    EXPECT_EQ(clicked(), Clicks{"front"});
    tap({150, 150});
    EXPECT_EQ(clicked(), Clicks{"back"});
    tap({350, 350});
    EXPECT_EQ(clicked(), Clicks{"front"});
    tap({50, 50});
    EXPECT_EQ(clicked(), Clicks{});
    tap({100, 100});
    EXPECT_EQ(clicked(), Clicks{"back"}) << "the lower-left edge is inside";
}

TEST_F(UiPointerTest, ThingsDrawnInFrontBlockOrLetThrough) {
    button("play", root, {100, 100, 200, 200});
    SceneObject& cover = box("cover", root, {0, 0, 1080, 600});
    Image& coverImage = cover.addComponent<Image>();
    coverImage.setColor(Color(0, 0, 0, 0));  // invisible, yet it takes fingers
    tap({150, 150});
    EXPECT_EQ(clicked(), Clicks{}) << "a raycast target in front blocks";

    coverImage.setRaycastTarget(false);
    tap({150, 150});
    EXPECT_EQ(clicked(), Clicks{"play"});

    coverImage.setRaycastTarget(true);
    CanvasGroup& group = cover.addComponent<CanvasGroup>();
    group.setBlocksRaycasts(false);
    tap({150, 150});
    EXPECT_EQ(clicked(), Clicks{"play"}) << "a group that lets fingers through";

    // Blocking is turned on again first, so that the disabled image is the one reason left for the
    // tap to go through.
    group.setBlocksRaycasts(true);
    coverImage.setEnabled(false);
    tap({150, 150});
    EXPECT_EQ(clicked(), Clicks{"play"}) << "a disabled image takes nothing";
    coverImage.setEnabled(true);
    cover.setActive(false);
    tap({150, 150});
    EXPECT_EQ(clicked(), Clicks{"play"});

    // A canvas sorted in front blocks, even when created first.
    cover.setActive(true);
    // The cover is active again but takes no fingers, so a blocked tap below can come from the
    // overlay alone.
    coverImage.setRaycastTarget(false);
    SceneObject& overlay = canvas("overlay", 10);
    box("dim", overlay, {0, 0, 1080, 1920}).addComponent<Image>();
    tap({150, 150});
    EXPECT_EQ(clicked(), Clicks{});
    overlay.getComponent<Canvas>()->setSortingOrder(-10);
    tap({150, 150});
    EXPECT_EQ(clicked(), Clicks{"play"});
}

// The pointer keeps its list of canvases between taps; each change to the scene below must
// still show at the very next tap.
TEST_F(UiPointerTest, ACanvasAddedSwitchedMovedOrDestroyedCountsAtTheNextTap) {
    button("base", root, {100, 100, 200, 200});
    tap({150, 150});
    EXPECT_EQ(clicked(), Clicks{"base"});

    SceneObject& overlay = canvas("overlay");  // same sorting order, later in the tree
    button("over", overlay, {100, 100, 200, 200});
    struct Step {
        const char* what;
        std::function<void()> change;
        Clicks expected;
    };
    // The steps share one overlay and each starts from the state the step before left, so their
    // order matters. Index 99 is beyond the last sibling and puts the overlay at the end.
    const std::vector<Step> steps = {
        {"added", [] {}, {"over"}},
        {"switched off", [&] { overlay.setActive(false); }, {"base"}},
        {"switched on", [&] { overlay.setActive(true); }, {"over"}},
        {"canvas disabled", [&] { overlay.getComponent<Canvas>()->setEnabled(false); }, {"base"}},
        {"canvas enabled", [&] { overlay.getComponent<Canvas>()->setEnabled(true); }, {"over"}},
        {"moved first in the tree", [&] { overlay.node().setSiblingIndex(0); }, {"base"}},
        {"moved last in the tree", [&] { overlay.node().setSiblingIndex(99); }, {"over"}},
        {"moved under a switched-off parent",
         [&] {
             SceneObject& off = e.scene().createObject("off");
             off.setActive(false);
             overlay.node().setParent(&off.node());
         },
         {"base"}},
        {"moved back to the root", [&] { overlay.node().setParent(nullptr); }, {"over"}},
        {"destroyed", [&] { e.scene().destroy(overlay); }, {"base"}},
    };
    for (const Step& step : steps) {
        step.change();
        tap({150, 150});
        EXPECT_EQ(clicked(), step.expected) << step.what;
    }
}

TEST_F(UiPointerTest, ACanvasThatWakesLateCountsAtTheNextTap) {
    // The canvases are remembered between taps; these canvases come without moving anything in
    // the tree, after a tap that already made the list.
    button("base", root, {100, 100, 200, 200});
    tap({150, 150});
    ASSERT_EQ(clicked(), Clicks{"base"});

    // Making and showing are separate, so a tap can come between them and the pointer has to
    // answer correctly both before and after the canvas is shown.
    struct Case {
        const char* what;
        std::function<SceneObject&()> make;  // a canvas object, hidden or not, with a button
        std::function<void(SceneObject&)> show;
    };
    const std::vector<Case> cases = {
        {"added to a shown object",
         [&]() -> SceneObject& {
             SceneObject& o = e.scene().createObject("plain");
             o.addComponent<Canvas>();
             return o;
         },
         [](SceneObject&) {}},
        {"added to a hidden object, then shown",
         [&]() -> SceneObject& {
             SceneObject& o = e.scene().createObject("hidden");
             o.setActive(false);
             o.addComponent<Canvas>();
             return o;
         },
         [](SceneObject& o) { o.setActive(true); }},
        {"under a hidden parent, then the parent shown",
         [&]() -> SceneObject& {
             SceneObject& parent = e.scene().createObject("parent");
             parent.setActive(false);
             SceneObject& o = e.scene().createObject("child", &parent.node());
             o.addComponent<Canvas>();
             return o;
         },
         [](SceneObject& o) { o.node().parent()->sceneObject().setActive(true); }},
    };
    for (const Case& c : cases) {
        SceneObject& overlay = c.make();
        // Above the root canvas by sorting order, so the place in the tree plays no part in these
        // cases.
        overlay.getComponent<Canvas>()->setSortingOrder(1);
        button("over", overlay, {100, 100, 200, 200});
        // Read before the show step changes it. It takes the parents into account, so the child
        // under a hidden parent counts as hidden although its own flag is on.
        const bool shownAtOnce = overlay.activeInHierarchy();
        tap({150, 150});
        EXPECT_EQ(clicked(), Clicks{shownAtOnce ? "over" : "base"}) << c.what;
        c.show(overlay);
        tap({150, 150});
        EXPECT_EQ(clicked(), Clicks{"over"}) << c.what << ", shown";
        // Destroys from the top of the tree, which in the third case takes the extra parent along,
        // so nothing of this case is left for the next.
        e.scene().destroy(overlay.node().root()->sceneObject());
        tap({150, 150});
        EXPECT_EQ(clicked(), Clicks{"base"}) << c.what << ", destroyed";
    }
}

TEST_F(UiPointerTest, CanvasesOfOneSortingOrderGoByTreeOrderNotByWhenTheyWoke) {
    button("base", root, {100, 100, 200, 200});
    SceneObject& later = canvas("later root");
    button("later root", later, {100, 100, 200, 200});
    // Woken last, but inside the first root, so drawn before the later root.
    SceneObject& holder = e.scene().createObject("holder", &root.node());
    SceneObject& nested = e.scene().createObject("nested", &holder.node());
    nested.addComponent<Canvas>();
    button("nested", nested, {100, 100, 200, 200});
    tap({150, 150});
    // All three canvases have the same sorting order, so the tree decides: root, nested inside it,
    // then the later root on top, although nested woke last.
    EXPECT_EQ(clicked(), Clicks{"later root"});

    later.node().setSiblingIndex(0);
    tap({150, 150});
    EXPECT_EQ(clicked(), Clicks{"nested"}) << "the later root moved first";

    // The base button now comes after the holder among the root's children, yet nested stays on
    // top: canvases are ranked as wholes, and the root canvas comes before those inside it.
    holder.node().setSiblingIndex(0);  // a move inside its own root changes nothing here
    tap({150, 150});
    EXPECT_EQ(clicked(), Clicks{"nested"});
    nested.node().setParent(&later.node());
    tap({150, 150});
    EXPECT_EQ(clicked(), Clicks{"base"}) << "under the first root now, before the base's root";
    nested.node().setParent(nullptr);
    later.node().setSiblingIndex(99);
    tap({150, 150});
    EXPECT_EQ(clicked(), Clicks{"later root"}) << "both roots now, the later one last";
}

TEST_F(UiPointerTest, ACanvasMovedUnderADyingParentIsGoneAtOnce) {
    button("base", root, {100, 100, 200, 200});
    SceneObject& overlay = canvas("overlay");
    button("over", overlay, {100, 100, 200, 200});
    tap({150, 150});
    ASSERT_EQ(clicked(), Clicks{"over"});
    // The parent is marked before the move, so the move itself marks nothing; the canvas goes
    // with the parent at the end of the frame the finger comes down in.
    SceneObject& dying = e.scene().createObject("dying");
    e.scene().destroy(dying);
    overlay.node().setParent(&dying.node());
    tap({150, 150});
    // A click needs press and lift on the same button, so base must already be found when the
    // finger comes down, before the dying parent is removed.
    EXPECT_EQ(clicked(), Clicks{"base"});
}

TEST_F(UiPointerTest, OnlyInteractableButtonsFireAndTheyStillBlock) {
    button("back", root, {100, 100, 200, 200});
    Button& front = button("front", root, {100, 100, 200, 200});
    // Both buttons cover the same area, so a tap falling through the locked one would show up as a
    // click on back.
    front.setInteractable(false);
    tap({150, 150});
    EXPECT_EQ(clicked(), Clicks{}) << "the locked button takes the finger without firing";
    front.setInteractable(true);
    SceneObject& panel = front.sceneObject();
    panel.addComponent<CanvasGroup>().setInteractable(false);
    tap({150, 150});
    EXPECT_EQ(clicked(), Clicks{});
    panel.getComponent<CanvasGroup>()->setInteractable(true);
    tap({150, 150});
    EXPECT_EQ(clicked(), Clicks{"front"});
}

TEST_F(UiPointerTest, ALabelOnAButtonPressesTheButton) {
    Button& next = button("next", root, {100, 100, 300, 100});
    // Placed relative to its parent, the label covers 110..210 by 110..160, so the tap lands on
    // the text in front of the button and has to be passed up to it.
    SceneObject& label = box("label", next.sceneObject(), {10, 10, 100, 50});
    label.addComponent<Text>().setText("Next");
    tap({150, 150});
    EXPECT_EQ(clicked(), Clicks{"next"});
}

// mayHitWithin may only say no where buttonAt could not answer with the sub-tree's button: a
// label that sticks out of its button still presses it there.
TEST_F(UiPointerTest, NothingWithinASubTreeRulesOutOnlyWhatItCouldNotHit) {
    Button& gear = button("gear", root, {100, 100, 200, 200});
    // The gear covers 100..300 on both axes, so the label reaches past its right and upper edges.
    SceneObject& label = box("label", gear.sceneObject(), {150, 150, 200, 100});
    label.addComponent<Text>().setText("Settings");  // spans x 250..450, y 250..350
    button("play", root, {600, 600, 100, 100});
    struct Case {
        const char* name;
        Vec2 at;
        bool mayHit;
        const char* pressed;  // the button buttonAt answers, "" for none
    };
    const Case cases[] = {
        {"on the gear", {150, 150}, true, "gear"},
        {"on its label, past the gear's edge", {400, 300}, true, "gear"},
        {"on another button", {650, 650}, false, "play"},
        {"on nothing", {900, 1500}, false, ""},
    };
    // This test does not tick the engine before asking, so both queries must work from the scene
    // as it stands.
    const UiPointer& pointer = UiPointer::of(e);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Button* pressed = pointer.buttonAt(c.at);
        EXPECT_EQ(pressed ? pressed->sceneObject().name() : std::string(), c.pressed);
        EXPECT_EQ(pointer.mayHitWithin(gear.sceneObject(), c.at), c.mayHit);
    }
}

TEST_F(UiPointerTest, DownAndUpMustBeOnTheSameButton) {
    button("left", root, {0, 0, 400, 400});
    button("right", root, {500, 0, 400, 400});
    // The buttons cover x from 0 to 400 and from 500 to 900, so x = 450 is in the gap between
    // them.
    tap({100, 100}, {600, 100});
    EXPECT_EQ(clicked(), Clicks{}) << "started on one, ended on the other";
    tap({100, 100}, {450, 100});
    EXPECT_EQ(clicked(), Clicks{}) << "ended off every button";
    tap({450, 100}, {100, 100});
    EXPECT_EQ(clicked(), Clicks{}) << "started off every button";
    tap({100, 100}, {300, 300});
    EXPECT_EQ(clicked(), Clicks{"left"}) << "moved, but still on it";

    // Two fingers at once, each on its own button.
    Input& input = Input::of(e);
    // Each finger id keeps its own pressed button. Finger 2 lifts first, so right is logged before
    // left, although finger 1 went down first.
    input.pushFinger(1, {100, 100}, true);
    input.pushFinger(2, {600, 100}, true);
    e.tick(1.0f / 60.0f);
    input.pushFinger(2, {600, 100}, false);
    e.tick(1.0f / 60.0f);
    input.pushFinger(1, {100, 100}, false);
    e.tick(1.0f / 60.0f);
    EXPECT_EQ(clicked(), (Clicks{"right", "left"}));
}

TEST_F(UiPointerTest, AButtonGoneBeforeTheFingerLiftsIsNotClicked) {
    Button& b = button("b", root, {0, 0, 400, 400});
    Input& input = Input::of(e);
    input.pushFinger(0, {100, 100}, true);
    e.tick(1.0f / 60.0f);
    // Destroyed while the finger is held; the tick completes the removal, so the pointer must not
    // reach for the button it saw pressed.
    e.scene().destroy(b.sceneObject());
    e.tick(1.0f / 60.0f);
    input.pushFinger(0, {100, 100}, false);
    e.tick(1.0f / 60.0f);
    EXPECT_EQ(clicked(), Clicks{});

    // A button that comes back at the same place works again.
    button("again", root, {0, 0, 400, 400});
    tap({100, 100});
    EXPECT_EQ(clicked(), Clicks{"again"});
}

TEST_F(UiPointerTest, AButtonOnARotatedOrScaledNodeIsHitWhereItIsDrawn) {
    Button& b = button("spin", root, {500, 500, 200, 20});
    b.sceneObject().getComponent<RectTransform>()->setPivot({0.5f, 0.5f});
    b.node().setLocalEulerAngles({0, 0, 90});  // now a tall thin bar
    // The node's position is its pivot, here the middle of the bar, and the turned bar is 20 wide
    // and 200 tall. An offset of (0, 90) is within the half length of 100, while (90, 0) is far
    // past the half width of 10.
    const Vec2 centre(b.node().position());
    tap(centre + Vec2(0, 90));
    EXPECT_EQ(clicked(), Clicks{"spin"});
    tap(centre + Vec2(90, 0));
    EXPECT_EQ(clicked(), Clicks{});
    // The rectangle shrinks to a point, and a tap exactly on that point must still miss.
    b.node().setLocalScale(Vec3(0.0f));  // shrunk away by a tween
    tap(centre);
    EXPECT_EQ(clicked(), Clicks{});
}

TEST(UiPointerLifeTest, ItsSubscriptionsEndWithIt) {
    Engine e;
    Input& input = Input::of(e);
    // Later counts are compared with these starting values, so listeners that were there before
    // the pointer do not matter.
    const std::size_t downs = input.onFingerDown.listenerCount();
    const std::size_t ups = input.onFingerUp.listenerCount();
    {
        // Made directly rather than through of(), so its lifetime ends with the block.
        UiPointer pointer(e);
        EXPECT_EQ(input.onFingerDown.listenerCount(), downs + 1);
        EXPECT_EQ(input.onFingerUp.listenerCount(), ups + 1);
    }
    EXPECT_EQ(input.onFingerDown.listenerCount(), downs);
    EXPECT_EQ(input.onFingerUp.listenerCount(), ups);
    input.pushFinger(0, {1, 1}, true);
    e.tick(1.0f / 60.0f);  // nothing left listening that could touch the dead pointer

    EXPECT_EQ(&UiPointer::of(e), &UiPointer::of(e)) << "one per engine";
}

}  // namespace
}  // namespace engine::testing
