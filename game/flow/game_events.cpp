/*
 * Turns happenings in the game into rows of the engine's event log. Each public function supplies
 * its row type and pairs its arguments with field keys, then hands both to the file-local write,
 * which finds the log and passes the row on. No state is kept between calls, so rows are handed
 * over in the order the game makes the calls. The doorway row alone needs preparation, because its
 * offers form a list.
 */
#include "game/flow/game_events.h"

#include "engine/kits/event_log.h"

namespace game {

namespace GameEvents {
namespace {

// The rows are built here and only here. The value types passed on are the ones the rows have
// always had (a float stays a float), which keeps the numbers written exactly as before.
void write(const engine::Engine& engine, std::string_view type,
           std::initializer_list<engine::EventField> fields = {}) {
    // The log is looked up anew for each row, so callers need not know whether one exists: a null
    // result drops the row without an error.
    if (auto* log = engine::EventLog::find(engine))
        log->write(type, fields);
}

}  // namespace

void controllerStarted(const engine::Engine& engine, std::int32_t levelId, int layout,
                       std::size_t goodsLevels) {
    write(engine, "controller_started",
          {{"level_id", levelId}, {"layout", layout}, {"goods_levels", goodsLevels}});
}

void levelStarted(const engine::Engine& engine, std::int32_t levelId, int layout) {
    write(engine, "level_started", {{"level_id", levelId}, {"layout", layout}});
}

void levelFinished(const engine::Engine& engine, bool completed, float score,
                   std::int32_t levelId) {
    write(engine, "level_finished",
          {{"completed", completed}, {"score", score}, {"level_id", levelId}});
}

void hud(const engine::Engine& engine, const std::string& levelText) {
    write(engine, "hud", {{"level_text", levelText}});
}

void settle(const engine::Engine& engine, const Settlement& settlement) {
    write(engine, "settle",
          {{"level_id", settlement.levelId},
           {"gain", settlement.gain},
           {"wait", settlement.wait},
           {"mult", settlement.mult},
           {"total", settlement.total}});
}

void fail(const engine::Engine& engine, const Failure& failure) {
    write(engine, "fail",
          {{"level_id", failure.levelId},
           {"gain", failure.gain},
           {"mult", failure.mult},
           {"total", failure.total}});
}

void profile(const engine::Engine& engine, const ProfileState& state) {
    write(engine, "profile",
          {{"level_id", state.levelId}, {"gold", state.gold}, {"next_layout", state.nextLayout}});
}

void gold(const engine::Engine& engine, std::int32_t gold) {
    write(engine, "gold", {{"gold", gold}});
}

void rewardRecovered(const engine::Engine& engine, const RecoveredReward& reward) {
    write(engine, "reward_recovered",
          {{"level_id", reward.levelId}, {"total", reward.total}, {"gold", reward.gold}});
}

void goodsPicked(const engine::Engine& engine, std::int32_t id, float price) {
    // The price goes in as the float it is; converting it to double or to text here could change
    // how the number is written.
    write(engine, "goods_picked", {{"id", id}, {"price", price}});
}

void win(const engine::Engine& engine) {
    // With no second argument, fields defaults to an empty list, so the row carries nothing beyond
    // what the log itself adds.
    write(engine, "win");
}

void dead(const engine::Engine& engine) {
    write(engine, "dead");
}

void dollar(const engine::Engine& engine) {
    write(engine, "dollar");
}

void thorn(const engine::Engine& engine) {
    write(engine, "thorn");
}

void doorShown(const engine::Engine& engine, std::int32_t door, int left, int right, bool yellow) {
    write(engine, "door_shown",
          {{"door", door}, {"left", left}, {"right", right}, {"yellow", yellow}});
}

void doorway(const engine::Engine& engine, int door, DoorwaySide side,
             std::span<const std::optional<std::int32_t>> offers,
             std::optional<std::int32_t> goods) {
    // This check comes before the list is built, so a run without a log does not allocate for a
    // row that write would drop anyway.
    if (!engine::EventLog::find(engine))
        return;
    engine::EventValue::List shown;
    shown.reserve(offers.size());
    // Empty offers are added too, so an entry's position still tells which doorway it belongs to:
    // offers of 3 and nothing give two entries, not one.
    for (const std::optional<std::int32_t>& offer : offers)
        shown.emplace_back(offer);
    // The list is moved into its field, so shown must not be read after this call.
    write(engine, "doorway",
          {{"door", door},
           {"side", side == DoorwaySide::Left ? "left" : "right"},
           {"offers", std::move(shown)},
           {"goods", goods}});
}

void bid(const engine::Engine& engine, int buyer, float price) {
    write(engine, "bid", {{"buyer", buyer}, {"price", price}});
}

void auction(const engine::Engine& engine, float price) {
    write(engine, "auction", {{"price", price}});
}

void sound(const engine::Engine& engine, std::string_view name) {
    write(engine, "sound", {{"name", name}});
}

}  // namespace GameEvents

}  // namespace game
