#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/event.h"

namespace engine {
class Random;
class SettingsStore;
}  // namespace engine

/// The saved player profile: levels won, gold and the next layout, kept in the settings store.
/// One shared instance for the whole run of the program; it survives scene reloads.
class UserModel {
  public:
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

    std::int32_t LevelId() const { return levelId; }
    /// Also chooses the next layout (RandomLevelId): the next one in order while there is one,
    /// then a random one that is never the layout chosen just before.
    void SetLevelId(std::int32_t value);
    std::int32_t Gold() const { return gold; }
    void SetGold(std::int32_t value);
    std::int32_t RandomLevelId() const { return randomLevelId; }
    void SetRandomLevelId(std::int32_t value);

    UserModel(engine::SettingsStore* store, engine::Random* random);

  private:
    void write(const std::string& key, std::int32_t value);

    engine::SettingsStore* store_;
    engine::Random* random_;
    std::int32_t levelId = 0;
    std::int32_t gold = 0;
    std::int32_t randomLevelId = 0;
};
