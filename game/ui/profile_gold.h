#pragma once

#include <cstdint>

namespace engine {
class Engine;
}

/// Sets the profile's Gold (which persists it and tells every gold counter) and records the new
/// value as a "gold" event of the run. Every write of the player's gold goes through here, so the
/// event record holds each one.
void writeProfileGold(engine::Engine& engine, std::int32_t gold);
