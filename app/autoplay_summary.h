#pragma once

#include <optional>
#include <string>

#include "app/level_doors.h"
#include "engine/core/components_below.h"
#include "game/ui/settle.h"

namespace engine {
class Engine;
}

namespace app {

/// What one play of a level came to, as the headless autoplay run reports it. Empty values were
/// not seen (or the game does not show them yet) and print as "-".
struct LevelReport {
    std::optional<int> layout;
    /// The profile's level id while the level was played (before a win advances it).
    std::optional<int> levelId;
    /// Set once the runner has won (true) or died (false).
    std::optional<bool> won;
    /// Doors whose doorways the runner went through.
    int doorsPassed = 0;
    /// Level of the goods in hand when the run ended; 0 for empty hands.
    std::optional<int> goods;
    std::optional<float> auctionPrice;
    /// The total of the end panel.
    std::optional<int> total;
    /// The profile's gold once the level was over.
    std::optional<int> savedGold;
};

/// One line, no newline: "level 2: layout 3, id 1, won, doors 4, goods 5, auction -, total 120,
/// gold 300".
std::string formatLevelReport(int number, const LevelReport& report);

/// Follows a run frame by frame. A level is over when the game scene is loaded again (after the
/// button of the win or fail panel).
class LevelWatcher {
  public:
    /// After every frame. Returns the report of the level that ended in this frame, if one did.
    std::optional<LevelReport> afterFrame(engine::Engine& engine);
    /// The level being played, as far as it got.
    const LevelReport& current() const { return current_; }
    /// Levels over so far.
    int finishedLevels() const { return finished_; }

  private:
    void sample(engine::Engine& engine);

    LevelReport current_;
    LevelDoors levelDoors_;
    engine::ComponentsBelow<game::Settle> endPanels_;
    int sceneLoads_ = -1;
    int finished_ = 0;
};

}  // namespace app
