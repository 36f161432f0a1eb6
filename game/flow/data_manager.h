#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace game {

/// The gold counters of the level being played; static, so the end panels can still read the
/// last play's values after the scene is gone.
class DataManager : public engine::Component {
  public:
    static inline std::int32_t goldMult = 1;
    static inline std::int32_t levelGainGold = 0;
    static inline std::int32_t levelWaitToGainGold = 0;

    static std::int32_t LevelGainGold() { return levelGainGold; }
    static void SetLevelGainGold(std::int32_t v) { levelGainGold = v; }
    static std::int32_t LevelWaitToGainGold() { return levelWaitToGainGold; }
    static void SetLevelWaitToGainGold(std::int32_t v) { levelWaitToGainGold = v; }

    /// The values a play starts with.
    static void ResetLevelCounters() {
        levelGainGold = 0;
        levelWaitToGainGold = 0;
        goldMult = 1;
    }
};

}  // namespace game
