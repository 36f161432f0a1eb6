/*
 * Decides drawing order in two levels: canvases are sorted among themselves, and each canvas's
 * object tree is flattened parent first by a recursive walk. The walk stops at nested canvases
 * that draw on their own.
 */
#include "engine/ui/ui_draw_order.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {

bool startsOwnCanvas(const SceneObject& object) {
    const Canvas* canvas = object.getComponent<Canvas>();
    return canvas && canvas->isActiveAndEnabled();
}

// An object switched off hides its whole sub-tree. The nested-canvas test is made on children
// only, or the root canvas would exclude itself.
void collect(SceneObject& object, std::vector<SceneObject*>& out) {
    if (object.isDestroying() || !object.activeSelf())
        return;
    out.push_back(&object);
    for (Node* child : object.node().children())
        if (!startsOwnCanvas(child->sceneObject()))
            collect(child->sceneObject(), out);
}

}  // namespace

std::vector<Canvas*> canvasesInDrawOrder(const Scene& scene) {
    std::vector<Canvas*> canvases = scene.findObjectsOfType<Canvas>();
    std::erase_if(canvases, [](const Canvas* c) { return !c->isActiveAndEnabled(); });
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder() < b->sortingOrder();
    });
    return canvases;
}

std::vector<SceneObject*> uiObjectsInDrawOrder(const Canvas& canvas) {
    std::vector<SceneObject*> out;
    SceneObject& root = canvas.sceneObject();
    // collect looks only at activeSelf, so inactive ancestors of the root must be ruled out here.
    if (root.activeInHierarchy())
        collect(root, out);
    return out;
}

}  // namespace engine
