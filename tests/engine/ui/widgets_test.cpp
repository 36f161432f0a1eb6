/*
 * Checks the state that UI components keep and the values they derive from it, with a new engine
 * in each test that needs a scene. Setters are called and results read back straight away, without
 * running a frame, so sizes and inherited alpha have to be right as soon as a value changes. The
 * group test is one long sequence in which each step builds on the settings left by the previous
 * ones.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/text.h"
#include "tests/engine/render/print_values.h"

namespace engine::testing {
namespace {

TEST(ImageTest, FillAmountStaysInRange) {
    Engine e;
    Image& image = e.scene().createObject("bar").addComponent<Image>();
    EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
    const struct {
        float given, kept;
    } cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}, {1.7f, 1.0f}};
    for (const auto& c : cases) {
        image.setFillAmount(c.given);
        EXPECT_FLOAT_EQ(image.fillAmount(), c.kept) << c.given;
    }
}

TEST(ImageTest, NativeSizeIsTheSpritesPixelSize) {
    Engine e;
    SceneObject& parent = e.scene().createObject("panel");
    parent.addComponent<RectTransform>().setSizeDelta({500, 500});
    SceneObject& o = e.scene().createObject("coin", &parent.node());
    RectTransform& rt = o.addComponent<RectTransform>();
    rt.setAnchors({0, 0}, {1, 1});  // stretched: sizeDelta alone would not be the size
    Image& image = o.addComponent<Image>();

    image.setNativeSize();  // no sprite yet: nothing happens
    // The anchors span the whole 500-unit parent and the untouched size delta adds 100 on each
    // axis, giving 600.
    EXPECT_EQ(rt.rect().size(), Vec2(600, 600));

    auto sheet = std::make_shared<const Texture>("sheet", "sheet.png", 256, 128);
    image.setSprite(std::make_shared<const Sprite>("ui_two", sheet, Rect{64, 0, 48, 32}));
    // The stretch has to go as well: once the two anchors meet, the size delta alone is the size,
    // 48 x 32.
    image.setNativeSize();
    EXPECT_EQ(rt.rect().size(), Vec2(48, 32));
    EXPECT_EQ(rt.anchorMin(), rt.anchorMax());
    // The sprite's pixels divided by the 256 x 128 sheet: 64/256 = 0.25, 48/256 = 0.1875 and
    // 32/128 = 0.25.
    EXPECT_EQ(image.sprite()->uvRect(), (Rect{0.25f, 0, 0.1875f, 0.25f}));
}

TEST(CanvasGroupTest, AlphaMultipliesDownThroughNestedGroups) {
    Engine e;
    Scene& s = e.scene();
    SceneObject& panel = s.createObject("panel");
    SceneObject& row = s.createObject("row", &panel.node());
    SceneObject& label = s.createObject("label", &row.node());
    Text& text = label.addComponent<Text>();
    text.setColor(Color(1, 1, 1, 0.8f));
    EXPECT_FLOAT_EQ(CanvasGroup::alphaAt(label), 1.0f) << "no groups";

    CanvasGroup& outer = panel.addComponent<CanvasGroup>();
    CanvasGroup& inner = row.addComponent<CanvasGroup>();
    outer.setAlpha(0.5f);
    inner.setAlpha(0.5f);
    EXPECT_FLOAT_EQ(CanvasGroup::alphaAt(label), 0.25f);
    // A group above or on the object counts, but not one below it, so the panel sees only its own
    // 0.5.
    EXPECT_FLOAT_EQ(CanvasGroup::alphaAt(panel), 0.5f);
    // The drawn alpha is the text's own 0.8 times the groups' 0.25.
    EXPECT_FLOAT_EQ(text.drawColor().w, 0.2f);
    EXPECT_FLOAT_EQ(text.color().w, 0.8f) << "the text's own colour is kept";

    outer.setEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::alphaAt(label), 0.5f) << "a disabled group counts for nothing";
    outer.setEnabled(true);
    // The outer group is enabled again, so 0.5 here means the product stops at the inner group;
    // otherwise it would be 0.25.
    inner.setIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(CanvasGroup::alphaAt(label), 0.5f);

    inner.setAlpha(3.0f);
    EXPECT_FLOAT_EQ(inner.alpha(), 1.0f);
    // Ends the cut-off made above, so that the outer group's two flags reach the label again
    // through the inner group, whose own flags were not touched.
    inner.setIgnoreParentGroups(false);
    outer.setInteractable(false);
    outer.setBlocksRaycasts(false);
    EXPECT_FALSE(CanvasGroup::interactableAt(label));
    EXPECT_FALSE(CanvasGroup::blocksRaycastsAt(label));
    EXPECT_TRUE(CanvasGroup::interactableAt(s.createObject("elsewhere")));
}

TEST(SpriteAtlasTest, LooksSpritesUpByName) {
    auto sheet = std::make_shared<const Texture>("UI Sprite Atlas", "atlas.png", 128, 64);
    SpriteAtlas atlas("UI Sprite Atlas", sheet);
    auto gold = std::make_shared<const Sprite>("ui_gold", sheet, Rect{0, 0, 64, 64});
    EXPECT_TRUE(atlas.add(gold));
    // "ui_go" is a prefix of "ui_gold", so a lookup that matched only the start of a name could
    // return the wrong sprite.
    EXPECT_TRUE(atlas.add(std::make_shared<const Sprite>("ui_go", sheet, Rect{64, 0, 8, 8})));
    EXPECT_FALSE(atlas.add(std::make_shared<const Sprite>("ui_gold", sheet, Rect{})))
        << "a second sprite of the same name is refused";
    EXPECT_EQ(atlas.spriteCount(), 2);
    // The refused duplicate has not replaced the first sprite: the very same pointer comes back.
    EXPECT_EQ(atlas.getSprite("ui_gold"), gold);
    EXPECT_EQ(atlas.getSprite("ui_go")->size(), Vec2(8, 8));
    // Names must match exactly, including case and trailing spaces, and a miss gives null.
    for (const char* absent : {"ui_three", "", "UI_GOLD", "ui_gold "})
        EXPECT_EQ(atlas.getSprite(absent), nullptr) << '"' << absent << '"';
}

}  // namespace
}  // namespace engine::testing
