#include "engine/ui/canvas_census.h"

#include <memory>

#include "engine/ui/canvas.h"

namespace engine {

CanvasCensus& CanvasCensus::of(Engine& engine) {
    if (CanvasCensus* census = engine.findSystem<CanvasCensus>())
        return *census;
    return engine.addSystem(std::make_unique<CanvasCensus>());
}

void CanvasCensus::canvasWoke(Canvas& canvas) {
    // Levels come and go with their canvases; the list stays as long as what lives.
    forgetTornDown();
    woken_.emplace_back(&canvas);
    ++version_;
}

std::vector<Canvas*> CanvasCensus::canvases() const {
    std::vector<Canvas*> out;
    out.reserve(woken_.size());
    for (const Ref<Canvas>& canvas : woken_)
        if (canvas)
            out.push_back(canvas.get());
    return out;
}

void CanvasCensus::forgetTornDown() {
    std::erase_if(woken_, [](const Ref<Canvas>& canvas) { return !canvas; });
}

}  // namespace engine
