#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/rect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine::testing {

/// A 1080 x 1920 screen with one canvas at one unit per pixel, and a way to put boxes on it by
/// their rectangle in the parent's units, measured from the parent's lower-left corner.
struct UiTestScene {
    UiTestScene() { e.setScreenSize(1080, 1920); }

    SceneObject& canvas(const std::string& name, int sortingOrder = 0) {
        SceneObject& o = e.scene().createObject(name);
        o.addComponent<Canvas>().setSortingOrder(sortingOrder);
        return o;
    }

    /// A node whose rectangle is `r` inside `parent`'s rectangle (pivot and anchors at the
    /// lower-left corner).
    SceneObject& box(const std::string& name, SceneObject& parent, const Rect& r) {
        SceneObject& o = e.scene().createObject(name, &parent.node());
        RectTransform& rt = o.addComponent<RectTransform>();
        rt.setAnchors({0, 0}, {0, 0});
        rt.setPivot({0, 0});
        rt.setSizeDelta(r.size());
        rt.setAnchoredPosition(r.min());
        return o;
    }

    Engine e;
    SceneObject& root = canvas("Canvas");
};

}  // namespace engine::testing
