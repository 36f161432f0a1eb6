#pragma once

#include <vector>

#include "engine/core/component.h"
#include "game/ui/rank_info.h"

namespace game {

/// A leaderboard panel that pops in one queued row every `rankWaitTime` seconds. Rows are
/// children named "ord" + rank (anywhere below the panel), each with a canvas group and the
/// texts "nameText" and "goldText"; the player's row ("Me") keeps pulsing.
class RankList : public engine::Component {
  public:
    // Scene-set.
    /// Seconds between two rows.
    float rankWaitTime = 0.2f;

    /// Entries waiting to be shown, oldest first; they may be queued before any panel exists.
    static inline std::vector<RankInfo> rankInfos;
    static void AddRank(RankInfo info);

    /// Hides every direct child (their canvas groups' alpha 0).
    void start() override;
    /// The first row in the first frame, then one more every `rankWaitTime`.
    void update() override;
    /// Clears the queue, so no entry reaches the next panel.
    void onDestroy() override;

  private:
    void showNextRank();

    float rankWaitTimeCur = 0.0f;
};

}  // namespace game
