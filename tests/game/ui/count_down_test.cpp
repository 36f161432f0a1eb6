/*
 * Drives a count-down component frame by frame and checks its sprite order, its timing, its
 * completion callback and the pop-in of the numbers. The fixture builds the object tree from JSON,
 * hands the component an atlas and keeps pointers to the component and its image, which the tests
 * read after advancing frames. Sprite names gather in shown and finished runs in completions. The
 * first number is up as soon as the count starts, before a frame has run, so the tests push it by
 * hand and leave the later ones to watch().
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_atlas.h"
#include "game/ui/count_down.h"
#include "tests/game/ui/ui_fixture.h"

using namespace game;

namespace {

using engine::Vec2;
using engine::Vec3;
using ::testing::ElementsAre;
using ui_testing::expectNear;
using ui_testing::UiTest;

// A count-down whose image sits one level down ("Panel/CountImage"), laid out at scale 0.8 and
// alpha 0.9, with an atlas whose number sprites all differ in size.
class CountDownTest : public UiTest {
  protected:
    CountDownTest() {
        auto a = std::make_shared<engine::SpriteAtlas>("Numbers");
        const char* names[] = {"ui_three", "ui_two", "ui_one", "ui_go", "one"};
        // Both sides grow by 10 per sprite, from 10 by 15 for ui_three to 50 by 55 for one, so an
        // image that kept the size of the previous number fails the native size check.
        float w = 10.0f;
        for (const char* n : names) {
            a->add(std::make_shared<engine::Sprite>(n, nullptr, engine::Rect{0, 0, w, w + 5}));
            w += 10.0f;
        }
        atlas = a;
        engine::SceneObject& o = build(R"({"name": "CountDown",
            "components": ["RectTransform", "CountDown"],
            "children": [{"name": "Panel", "components": ["RectTransform"], "children": [
              {"name": "CountImage", "scale": 0.8,
               "components": ["RectTransform", {"Image": {"color": [1, 1, 1, 0.9]}}]}]}]})");
        countDown = o.getComponent<CountDown>();
        countDown->ui = atlas;
        image = o.node().find("Panel/CountImage")->sceneObject().getComponent<engine::Image>();
    }

    // An image without a sprite gives an empty string, so a lost sprite fails a comparison instead
    // of dereferencing null.
    std::string spriteShown() const { return image->sprite() ? image->sprite()->name() : ""; }
    /// Frames until `frames` have run or the count is done, noting each number as it appears
    /// (a number appears transparent).
    void watch(int count) {
        for (int i = 0; i < count; ++i) {
            frames(1);
            // The exact zero holds just in the frame where a number is swapped in. By the next
            // frame its alpha has risen, so a number is noted once.
            if (image->color().w == 0.0f)
                shown.push_back(spriteShown());
        }
    }

    std::shared_ptr<const engine::SpriteAtlas> atlas;
    CountDown* countDown = nullptr;
    engine::Image* image = nullptr;
    std::vector<std::string> shown;
    int completions = 0;
};

TEST_F(CountDownTest, HiddenFromCreation) {
    EXPECT_FALSE(countDown->sceneObject().activeSelf());
}

TEST_F(CountDownTest, CountsThreeTwoOneGoThenHidesAndCompletesOnce) {
    countDown->StartCountDown([this] { ++completions; });
    EXPECT_TRUE(countDown->sceneObject().activeSelf());
    shown.push_back(spriteShown());
    watch(115);  // 1.92 s
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(countDown->sceneObject().activeSelf());
    watch(12);  // 2.12 s
    EXPECT_EQ(completions, 1) << "when the go image has faded in, about 2 s after the start";
    EXPECT_FALSE(countDown->sceneObject().activeSelf());
    // Two more seconds would reveal a second callback.
    watch(120);
    EXPECT_EQ(completions, 1);
    EXPECT_THAT(shown, ElementsAre("ui_three", "ui_two", "ui_one", "ui_go"));
}

TEST_F(CountDownTest, CountsFromAnyStartWithTheFallbackSprite) {
    // The short form activates the hidden object itself. Here the test does it before starting the
    // returned routine.
    countDown->sceneObject().setActive(true);
    engine::startRoutine(*countDown, countDown->StartCountDown(5, [this] { ++completions; }));
    shown.push_back(spriteShown());
    watch(240);
    // The atlas has no sprites for 5 and 4, so both show the fallback. Six images at 30 frames
    // take 180 frames, well within the 240 watched.
    EXPECT_THAT(shown, ElementsAre("one", "one", "ui_three", "ui_two", "ui_one", "ui_go"));
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(countDown->sceneObject().activeSelf()) << "only the short form hides it";
}

// The next number replaces a finished one at the end of the same frame, so the laid-out values
// are checked just before (and exactly once the last one has faded in).
TEST_F(CountDownTest, EachNumberPopsInFromLargeAndTransparent) {
    countDown->StartCountDown({});
    engine::Node& n = image->node();
    for (const char* name : {"ui_three", "ui_two", "ui_one", "ui_go"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(spriteShown(), name);
        expectNear(n.localScale(), Vec3(2.5f));
        EXPECT_EQ(image->color().w, 0.0f);
        EXPECT_EQ(image->rectTransform()->rect().size(), image->sprite()->size()) << "native size";
        // A number lasts 30 frames, and on the 30th the next one is already in place. After 29 the
        // values are close to their ends but not there, hence the loose tolerance.
        frames(29);
        expectNear(n.localScale(), Vec3(0.8f), 0.01f);
        EXPECT_NEAR(image->color().w, 0.9f, 0.01f);
        frames(1);
    }
    // Nothing replaces the go image, so its end values can be held to the scale and alpha given in
    // the JSON.
    expectNear(n.localScale(), Vec3(0.8f), 1e-5f);
    EXPECT_FLOAT_EQ(image->color().w, 0.9f);
}

TEST_F(CountDownTest, CanRunAgainAfterItFinished) {
    countDown->StartCountDown([this] { ++completions; });
    run(2.5f);
    ASSERT_EQ(completions, 1);
    countDown->StartCountDown([this] { ++completions; });
    EXPECT_EQ(spriteShown(), "ui_three");
    run(2.5f);
    EXPECT_EQ(completions, 2);
    expectNear(image->node().localScale(), Vec3(0.8f));
}

}  // namespace
