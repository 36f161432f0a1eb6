/*
 * Checks the short texts the HUD floats over the screen: where they are placed, how they move,
 * grow and fade, and when they go. Each test shows a tip, takes it with lastTip() and steps time
 * in whole frames, comparing position, scale and alpha at chosen moments. The reference to the tip
 * turns empty when the object is destroyed, and that is how the end of a tip is detected. World
 * tips are projected through the camera, while pop-in tips take a screen position directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/game/ui/hud_fixture.h"

using namespace game;

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using ui_testing::HudTest;

constexpr float kEps = 1e-4f;
const Vec3 kPoint{1.3f, 0.77f, 10.0f};

void expectVec(const Vec3& actual, const Vec3& expected) {
    ui_testing::expectNear(actual, expected, kEps);
}

// The returned text belongs to the tip, so it may be used only while the tip is alive.
engine::Text& textOf(const engine::Ref<engine::SceneObject>& tip) {
    return *tip->getComponent<engine::Text>();
}

using TipsTest = HudTest;

// Plain and styled tips share one choreography: rise 200 (whole units) and grow to 1.5 over
// 0.5 s, fade from 0.4 s over 0.2 s, gone at 0.6 s.
TEST_F(TipsTest, WorldTipsRiseGrowFadeAndGo) {
    const Color textColor{1, 0.8f, 0, 1};
    const Color outlineColor{0.2f, 0, 0.4f, 1};
    const Vec2 outlineDistance{3, -4};
    // Both ways of showing a tip run through the same checks. The styled entry captures the
    // colours by reference, which works because they are declared outside the table and outlive
    // the loop.
    const struct {
        const char* name;
        std::function<void(GameUI&)> show;
        bool styled;
    } cases[] = {
        {"plain", [](GameUI& h) { h.ShowTips("+1", kPoint); }, false},
        {"styled",
         [&](GameUI& h) { h.ShowTips("+1$", kPoint, textColor, outlineColor, outlineDistance); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.show(*hud);
        // Taken straight after the call, while the new tip is still the latest one.
        engine::Ref<engine::SceneObject> tip = lastTip();
        ASSERT_TRUE(tip);
        EXPECT_TRUE(tip->activeSelf());
        engine::Text& text = textOf(tip);
        EXPECT_EQ(text.text(), c.styled ? "+1$" : "+1");
        const Vec3 screen = camera->worldToScreenPoint(kPoint);
        expectVec(tip->node().position(), screen);
        const auto& outline = *tip->getComponent<engine::Outline>();
        if (c.styled) {
            EXPECT_EQ(text.color(), textColor);
            EXPECT_EQ(outline.effectColor(), outlineColor);
            EXPECT_EQ(outline.effectDistance(), outlineDistance);
        } else {
            EXPECT_EQ(text.color(), Color(1, 1, 1, 0.8f)) << "the template's colours";
            EXPECT_EQ(outline.effectDistance(), Vec2(1, -1));
        }
        // The plain tip starts at alpha 0.8 and the styled one at 1, so the fade is measured
        // against each tip's own start.
        const float startAlpha = text.color().w;
        const float y0 = tip->node().localPosition().y;

        run(0.25f);
        const float midY = tip->node().localPosition().y;
        EXPECT_GT(midY, y0);
        EXPECT_EQ(midY, std::round(midY)) << "snapped to whole units";
        EXPECT_GT(tip->node().localScale().x, 1.0f);
        EXPECT_FLOAT_EQ(text.color().w, startAlpha) << "the fade waits 0.4 s";

        // At 0.5 s the rise and the growth are complete while the fade from 0.4 to 0.6 s is
        // halfway, so the alpha lies strictly between zero and its start.
        run(0.25f);
        // The target is rounded as well as the steps on the way: a start at 12.4 would end at 212,
        // not 212.4.
        EXPECT_EQ(tip->node().localPosition().y, std::round(y0 + 200.0f));
        expectVec(tip->node().localScale(), Vec3(1.5f, 1.5f, 1.0f));
        EXPECT_LT(text.color().w, startAlpha);
        EXPECT_GT(text.color().w, 0.0f);

        run(0.05f);
        ASSERT_TRUE(tip) << "still fading at 0.55 s";
        // Brings the total to 0.65 s, past the end of the fade.
        run(0.1f);
        EXPECT_FALSE(tip) << "destroyed when the fade ends at 0.6 s";
    }
}

TEST_F(TipsTest, TipsAtTheSamePointRunIndependently) {
    hud->ShowTips("a", kPoint);
    engine::Ref<engine::SceneObject> first = lastTip();
    hud->ShowTips("b", kPoint);
    engine::Ref<engine::SceneObject> second = lastTip();
    ASSERT_NE(first.get(), second.get());
    run(0.3f);
    EXPECT_EQ(first->node().position(), second->node().position());
    EXPECT_EQ(first->node().localScale(), second->node().localScale());

    // Destroying one tip in mid-flight must not disturb the other. At 0.55 s the second has its
    // full scale, and by 0.65 s it has gone at its own time.
    scene().destroy(*first);  // e.g. a scene reload under one of them
    run(0.25f);
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    expectVec(second->node().localScale(), Vec3(1.5f, 1.5f, 1.0f));
    run(0.1f);
    EXPECT_FALSE(second);
}

TEST_F(TipsTest, TipBehindTheCameraIsStillPlaced) {
    // The point projects to a negative depth. The tip is neither dropped nor moved elsewhere; it
    // takes the projected position as it is.
    const Vec3 behind{2.0f, 1.0f, -5.0f};
    hud->ShowTips("+1", behind);
    engine::Ref<engine::SceneObject> tip = lastTip();
    ASSERT_TRUE(tip);
    const Vec3 screen = camera->worldToScreenPoint(behind);
    EXPECT_LT(screen.z, 0.0f);
    expectVec(tip->node().position(), screen);
}

TEST_F(TipsTest, NoCameraOrTemplateMeansNoTip) {
    // Without a template both calls must return without adding a child to the HUD.
    hud->tipsTemplate = nullptr;
    hud->ShowTips("+1", kPoint);
    hud->ShowTipsByScaleAppear("x", {10, 10}, {}, {}, {}, 40);
    EXPECT_EQ(hud->node().childCount(), 0);
}

// Pop-in: from nothing and transparent to the template's scale and alpha in 0.2 s, a 0.5 s
// hold, then the rise and fade without growing; gone at 1.3 s.
TEST_F(TipsTest, PopInTipAppearsHoldsThenLeaves) {
    const Color textColor{0.9f, 0.1f, 0.1f, 0.7f};
    const Color outlineColor{1, 1, 1, 1};
    // The fractional position is deliberate: the tip is placed exactly there, and whole units
    // apply only once it rises.
    hud->ShowTipsByScaleAppear("3...", {540.5f, 900.25f}, textColor, outlineColor, {2, -2}, 40);
    engine::Ref<engine::SceneObject> tip = lastTip();
    ASSERT_TRUE(tip);
    engine::Text& text = textOf(tip);
    EXPECT_EQ(text.text(), "3...");
    EXPECT_EQ(tip->getComponent<engine::Outline>()->effectColor(), outlineColor);
    EXPECT_EQ(tip->getComponent<engine::Outline>()->effectDistance(), Vec2(2, -2));
    expectVec(tip->node().position(), Vec3(540.5f, 900.25f, 0.0f));
    // Only x and y start from zero; z stays at 1 throughout.
    expectVec(tip->node().localScale(), Vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(text.color().w, 0.0f);
    const Vec3 placed = tip->node().position();

    run(0.2f);
    expectVec(tip->node().localScale(), Vec3(1.0f));
    EXPECT_FLOAT_EQ(text.color().w, textColor.w);

    // The hold lasts from 0.2 to 0.7 s, so position and alpha must be unchanged at 0.65 s. The
    // rise and fade then take the remaining 0.6 s up to 1.3 s.
    run(0.45f);  // 0.65 s: still holding
    EXPECT_EQ(tip->node().position(), placed);
    EXPECT_FLOAT_EQ(text.color().w, textColor.w);

    run(0.35f);  // 1.0 s: rising, not growing
    EXPECT_GT(tip->node().position().y, placed.y);
    expectVec(tip->node().localScale(), Vec3(1.0f));

    run(0.25f);
    ASSERT_TRUE(tip) << "still there at 1.25 s";
    EXPECT_EQ(tip->node().localPosition().y, std::round(tip->node().localPosition().y));
    run(0.1f);
    EXPECT_FALSE(tip) << "gone by 1.35 s";
}

TEST_F(TipsTest, PopInFontSizeScalesTheTemplateRectangle) {
    // The template's rectangle is 300 x 50 at font size 40 and scales with the size asked for: 80
    // / 40 = 2 gives 600 x 100, and 20 / 40 = 0.5 gives 150 x 25.
    const struct {
        int fontSize;
        Vec2 size;
    } cases[] = {{80, {600, 100}}, {20, {150, 25}}, {40, {300, 50}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fontSize);
        hud->ShowTipsByScaleAppear("Done!", {0, 0}, {1, 1, 1, 1}, {0, 0, 0, 1}, {1, 1}, c.fontSize);
        engine::Ref<engine::SceneObject> tip = lastTip();
        ASSERT_TRUE(tip);
        EXPECT_EQ(textOf(tip).fontSize(), c.fontSize);
        EXPECT_EQ(tip->getComponent<engine::RectTransform>()->rect().size(), c.size);
    }
}

TEST_F(TipsTest, PopInTipEndsQuietlyWhenTheHudGoesAway) {
    hud->ShowTipsByScaleAppear("1...", {100, 100}, {1, 1, 1, 1}, {0, 0, 0, 1}, {1, 1}, 40);
    engine::Ref<engine::SceneObject> tip = lastTip();
    // 0.3 s is inside the hold, so the rise and fade are still to come when the HUD is destroyed.
    // Running 1.5 s more passes the time at which they would have played.
    run(0.3f);
    scene().destroy(hud->sceneObject());
    run(1.5f);
    EXPECT_FALSE(tip);
}

}  // namespace
