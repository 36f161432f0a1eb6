#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/engine.h"

namespace engine {

/// Counts canvases as they wake, so a list of the scene's canvases can be searched again only
/// when a new one may be there. A canvas cannot draw or take a finger before it woke (that
/// needs its object active), so a canvas added to a hidden object counts when it is shown.
class CanvasCensus : public EngineSystem {
  public:
    /// The engine's census, added on first use.
    static CanvasCensus& of(Engine& engine) {
        if (CanvasCensus* census = engine.findSystem<CanvasCensus>())
            return *census;
        return engine.addSystem(std::make_unique<CanvasCensus>());
    }

    void canvasWoke() { ++version_; }
    /// Goes up each time a canvas wakes.
    std::uint64_t version() const { return version_; }

  private:
    std::uint64_t version_ = 0;
};

}  // namespace engine
