#include "engine/ui/canvas_roster.h"

#include <algorithm>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_census.h"

namespace engine {

namespace {

/// Where a canvas stands in scene-tree order, compared as a sequence: its root's place among
/// the scene's roots, each node's place among its siblings down to the canvas's object, then
/// the canvas's place among that object's components.
std::vector<int> treePlace(const Canvas& canvas) {
    std::vector<int> place;
    for (const Node* n = &canvas.node(); n; n = n->parent())
        place.push_back(n->siblingIndex());
    std::reverse(place.begin(), place.end());
    const auto& components = canvas.sceneObject().components();
    const auto own = std::find_if(components.begin(), components.end(),
                                  [&](const auto& c) { return c.get() == &canvas; });
    place.push_back(static_cast<int>(own - components.begin()));
    return place;
}

/// A scene search passes over a dying object's whole sub-tree, including a child moved in
/// after the object was marked.
bool goingAway(const Canvas& canvas) {
    if (canvas.isDestroying())
        return true;
    for (const Node* n = canvas.node().parent(); n; n = n->parent())
        if (n->sceneObject().isDestroying())
            return true;
    return false;
}

}  // namespace

std::vector<Canvas*> CanvasRoster::inDrawOrder(Engine& engine) {
    refresh(engine);
    std::vector<Canvas*> canvases;
    canvases.reserve(all_.size());
    for (const Ref<Canvas>& canvas : all_)
        if (canvas && canvas->isActiveAndEnabled())
            canvases.push_back(canvas.get());
    // Sorting orders can change at any time, so they are read here, not cached.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder() < b->sortingOrder();
    });
    return canvases;
}

void CanvasRoster::refresh(Engine& engine) {
    const Scene& scene = engine.scene();
    const CanvasCensus* counted = engine.findSystem<CanvasCensus>();
    const std::uint64_t census = counted ? counted->version() : 0;
    if (scene_ == &scene && treeOrderVersion_ == scene.treeOrderVersion() &&
        censusVersion_ == census && sceneLoads_ == engine.sceneLoadCount())
        return;
    scene_ = &scene;
    treeOrderVersion_ = scene.treeOrderVersion();
    censusVersion_ = census;
    sceneLoads_ = engine.sceneLoadCount();
    // What a search of the whole scene (inactive objects included) would give, from the few
    // canvases known instead of every object.
    std::vector<std::pair<std::vector<int>, Canvas*>> placed;
    if (counted)
        for (Canvas* canvas : counted->canvases())
            if (!goingAway(*canvas))
                placed.emplace_back(treePlace(*canvas), canvas);
    std::sort(placed.begin(), placed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    all_.clear();
    for (const auto& [place, canvas] : placed)
        all_.emplace_back(canvas);
}

}  // namespace engine
