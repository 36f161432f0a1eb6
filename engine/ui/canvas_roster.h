#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class Canvas;
class Engine;

/// The canvases a finger can land on, in draw order, without searching the whole scene on
/// every finger event: the search is redone only when the scene's hierarchy version moves
/// (a canvas added, removed or reparented) or a new scene loads. Activation and enabling are
/// checked on every call, since switching an object on or off does not move the version.
class CanvasRoster {
  public:
    /// Active and enabled canvases, lowest sorting order first, ties in scene-tree order.
    std::vector<Canvas*> inDrawOrder(Engine& engine);

  private:
    void refresh(Engine& engine);

    std::vector<Ref<Canvas>> all_;  // scene-tree order, inactive ones included
    const void* scene_ = nullptr;
    std::uint64_t hierarchyVersion_ = 0;
    int sceneLoads_ = -1;
};

}  // namespace engine
