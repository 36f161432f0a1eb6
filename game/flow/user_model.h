#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/event.h"

namespace engine {
class Random;
class SettingsStore;
}  // namespace engine

namespace game {

/// The saved player profile: levels won, gold and the next layout, kept in the settings store.
/// One shared instance for the whole run of the program; it survives scene reloads.
///
/// A level's reward is saved as pending gold the moment the level is won, together with the
/// level it moves on to, and turned into gold when the settlement panel's coins land. A run that
/// ends in between (closed, or killed by the phone) leaves the reward pending, and the next
/// profile read from the store credits it, so nothing earned is lost.
class UserModel {
  public:
    /// A reward a run left pending, credited when the profile was read.
    struct RecoveredReward {
        /// The level it was won on.
        std::int32_t levelId = 0;
        std::int32_t gold = 0;
    };

    /// Raised after every set of Gold (also when the value did not change), with the new gold.
    static inline engine::Event<std::int32_t> OnGoldChange;

    /// The store and random source the shared instance is made with; the app sets them once at
    /// start-up (tests per test). Without a store the profile lives in memory only.
    static void Configure(engine::SettingsStore* store, engine::Random* random);
    /// The shared instance, made (and read from the store) on first use.
    static UserModel& Instance();
    /// Forgets the shared instance, so the next Instance() reads the store again.
    static void ResetInstance();

    std::string levelIdKey = "levelId1";
    std::string goldKey = "gold";
    std::string randomLevelIdKey = "randomLevelId0";
    std::string pendingGoldKey = "pendingGold";
    std::string pendingLevelIdKey = "pendingLevelId";

    std::int32_t LevelId() const { return levelId; }
    /// Also chooses the next layout (RandomLevelId): the next one in order while there is one,
    /// then a random one that is never the layout chosen just before.
    void SetLevelId(std::int32_t value);
    std::int32_t Gold() const { return gold; }
    void SetGold(std::int32_t value);
    std::int32_t RandomLevelId() const { return randomLevelId; }
    void SetRandomLevelId(std::int32_t value);

    /// Moves on to `nextLevelId` (choosing its layout as SetLevelId does) and holds `reward`, won
    /// on the level played until now, as pending gold: one write, so a crash keeps both or
    /// neither. A reward still pending from before is kept and added to; one that is not
    /// positive adds nothing.
    void WinLevel(std::int32_t nextLevelId, std::int32_t reward);
    /// Gold won but not credited yet, and the level it was won on.
    std::int32_t PendingGold() const { return pendingGold; }
    std::int32_t PendingLevelId() const { return pendingLevelId; }
    /// Adds the pending gold to Gold and forgets it, in one write; raises OnGoldChange.
    void CreditPendingGold();
    /// The reward an earlier run left pending, which reading the profile credited; given once,
    /// so that it is reported once.
    std::optional<RecoveredReward> TakeRecoveredReward();

    /// Reads the profile from `store`; a reward left pending there is credited at once.
    UserModel(engine::SettingsStore* store, engine::Random* random);

  private:
    void write(const std::string& key, std::int32_t value);
    void creditLeftoverReward();
    // Picks the layout that follows `levelId`.
    std::int32_t nextLayout() const;

    engine::SettingsStore* store_;
    engine::Random* random_;
    std::int32_t levelId = 0;
    std::int32_t gold = 0;
    std::int32_t randomLevelId = 0;
    std::int32_t pendingGold = 0;
    std::int32_t pendingLevelId = 0;
    std::optional<RecoveredReward> recovered_;
};

}  // namespace game
