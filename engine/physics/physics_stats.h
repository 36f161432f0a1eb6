#pragma once

#include <cstdint>

namespace engine {

/// Where a physics world's time went, counted since it was made. Always on: one clock read pair
/// per Bullet call, so a run can tell Bullet's own work from the engine's around it.
struct PhysicsStats {
    /// Fixed steps taken.
    std::int64_t steps = 0;
    /// Wall seconds inside Bullet's stepSimulation.
    double stepSeconds = 0.0;
    /// Bullet calls made by queries (rays, overlaps, sphere probes, sweeps, penetrations).
    std::int64_t queries = 0;
    /// Wall seconds inside those Bullet calls, not counting the syncing before them.
    double querySeconds = 0.0;
};

}  // namespace engine
