#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class Canvas;
class Engine;

/// The canvases a finger can land on, in draw order, without searching the whole scene: the
/// canvases come from the CanvasCensus, put in tree order again only when a canvas wakes, the
/// scene's tree order changes or a new scene loads. A canvas that goes keeps its place until
/// then: its handle empties, or it reads as destroying. Activation and enabling are checked on
/// every call, since switching an object on or off moves neither version.
class CanvasRoster {
  public:
    /// Active and enabled canvases, lowest sorting order first, ties in scene-tree order.
    std::vector<Canvas*> inDrawOrder(Engine& engine);

  private:
    void refresh(Engine& engine);

    std::vector<Ref<Canvas>> all_;  // scene-tree order, inactive ones included
    const void* scene_ = nullptr;
    std::uint64_t treeOrderVersion_ = 0;
    std::uint64_t censusVersion_ = 0;
    int sceneLoads_ = -1;
};

}  // namespace engine
