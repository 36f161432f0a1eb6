#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace game {

/// The rows of the events file (`--events FILE`), one function per row type, so the file's
/// format lives in one place and a row cannot drift from what the README promises. Each writes
/// one line to the engine's event log: the log's own "t", "frame" and "type", then the row's
/// fields in alphabetical order. Without a log (no `--events`, or a test) it does nothing.
namespace GameEvents {

/// A scene load: "controller_started" with level_id, layout and goods_levels (the goods table's
/// record count).
void controllerStarted(const engine::Engine& engine, std::int32_t levelId, int layout,
                       std::size_t goodsLevels);
/// The count-down ended: "level_started" with level_id and layout.
void levelStarted(const engine::Engine& engine, std::int32_t levelId, int layout);
/// "level_finished" with completed, score and level_id.
void levelFinished(const engine::Engine& engine, bool completed, float score, std::int32_t levelId);
/// The HUD's level label: "hud" with level_text.
void hud(const engine::Engine& engine, const std::string& levelText);

/// The settlement panel opened on a won level.
struct Settlement {
    std::int32_t levelId = 0;
    std::int32_t gain = 0;
    std::int32_t wait = 0;
    std::int32_t mult = 0;
    std::int32_t total = 0;
};
/// "settle" with level_id, gain, wait, mult and total.
void settle(const engine::Engine& engine, const Settlement& settlement);

/// The fail panel opened on a lost level.
struct Failure {
    std::int32_t levelId = 0;
    std::int32_t gain = 0;
    std::int32_t mult = 0;
    std::int32_t total = 0;
};
/// "fail" with level_id, gain, mult and total.
void fail(const engine::Engine& engine, const Failure& failure);

/// What the next play starts from, as a panel reloads the game.
struct ProfileState {
    std::int32_t levelId = 0;
    std::int32_t gold = 0;
    std::int32_t nextLayout = 0;
};
/// "profile" with level_id, gold and next_layout.
void profile(const engine::Engine& engine, const ProfileState& state);

/// Every write of the player's gold: "gold" with gold.
void gold(const engine::Engine& engine, std::int32_t gold);

/// A reward an earlier run left pending, credited as this run started.
struct RecoveredReward {
    std::int32_t levelId = 0;
    std::int32_t total = 0;
    std::int32_t gold = 0;
};
/// "reward_recovered" with level_id, total and gold.
void rewardRecovered(const engine::Engine& engine, const RecoveredReward& reward);

/// The runner took an item: "goods_picked" with id and price.
void goodsPicked(const engine::Engine& engine, std::int32_t id, float price);
/// "win", no fields.
void win(const engine::Engine& engine);
/// "dead", no fields.
void dead(const engine::Engine& engine);
/// A banknote collected: "dollar", no fields.
void dollar(const engine::Engine& engine);
/// The runner ran into thorns: "thorn", no fields.
void thorn(const engine::Engine& engine);

/// A door came into view: "door_shown" with door (its index in the level), left and right (the
/// goods levels offered) and yellow.
void doorShown(const engine::Engine& engine, std::int32_t door, int left, int right, bool yellow);

enum class DoorwaySide { Left, Right };
/// The runner went through a doorway: "doorway" with door (its index in the level, -1 for none),
/// side ("left" or "right"), offers (the goods id each doorway showed as the runner chose, left
/// first; null for an empty one) and goods (the id taken, null for none).
void doorway(const engine::Engine& engine, int door, DoorwaySide side,
             std::span<const std::optional<std::int32_t>> offers,
             std::optional<std::int32_t> goods);

/// A buyer's bid at the finish: "bid" with buyer (its slot) and price.
void bid(const engine::Engine& engine, int buyer, float price);
/// The auction ended: "auction" with price, the last bid.
void auction(const engine::Engine& engine, float price);

/// A sound started (the music too): "sound" with name, the sound's file name without ".wav".
void sound(const engine::Engine& engine, std::string_view name);

}  // namespace GameEvents

}  // namespace game
