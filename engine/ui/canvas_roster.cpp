#include "engine/ui/canvas_roster.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_census.h"

namespace engine {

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
    all_.clear();
    for (Canvas* canvas : scene.findObjectsOfType<Canvas>(true))
        all_.emplace_back(canvas);
}

}  // namespace engine
