/*
 * Checks the tween helpers for images, texts, groups and rectangles by moving time forward by
 * hand: no frame loop runs, and values change only when run() steps the tween manager. The fixture
 * builds one small object tree, and each test starts tweens on its components, steps the clock,
 * then reads the components and the tween handles. The table of cases works on a single fixture
 * from top to bottom, so a later case starts from the values an earlier one left behind.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "tests/engine/render/print_values.h"

namespace engine::testing {
namespace {

/// A UI object with a rectangle, an image and a group under a 400 x 400 panel, and a text.
class UiTweenTest : public ::testing::Test {
  public:  // the case table below reaches in
    UiTweenTest() {
        obj.node().setParent(&panel.node());
        panel.addComponent<RectTransform>().setSizeDelta({400, 400});
        // Both anchors sit at the middle of the panel's top edge, so an anchored y of 150 is 150
        // units above that edge and 0 lies on it.
        rect.setAnchors({0.5f, 1}, {0.5f, 1});
        rect.setAnchoredPosition({0, 150});
    }
    // Adding 0.5 before the cast rounds to whole steps, so a product just under an integer does
    // not lose one: 0.3 s gives 3 steps and 1.0 s gives 10. Anything below 0.05 s gives none.
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 10.0f + 0.5f); ++i)
            tweens.advanceTweens(0.1f);
    }
    // The engine must stay the first member: the references after it are initialised from it in
    // declaration order.
    Engine e;
    TweenManager& tweens = TweenManager::of(e);
    SceneObject& panel = e.scene().createObject("panel");
    SceneObject& obj = e.scene().createObject("TitleBg");
    RectTransform& rect = obj.addComponent<RectTransform>();
    Image& image = obj.addComponent<Image>();
    CanvasGroup& group = obj.addComponent<CanvasGroup>();
    Text& text = e.scene().createObject("label").addComponent<Text>();
};

struct TweenCase {
    std::string name;
    std::function<TweenHandle(UiTweenTest&)> start;
    // Has to be false one step after the start as well as true at the end, so a case needs a
    // target that differs from the value it starts at.
    std::function<bool(UiTweenTest&)> atEnd;
};

TEST_F(UiTweenTest, EachHelperReachesItsEndValue) {
    // Order matters: "image alpha" expects the red that "image colour" left, and "text alpha"
    // expects the colour from "text colour".
    const std::vector<TweenCase> cases{
        {"image colour",
         [](UiTweenTest& t) {
             return tweenColor(t.image, {1, 0, 0, 0.5f}, 0.2f);
         },
         [](UiTweenTest& t) { return t.image.color() == Color(1, 0, 0, 0.5f); }},
        {"image alpha", [](UiTweenTest& t) { return tweenAlpha(t.image, 0.0f, 0.2f); },
         [](UiTweenTest& t) { return t.image.color() == Color(1, 0, 0, 0); }},
        {"text colour",
         [](UiTweenTest& t) {
             return tweenColor(t.text, {0.2f, 0.4f, 0.6f, 1}, 0.2f);
         },
         [](UiTweenTest& t) { return t.text.color() == Color(0.2f, 0.4f, 0.6f, 1); }},
        {"text alpha", [](UiTweenTest& t) { return tweenAlpha(t.text, 0.25f, 0.2f); },
         [](UiTweenTest& t) { return t.text.color() == Color(0.2f, 0.4f, 0.6f, 0.25f); }},
        {"group alpha", [](UiTweenTest& t) { return tweenAlpha(t.group, 0.0f, 0.3f); },
         [](UiTweenTest& t) { return t.group.alpha() == 0.0f; }},
        {"fill amount", [](UiTweenTest& t) { return tweenFillAmount(t.image, 0.4f, 0.3f); },
         [](UiTweenTest& t) { return t.image.fillAmount() == 0.4f; }},
        {"anchored y", [](UiTweenTest& t) { return tweenAnchoredPositionY(t.rect, 0.0f, 0.5f); },
         [](UiTweenTest& t) {
             // The 400-unit panel reaches 200 above its centre, which is where an anchored y of 0
             // puts the object.
             return t.rect.anchoredPosition() == Vec2(0, 0) &&
                    t.obj.node().localPosition().y == 200.0f;  // the top edge of the panel
         }},
        {"anchored position",
         [](UiTweenTest& t) {
             return tweenAnchoredPosition(t.rect, {-30, 10}, 0.5f);
         },
         [](UiTweenTest& t) { return t.rect.anchoredPosition() == Vec2(-30, 10); }},
    };
    for (const TweenCase& c : cases) {
        SCOPED_TRACE(c.name);
        TweenHandle h = c.start(*this);
        EXPECT_TRUE(h.isActive());
        run(0.1f);
        EXPECT_FALSE(c.atEnd(*this)) << "finished too soon";
        // The longest case lasts 0.5 s, so ten more steps finish each of them.
        run(1.0f);
        EXPECT_TRUE(c.atEnd(*this));
        EXPECT_FALSE(h.isActive());
    }
}

TEST_F(UiTweenTest, TweensDieWithTheComponentTheyAnimate) {
    TweenHandle fade = tweenAlpha(image, 0.0f, 1.0f);
    TweenHandle drop = tweenAnchoredPositionY(rect, 0.0f, 1.0f);
    // Five seconds outlast the 1.3 s stepped below, so this tween is still running when its object
    // is destroyed.
    TweenHandle groupFade = tweenAlpha(group, 0.0f, 5.0f);
    run(0.3f);
    e.scene().destroyImmediate(image);  // only the image goes
    const float y = rect.anchoredPosition().y;
    run(1.0f);
    EXPECT_FALSE(fade.isActive());
    EXPECT_FLOAT_EQ(rect.anchoredPosition().y, 0.0f) << "the rectangle's tween went on";
    EXPECT_LT(rect.anchoredPosition().y, y);
    EXPECT_TRUE(groupFade.isActive());
    e.scene().destroyImmediate(obj);
    EXPECT_FALSE(groupFade.isActive());
    EXPECT_FALSE(drop.isActive());
    EXPECT_EQ(tweens.activeCount(), 0);
}

// An empty image slot draws only once given a colour: fading it in must not make it a block.
TEST_F(UiTweenTest, AFadeKeepsTheDefaultColourWhereAColourTweenGivesOne) {
    // With from(), 0 is where the fade begins, and it ends at the alpha the image already had, 1.
    tweenAlpha(image, 0.0f, 0.2f).from();
    run(0.3f);
    EXPECT_FLOAT_EQ(image.alpha(), 1.0f);
    EXPECT_FALSE(image.colorGiven());

    tweenColor(image, {1, 0, 0, 1}, 0.2f);
    run(0.3f);
    EXPECT_TRUE(image.colorGiven());
}

}  // namespace
}  // namespace engine::testing
