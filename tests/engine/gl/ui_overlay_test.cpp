// The canvases' draw list over the 3D scene.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/engine/gl/gl_scene_fixture.h"

namespace engine::testing {
namespace {

using UiOverlayTest = GlSceneTest;

/// A box on the canvas at `r` (pixels from the lower-left corner of the screen).
SceneObject& uiBox(Scene& scene, SceneObject& canvas, const Rect& r) {
    SceneObject& o = scene.createObject("box", &canvas.node());
    RectTransform& rt = o.addComponent<RectTransform>();
    rt.setAnchors({0, 0}, {0, 0});
    rt.setPivot({0, 0});
    rt.setSizeDelta(r.size());
    rt.setAnchoredPosition(r.min());
    return o;
}

TEST_F(UiOverlayTest, ImageAndTextDrawOverTheScene) {
    // A dark cube fills the view; the UI goes over it, in screen pixels from the bottom-left.
    addCamera({0, 0, -8}, Vec3(0));
    addShape(PrimitiveType::Cube, Vec3(0), colorMaterial(Color(0.1f, 0.1f, 0.1f, 1)), Vec3(10));
    SceneObject& canvas = scene().createObject("Canvas");
    canvas.addComponent<Canvas>();
    uiBox(scene(), canvas, {10, 10, 30, 20}).addComponent<Image>().setColor(Color(0, 1, 0, 1));
    Text& text = uiBox(scene(), canvas, {0, 150, 128, 60}).addComponent<Text>();
    text.setText("HHHH");
    text.setFontSize(40);
    text.setColor(Color(1));
    text.setAlignment(TextAnchor::MiddleCenter);

    Frame f = renderFrame();
    EXPECT_TRUE(looksLike(f.at(20, 15), Color(0, 1, 0, 1)));
    EXPECT_TRUE(looksLike(f.at(45, 15), Color(0.1f, 0.1f, 0.1f, 1)));
    const auto white = [](const Rgba& p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    EXPECT_GT(f.count(0, 150, 128, 210, white), 100);
    EXPECT_EQ(f.count(0, 0, 128, 140, white), 0);
    EXPECT_EQ(f.count(0, 220, 128, 256, white), 0);
}

}  // namespace
}  // namespace engine::testing
