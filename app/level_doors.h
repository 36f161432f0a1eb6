#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"

namespace engine {
class Collider;
class Engine;
class Node;
}  // namespace engine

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
    /// The doors in scene order; one destroyed since is null. Asked every frame, so nothing is
    /// copied.
    const std::vector<engine::Ref<game::Door>>& doors() const { return doors_; }
    /// Doors whose doorways all have their trigger switched off (the runner went through).
    /// Looks the triggers up again only when the hierarchy moved or a doorway changed.
    int passedCount(engine::Engine& engine);

  private:
    struct Doorway {
        const engine::Node* node = nullptr;
        engine::Ref<engine::Collider> trigger;
    };
    bool passed(const game::Door& door, std::vector<Doorway>& cached, bool lookAgain);

    std::vector<std::vector<Doorway>> doorways_;  // one list per door, as doors_
    std::uint64_t hierarchyVersion_ = 0;
    int sceneLoads_ = -1;
    engine::Ref<game::Level> level_;
    std::vector<engine::Ref<game::Door>> doors_;
};

}  // namespace app
