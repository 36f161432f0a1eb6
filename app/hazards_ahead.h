#pragma once

#include <vector>

#include "app/hazard_dodge.h"
#include "engine/core/ref.h"

namespace engine {
class Collider;
class Node;
}  // namespace engine

namespace game {
class Level;
}  // namespace game

namespace app {

/// The thorn patches and crates of the loaded level, as a person running the course sees
/// them: looked up once per level (they come with its template), read where they stand now on
/// every look, so a crate knocked aside or a patch already sprung is seen as it is.
class HazardsAhead {
  public:
    /// Looks again when `level` is another level than last time.
    void refresh(const game::Level* level);

    /// The armed hazards in front of the runner, in `frame` (the node the runner steers in):
    /// those not yet passed and nearer than `lookAhead` along the road.
    std::vector<HazardSpan> seenFrom(const engine::Node& frame, float lookAhead) const;

  private:
    engine::Ref<const game::Level> level_;
    std::vector<engine::Ref<engine::Collider>> colliders_;
};

}  // namespace app
