/*
 * Tracks which button each finger went down on and clicks it if the finger comes up over the same
 * one. Both finger events go through buttonAt, which asks hitAt for the front object under the
 * point and then climbs to a button. Presses are kept in pressed_, at most one per finger id, from
 * down to up or until a scene unloads.
 */
#include "engine/ui/ui_pointer.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/input/finger.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_order.h"

namespace engine {

namespace {

// Looks at the components' own enabled flags, not at whether the object is active; hitAt gets that
// from the draw-order list.
bool takesFingers(const SceneObject& object) {
    return object.anyComponent<Graphic>([](const Graphic& g) {
        return g.enabled() && g.raycastTarget();
    }) || object.anyComponent<Button>([](const Button& b) { return b.enabled(); });
}

}  // namespace

UiPointer::UiPointer(Engine& engine) : engine_(engine) {
    Input& input = Input::of(engine);
    downToken_ = input.onFingerDown.subscribe([this](const Finger& f) { fingerDown(f); });
    upToken_ = input.onFingerUp.subscribe([this](const Finger& f) { fingerUp(f); });
}

// Use this rather than constructing one: a second pointer on the same Input would record each
// press too, and one tap would click twice.
UiPointer& UiPointer::of(Engine& engine) {
    if (UiPointer* pointer = find(engine))
        return *pointer;
    return engine.addSystem(std::make_unique<UiPointer>(engine));
}

SceneObject* UiPointer::hitAt(const Vec2& screen) const {
    // Front to back, so the first hit is the answer and what lies behind it is never tested.
    const std::vector<Canvas*> canvases = canvases_.inDrawOrder(engine_);
    // Both lists run back to front, hence the reverse iteration. An object whose canvas group lets
    // fingers through is skipped and the search goes on behind it.
    for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
        const std::vector<SceneObject*> objects = uiObjectsInDrawOrder(**canvas);
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            SceneObject* object = *it;
            const RectTransform* rect = object->getComponent<RectTransform>();
            if (rect && takesFingers(*object) && rect->containsScreenPoint(screen) &&
                CanvasGroup::blocksRaycastsAt(*object))
                return object;
        }
    }
    return nullptr;
}

bool UiPointer::mayHitWithin(const SceneObject& root, const Vec2& screen) const {
    // Inactive objects count too: this only has to rule out what hitAt could find.
    for (const RectTransform* rect : root.getComponentsInChildren<RectTransform>(true))
        if (takesFingers(rect->sceneObject()) && rect->containsScreenPoint(screen))
            return true;
    return false;
}

Button* UiPointer::buttonAt(const Vec2& screen) const {
    SceneObject* hit = hitAt(screen);
    // Starts at the hit object itself. A disabled button does not end the climb, so one further up
    // can still be pressed.
    for (const Node* n = hit ? &hit->node() : nullptr; n; n = n->parent())
        for (Button* b : n->sceneObject().getComponents<Button>())
            if (b->isActiveAndEnabled())
                return b;
    return nullptr;
}

void UiPointer::fingerDown(const Finger& finger) {
    // Drops a press left over from an earlier down of the same finger, even when the new one lands
    // on no button.
    std::erase_if(pressed_, [&](const Press& p) { return p.finger == finger.id; });
    if (Button* button = buttonAt(finger.screenPosition))
        pressed_.push_back({finger.id, Ref<Button>(button)});
}

void UiPointer::fingerUp(const Finger& finger) {
    const auto it = std::find_if(pressed_.begin(), pressed_.end(),
                                 [&](const Press& p) { return p.finger == finger.id; });
    if (it == pressed_.end())
        return;
    // Copied out and erased before the click, because click can end in onSceneUnloaded, which
    // clears pressed_ and would leave `it` dangling.
    const Ref<Button> pressed = it->button;
    pressed_.erase(it);
    // The Ref is tested first: if the button is gone and nothing is under the finger, null would
    // equal null and click would be called on it.
    if (pressed && buttonAt(finger.screenPosition) == pressed.get())
        pressed->click();  // may destroy the button or load a scene: nothing is used after
}

}  // namespace engine
