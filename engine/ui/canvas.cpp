/*
 * Fits a canvas's node and rectangle to the engine's screen. The layout setters and awake() all
 * end in refresh(), which takes the scale from scaleFactor() and records the screen size it used;
 * lateUpdate() compares against that record and refreshes again when it differs.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas_census.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Canvas* Canvas::find(const SceneObject& object) {
    for (const Node* n = &object.node(); n; n = n->parent())
        if (Canvas* c = n->sceneObject().getComponent<Canvas>())
            return c;
    return nullptr;
}

void Canvas::awake() {
    CanvasCensus::of(engine()).canvasWoke(*this);
    refresh();
}

void Canvas::setReferenceResolution(std::optional<Vec2> resolution) {
    referenceResolution_ = resolution;
    refresh();
}

void Canvas::setMatchWidthOrHeight(float match) {
    match_ = match;
    refresh();
}

void Canvas::setScaleFactor(float scale) {
    scaleFactor_ = scale;
    refresh();
}

// Averaging logarithms balances the two ratios: with w = 0.5, h = 2 and match 0.5 the scale is 2^0
// = 1, not 1.25.
float Canvas::scaleFactor() const {
    if (!referenceResolution_ || referenceResolution_->x <= 0.0f || referenceResolution_->y <= 0.0f)
        return scaleFactor_;
    const float w = static_cast<float>(engine().screenWidth()) / referenceResolution_->x;
    const float h = static_cast<float>(engine().screenHeight()) / referenceResolution_->y;
    return std::exp2(std::lerp(std::log2(w), std::log2(h), match_));
}

RectTransform& Canvas::rectTransform() {
    if (RectTransform* rt = sceneObject().getComponent<RectTransform>())
        return *rt;
    return sceneObject().addComponent<RectTransform>();
}

void Canvas::refresh() {
    const int width = engine().screenWidth();
    const int height = engine().screenHeight();
    const Vec2 screen(static_cast<float>(width), static_cast<float>(height));
    float scale = scaleFactor();
    // Written as a negation so that NaN is caught along with zero and negatives, before the
    // division below.
    if (!(scale > 0.0f))
        scale = 1.0f;
    RectTransform& rt = rectTransform();
    node().setRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    node().setLocalScale(Vec3(scale));
    // The pivot is the rectangle's middle, so the node sits at mid-screen for the rectangle to
    // start at (0, 0).
    node().setPosition(Vec3(screen * 0.5f, 0.0f));
    rt.setAnchors(Vec2(0.0f), Vec2(0.0f));
    rt.setPivot(Vec2(0.5f));
    rt.setSizeDelta(screen / scale);
    appliedWidth_ = width;
    appliedHeight_ = height;
}

void Canvas::lateUpdate() {
    if (engine().screenWidth() != appliedWidth_ || engine().screenHeight() != appliedHeight_)
        refresh();
}

}  // namespace engine
