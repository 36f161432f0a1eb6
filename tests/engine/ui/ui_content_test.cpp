/*
 * Loads atlases, sprites and a scene template from fixture files and checks that what the files
 * say arrives in the objects built from them. The first fixture owns a content library with the
 * render and UI loaders added. The second builds on it: it registers the component types, sets the
 * screen size and instantiates the scene into an engine, after which tests look components up by
 * object path and read their fields back. Broken input must end in a ContentError that says where
 * the fault lies.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/content_error.h"
#include "engine/assets/content_library.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/assets/template_parser.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_render_ui.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/sprite_loader.h"
#include "engine/ui/text.h"
#include "tests/engine/render/print_values.h"

using ::testing::HasSubstr;

namespace engine::testing {
namespace {

// The two literals are joined by the compiler, so HR_FIXTURES_DIR has to be a macro that expands
// to a string literal.
const char* const kDir = HR_FIXTURES_DIR "/render_ui";

class UiContentTest : public ::testing::Test {
  protected:
    UiContentTest() { addRenderAndUiLoaders(library); }
    ContentLibrary library{kDir};
};

TEST_F(UiContentTest, LoadsAnAtlasWithItsSprites) {
    auto atlas = library.load<SpriteAtlas>("UI Sprite Atlas");
    // The ASSERT checks stop the test early, because the lines after them go through the texture
    // pointer.
    ASSERT_EQ(atlas->spriteCount(), 2);
    ASSERT_NE(atlas->texture(), nullptr);
    EXPECT_EQ(atlas->texture()->width(), 128);
    EXPECT_EQ(atlas->texture()->height(), 64);

    auto gold = atlas->getSprite("ui_gold");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->rect(), (Rect{0, 0, 64, 64}));
    EXPECT_EQ(gold->pivot(), Vec2(0.5f, 0.5f));
    auto dollar = atlas->getSprite("ui_dollar");
    ASSERT_NE(dollar, nullptr);
    EXPECT_EQ(dollar->size(), Vec2(48, 32));
    EXPECT_EQ(dollar->pivot(), Vec2(0, 1));
    // Compares addresses: the sprite must share the atlas's texture object, not own an equal copy
    // of it.
    EXPECT_EQ(dollar->texture(), atlas->texture());
    EXPECT_EQ(atlas->getSprite("ui_three"), nullptr);
}

TEST_F(UiContentTest, LoadsSpritesInEachForm) {
    auto whole = library.load<Sprite>("Textures/ui_mult2");  // a PNG alone
    EXPECT_EQ(whole->name(), "ui_mult2");
    // With no sprite file to say otherwise, the rectangle is the whole picture, 64 x 32 starting
    // at (0, 0).
    EXPECT_EQ(whole->rect(), (Rect{0, 0, 64, 32}));

    auto framed = library.load<Sprite>("Textures/framed");  // a sprite file cutting a sheet
    EXPECT_EQ(framed->texture()->name(), "Textures/sheet");
    EXPECT_EQ(framed->rect(), (Rect{4, 8, 16, 12}));
    EXPECT_EQ(framed->pivot(), Vec2(0.25f, 0.75f));
    EXPECT_EQ(framed->border(), Vec4(3, 2, 5, 4));
    EXPECT_EQ(whole->border(), Vec4(0.0f));

    auto fromAtlas = library.load<Sprite>("UI Sprite Atlas#ui_dollar");
    // Both sides must be the same object, so the part after # resolves to the sprite held by the
    // atlas, and loading the atlas a second time must not make new sprites.
    EXPECT_EQ(fromAtlas, library.load<SpriteAtlas>("UI Sprite Atlas")->getSprite("ui_dollar"));

    // Sprites that may be missing: none, rather than an error.
    EXPECT_EQ(findSprite(library, "Textures/ui_mult9"), nullptr);
    // Here the atlas exists and lacks the sprite; in the next line the atlas itself is missing.
    // Both give null, like the missing picture above.
    EXPECT_EQ(findSprite(library, "UI Sprite Atlas#ui_three"), nullptr);
    EXPECT_EQ(findSprite(library, "No Atlas#ui_gold"), nullptr);
    EXPECT_EQ(findSprite(library, "Textures/ui_mult2"), whole);
    // The same names that findSprite answered with null must throw when they are loaded directly.
    EXPECT_THROW(library.load<Sprite>("UI Sprite Atlas#ui_three"), ContentError);
    EXPECT_THROW(library.load<Sprite>("Textures/ui_mult9"), ContentError);
}

TEST_F(UiContentTest, BadAtlasesNameTheFileAndTheField) {
    // The field is a path into the file with indexes from 0, so sprites[1].rect is the rect of the
    // second sprite.
    const struct {
        const char* name;
        ContentError::Kind kind;
        const char* field;
    } cases[] = {
        {"bad/Outside", ContentError::Kind::BadValue, "sprites[1].rect"},
        {"bad/Twice", ContentError::Kind::BadValue, "sprites[1].name"},
        {"bad/NoRect", ContentError::Kind::BadFormat, "sprites[0].rect"},
        {"bad/NoSprites", ContentError::Kind::BadFormat, "sprites"},
        {"bad/WideBorder", ContentError::Kind::BadValue, "sprites[1].border"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            library.load<SpriteAtlas>(c.name);
            // Reached when the load did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            EXPECT_THAT(e.file(), HasSubstr(std::string(c.name) + ".atlas.json"));
            EXPECT_EQ(e.field(), c.field) << e.what();
        }
    }
}

/// The fixture scene read and built with the render and UI components registered.
class RegisteredComponentsTest : public UiContentTest {
  protected:
    // The scene is built last, once the component types, the template loader and the screen size
    // it depends on are in place.
    RegisteredComponentsTest() {
        registerRenderAndUiComponents(registry);
        addTemplateLoader(library, registry, e.layers());
        e.setScreenSize(540, 960);
        instantiateAll(*library.load<Template>("Scene"), e.scene());
    }
    template <class T>
    T& get(const char* path) {
        SceneObject* o = e.scene().find(path);
        EXPECT_NE(o, nullptr) << path;
        T* c = o ? o->getComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    ComponentRegistry registry;
    Engine e;
};

TEST_F(RegisteredComponentsTest, SetsCameraLightAndRendererFields) {
    Camera& cam = get<Camera>("Main Camera");
    EXPECT_EQ(Camera::main(e.scene()), &cam);
    EXPECT_FLOAT_EQ(cam.fieldOfView(), 40);
    EXPECT_FLOAT_EQ(cam.nearClipPlane(), 0.5f);
    EXPECT_FLOAT_EQ(cam.farClipPlane(), 200);
    EXPECT_EQ(cam.rect(), (Rect{0, 0, 1, 0.5f}));
    EXPECT_EQ(cam.clearFlags(), CameraClearFlags::DepthOnly);
    EXPECT_THAT(cam.backgroundColor(), VecNear(Color(0.2f, 0.4f, 0.6f, 1), 1e-6f));
    EXPECT_EQ(cam.cullingMask(), 5u);
    EXPECT_EQ(cam.depthTextureMode(), DepthTextureMode::Depth | DepthTextureMode::DepthNormals);
    EXPECT_FLOAT_EQ(cam.depth(), 1);

    Light& sun = get<Light>("Sun");
    EXPECT_EQ(sun.color(), Color(1, 0.9f, 0.8f, 1));
    EXPECT_FLOAT_EQ(sun.intensity(), 1.5f);
    EXPECT_TRUE(sun.shadows());

    MeshRenderer& r = get<MeshRenderer>("Crate");
    ASSERT_EQ(r.materialCount(), 2);
    EXPECT_EQ(r.sharedMaterials()[0]->name(), "Mats/Fade");
    EXPECT_EQ(r.sharedMaterials()[1]->name(), "Mats/Plain");
    EXPECT_EQ(r.shadowCastingMode(), ShadowCastingMode::Off);
    EXPECT_FALSE(r.receiveShadows());
    EXPECT_EQ(get<MeshFilter>("Crate").sharedMesh()->name(), "Cube");
    EXPECT_THAT(r.worldBounds().size(), VecNear(Vec3(2, 2, 2), 1e-5f));
}

TEST_F(RegisteredComponentsTest, SetsUiFieldsAndLaysOutOnTheScreen) {
    Canvas& canvas = get<Canvas>("Canvas");
    // One canvas unit covers half a pixel on the 540 x 960 screen; the position check further down
    // rests on this.
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 0.5f);
    EXPECT_EQ(canvas.sortingOrder(), 2);

    CanvasGroup& group = get<CanvasGroup>("Canvas/Panel");
    EXPECT_FLOAT_EQ(group.alpha(), 0.5f);
    EXPECT_FALSE(group.blocksRaycasts());

    // 20 x 30 reference units in from the top-right corner of a 540 x 960 screen.
    RectTransform& goldRect = get<RectTransform>("Canvas/Panel/Gold");
    EXPECT_THAT(goldRect.anchoredPosition(), VecNear(Vec2(-20, -30), 1e-4f));
    // At scale 0.5 the offset is 10 x 15 pixels, so 540 - 10 = 530 and 960 - 15 = 945.
    EXPECT_THAT(Vec2(goldRect.node().position()), VecNear(Vec2(530, 945), 1e-3f));
    // The size stays in canvas units: 64, not the 32 pixels it covers on the screen.
    EXPECT_EQ(goldRect.rect().size(), Vec2(64, 64));

    Image& gold = get<Image>("Canvas/Panel/Gold");
    ASSERT_NE(gold.sprite(), nullptr);
    EXPECT_EQ(gold.sprite()->name(), "ui_gold");
    // 128 / 255 is about 0.502, so with a tolerance of 1e-6 a plain 0.5 would not pass.
    EXPECT_THAT(gold.color(), VecNear(Color(1, 128 / 255.0f, 0, 1), 1e-6f));
    EXPECT_EQ(gold.type(), ImageType::Filled);
    EXPECT_EQ(gold.fillMethod(), FillMethod::Horizontal);
    EXPECT_EQ(gold.fillOrigin(), 1);
    EXPECT_FLOAT_EQ(gold.fillAmount(), 0.5f);
    EXPECT_FALSE(gold.fillClockwise());
    EXPECT_TRUE(gold.preserveAspect());
    EXPECT_FALSE(gold.raycastTarget());
    // The image's own alpha of 1 times the 0.5 of the group on Canvas/Panel.
    EXPECT_FLOAT_EQ(gold.drawColor().w, 0.5f) << "the panel's group halves it";

    Text& label = get<Text>("Canvas/Panel/Label");
    EXPECT_EQ(label.text(), "Level 1");
    EXPECT_EQ(label.font(), "DejaVuSans-Bold");
    EXPECT_EQ(label.fontSize(), 40);
    EXPECT_EQ(label.alignment(), TextAnchor::MiddleCenter);
    EXPECT_EQ(label.color(), Color(1, 1, 1, 1));
    EXPECT_TRUE(label.bestFit());
    EXPECT_FLOAT_EQ(label.lineSpacing(), 1.2f);
    Outline& outline = get<Outline>("Canvas/Panel/Label");
    EXPECT_EQ(outline.effectColor(), Color(0, 0, 0, 1));
    EXPECT_EQ(outline.effectDistance(), Vec2(2, 2));
    EXPECT_FALSE(outline.useGraphicAlpha());

    Button& next = get<Button>("Canvas/Panel/Next");
    EXPECT_FALSE(next.interactable());
    EXPECT_EQ(get<Image>("Canvas/Panel/Next").sprite()->size(), Vec2(64, 32));

    // A bigger window later: the layout follows in the next frame.
    e.setScreenSize(1080, 1920);
    e.tick(1.0f / 60.0f);
    // The scale is now 1, so the offsets count in full: 1080 - 20 = 1060 and 1920 - 30 = 1890. The
    // reference taken before the resize is still used, so the component must have been updated in
    // place.
    EXPECT_THAT(Vec2(goldRect.node().position()), VecNear(Vec2(1060, 1890), 1e-3f));
}

TEST_F(RegisteredComponentsTest, ABadFieldInATemplateNamesTheObjectAndField) {
    // The unknown fill method sits on a child, so the error has to carry the joined names from the
    // root down, and the field has to be prefixed with its component.
    const char* text = R"({"name": "Hud", "components": ["RectTransform"],
        "children": [{"name": "Coin", "components": [{"Image": {"fillMethod": "Spiral"}}]}]})";
    try {
        parseTemplate(text, "Hud.json", registry, e.layers(), &library);
        ADD_FAILURE() << "parsed";
    } catch (const ContentError& err) {
        EXPECT_EQ(err.kind(), ContentError::Kind::BadValue) << err.what();
        EXPECT_EQ(err.objectPath(), "Hud/Coin");
        EXPECT_EQ(err.field(), "Image.fillMethod");
    }
}

}  // namespace
}  // namespace engine::testing
