#pragma once

#include <vector>

#include "engine/core/ref.h"

namespace engine {
class Engine;
}

namespace game {
class Door;
class Level;
}  // namespace game

namespace app {

/// The level of the loaded scene and its doors (active or not, in scene order), looked up once
/// per scene load rather than every frame: a level's doors come with its template and stay.
class LevelDoors {
  public:
    /// Looks again after a scene load, or while no level has been found yet.
    void refresh(engine::Engine& engine);

    game::Level* level() const;
    /// Doors that still exist, in scene order.
    std::vector<game::Door*> doors() const;

  private:
    int sceneLoads_ = -1;
    engine::Ref<game::Level> level_;
    std::vector<engine::Ref<game::Door>> doors_;
};

}  // namespace app
