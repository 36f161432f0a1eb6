#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"

namespace engine {

class Canvas;

/// The canvases of the engine's scene, known as they wake, so that nothing needs to search the
/// whole scene for them. A canvas cannot draw or take a finger before it woke (that needs its
/// object active), so one added to a hidden object counts from when it is shown.
class CanvasCensus : public EngineSystem {
  public:
    /// The engine's census, added on first use.
    static CanvasCensus& of(Engine& engine);

    void canvasWoke(Canvas& canvas);
    /// Goes up each time a canvas wakes.
    std::uint64_t version() const { return version_; }
    /// The canvases that woke and are not torn down, in no particular order.
    std::vector<Canvas*> canvases() const;

    void onSceneUnloaded() override { forgetTornDown(); }

  private:
    void forgetTornDown();

    std::vector<Ref<Canvas>> woken_;
    std::uint64_t version_ = 0;
};

}  // namespace engine
