#pragma once

#include <cstdint>

namespace engine {
class Engine;
}

namespace game {

/// Sets the profile's Gold (which persists it and tells every gold counter) and records the new
/// value as a "gold" event of the run. Every write of the player's gold goes through here, so the
/// event record holds each one.
void writeProfileGold(engine::Engine& engine, std::int32_t gold);

/// Credits the profile's pending gold (the reward saved as the settlement panel opened) in the
/// same way: one write that adds it to Gold and forgets it, then the "gold" event.
void creditPendingProfileGold(engine::Engine& engine);

/// Reads the profile now, and when that credited a reward an earlier run left pending (it ended
/// on the settlement panel), records it as a "reward_recovered" event with the level it was won
/// on, the reward and the new gold. Called once as a run starts.
void reportRecoveredReward(engine::Engine& engine);

}  // namespace game
