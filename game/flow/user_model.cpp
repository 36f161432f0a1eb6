/*
 * Holds the profile in memory and writes changes through to the settings store when there is one.
 * Values that must agree are saved in one set of changes. A win parks its reward as pending,
 * crediting moves it into gold, and the constructor credits whatever an earlier run left parked.
 * The shared instance keeps the pointers it was made with, so Configure has to come before the
 * first Instance() call.
 */
#include "game/flow/user_model.h"

#include <algorithm>
#include <utility>

#include "engine/assets/settings_store.h"
#include "engine/core/random.h"
#include "game/flow/data_manager.h"
#include "game/flow/layout_count.h"
#include "game/flow/saturating_int.h"

namespace game {

namespace {
// The game runs on one thread, so the shared instance needs no lock.
struct SharedProfile {
    std::unique_ptr<UserModel> instance;
    engine::SettingsStore* store = nullptr;
    engine::Random* random = nullptr;
};

SharedProfile& shared() {
    static SharedProfile profile;
    return profile;
}
}  // namespace

// Does not touch an instance that already exists; the new pointers count from the next one made
// after ResetInstance().
void UserModel::Configure(engine::SettingsStore* store, engine::Random* random) {
    SharedProfile& s = shared();
    s.store = store;
    s.random = random;
}

UserModel& UserModel::Instance() {
    SharedProfile& s = shared();
    if (!s.instance)
        s.instance = std::make_unique<UserModel>(s.store, s.random);
    return *s.instance;
}

// References obtained from Instance() dangle after this. Handlers of OnGoldChange stay, as the
// event is static.
void UserModel::ResetInstance() {
    SharedProfile& s = shared();
    s.instance.reset();
}

UserModel::UserModel(engine::SettingsStore* store, engine::Random* random)
    : store_(store), random_(random) {
    if (store_) {
        levelId = store_->getInt(levelIdKey, 0);
        gold = store_->getInt(goldKey, 0);
        randomLevelId = store_->getInt(randomLevelIdKey, 0);
        creditLeftoverReward();
    }
}

// Runs only from the constructor's branch with a store, so store_ is not tested here. Either key
// alone is enough to go on, so a stray one gets erased too.
void UserModel::creditLeftoverReward() {
    if (!store_->hasKey(pendingGoldKey) && !store_->hasKey(pendingLevelIdKey))
        return;
    // A hand-edited negative reward would take gold away; it is dropped instead.
    const std::int32_t reward = std::max(store_->getInt(pendingGoldKey, 0), 0);
    const std::int32_t wonOn = store_->getInt(pendingLevelIdKey, 0);
    gold = SaturatingAdd(gold, reward);
    // Gold and the erased keys go in together: gold saved with the reward still pending would be
    // credited again at the next start.
    store_->apply(engine::SettingsChanges()
                      .set(goldKey, gold)
                      .erase(pendingGoldKey)
                      .erase(pendingLevelIdKey));
    if (reward > 0)
        recovered_ = RecoveredReward{wonOn, reward};
}

std::optional<UserModel::RecoveredReward> UserModel::TakeRecoveredReward() {
    return std::exchange(recovered_, std::nullopt);
}

void UserModel::write(const std::string& key, std::int32_t value) {
    if (store_)
        store_->setInt(key, value);
}

// The event comes last, so a handler that reads the profile already finds the new gold.
void UserModel::SetGold(std::int32_t value) {
    gold = value;
    write(goldKey, gold);
    OnGoldChange.invoke(gold);
}

void UserModel::SetRandomLevelId(std::int32_t value) {
    randomLevelId = value;
    write(randomLevelIdKey, randomLevelId);
}

std::int32_t UserModel::nextLayout() const {
    const std::int32_t count = kLayoutCount;
    // 64-bit, so the last representable level does not wrap into a small layout number.
    long long next = static_cast<long long>(levelId) + 1;
    // With 4 layouts, level 2 gives layout 3, while level 4 gives 5 and goes to the draw.
    if (next > count) {
        next = random_ ? random_->range(1, count + 1) : 1;
        // A repeat moves two layouts on, wrapping round: 3 becomes (4 % 4) + 1 = 1, and 4 becomes
        // (5 % 4) + 1 = 2.
        if (next == randomLevelId)
            next = ((next + 1) % count) + 1;
    }
    return static_cast<std::int32_t>(next);
}

void UserModel::SetLevelId(std::int32_t value) {
    levelId = value;
    randomLevelId = nextLayout();
    if (store_)
        store_->apply(engine::SettingsChanges()
                          .set(levelIdKey, levelId)
                          .set(randomLevelIdKey, randomLevelId));
}

void UserModel::WinLevel(std::int32_t nextLevelId, std::int32_t reward) {
    // Must run before levelId moves on, or the reward would be tied to the next level. With 30
    // pending, a win of 50 holds 80 under the latest level won.
    if (reward > 0) {
        pendingGold = SaturatingAdd(pendingGold, reward);
        pendingLevelId = levelId;
    }
    levelId = nextLevelId;
    randomLevelId = nextLayout();
    if (!store_)
        return;
    engine::SettingsChanges changes;
    changes.set(levelIdKey, levelId).set(randomLevelIdKey, randomLevelId);
    if (pendingGold > 0)
        changes.set(pendingGoldKey, pendingGold).set(pendingLevelIdKey, pendingLevelId);
    store_->apply(changes);
}

void UserModel::CreditPendingGold() {
    gold = SaturatingAdd(gold, pendingGold);
    pendingGold = 0;
    pendingLevelId = 0;
    if (store_)
        store_->apply(engine::SettingsChanges()
                          .set(goldKey, gold)
                          .erase(pendingGoldKey)
                          .erase(pendingLevelIdKey));
    // Raised even when nothing was pending.
    OnGoldChange.invoke(gold);
}

}  // namespace game
