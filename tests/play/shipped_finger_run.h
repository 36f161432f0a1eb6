#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/input/scripted_input_source.h"
#include "game/characters/player.h"
#include "game/course/barter_goods.h"
#include "game/course/door.h"
#include "tests/play/play_session.h"

namespace play {

using namespace game;

/// The game's own content played headless with one scripted finger, steered the way a player
/// steers: the finger follows what the runner is to reach. The profile is fresh, so layout 1 is
/// played.
class ShippedFingerRun {
  public:
    explicit ShippedFingerRun(std::uint64_t seed);

    Player& player() { return session.player(); }
    /// The model's sideways place on the road.
    float modelX();
    /// The sideways offset from the runner's path of `point`, as the model's x would read
    /// there.
    float offsetFromPath(const engine::Vec3& point);
    /// Goods level in hand, 0 for empty hands.
    int goodsInHand();

    void touch();
    void lift();
    /// Runs frames until `done` holds (checked after each frame); false after `maxFrames`.
    bool runUntil(const std::function<bool()>& done, int maxFrames = 1200);
    /// Like runUntil, dragging the finger each frame toward `target`'s place across the road,
    /// as far as the fastest drag allows.
    bool steerInto(engine::Node& target, const std::function<bool()>& done, int maxFrames = 1200);

    /// The course's first thorn patch (the tests that use it stand on layout 1, which has one).
    engine::Node* firstThornPatch();
    /// The last door before `target` in course order, or null when none stands before it.
    Door* lastDoorBefore(const engine::Node& target);
    /// Waits for `door` to stand, raises it again offering goods level `level` in both doorways
    /// and runs on until the runner holds them; false when either wait runs out.
    bool takeFromDoor(Door& door, int level);
    /// Goods of level `level` lying loose on the course (knocked out of the hand), or null.
    BarterGoods* looseGoods(int level);

    std::vector<nlohmann::json> eventsOf(const std::string& type) const {
        return eventsOfType(events, type);
    }

    ScratchDir dir;
    std::filesystem::path events;
    PlaySession session;
    engine::ScriptedInputSource* script = nullptr;

  private:
    /// One frame with the finger moved toward sideways place `x`.
    void dragToward(float x);

    float fingerX_ = 540.0f;
};

}  // namespace play
