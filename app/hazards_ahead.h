#pragma once

#include <vector>

#include "app/hazard_dodge.h"
#include "engine/core/ref.h"

namespace engine {
class Collider;
class Node;
class VertexPath;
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

    /// The armed hazards in front of the runner, those not yet passed and nearer than
    /// `lookAhead` along the road. Across the road (x) each is measured from the road's middle
    /// where the hazard stands, as the runner's own sideways position is: a patch round a bend
    /// is seen on the side of the road it is on, not where a straight line from the runner
    /// would put it. `frame` is the node the runner steers in, `road` its path (or none: then
    /// everything is measured in `frame`) and `distance` how far along it the runner is.
    std::vector<HazardSpan> seenFrom(const engine::Node& frame, const engine::VertexPath* road,
                                     float distance, float lookAhead) const;

  private:
    engine::Ref<const game::Level> level_;
    std::vector<engine::Ref<engine::Collider>> colliders_;
};

}  // namespace app
