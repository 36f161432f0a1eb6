#include "game/flow/user_model.h"

#include <mutex>

#include "engine/assets/settings_store.h"
#include "engine/core/random.h"
#include "game/flow/game_controller.h"

namespace {
struct SharedProfile {
    std::mutex lock;
    std::unique_ptr<UserModel> instance;
    engine::SettingsStore* store = nullptr;
    engine::Random* random = nullptr;
};

SharedProfile& shared() {
    static SharedProfile profile;
    return profile;
}
}  // namespace

void UserModel::Configure(engine::SettingsStore* store, engine::Random* random) {
    SharedProfile& s = shared();
    std::lock_guard guard(s.lock);
    s.store = store;
    s.random = random;
}

UserModel& UserModel::Instance() {
    SharedProfile& s = shared();
    std::lock_guard guard(s.lock);
    if (!s.instance)
        s.instance = std::make_unique<UserModel>(s.store, s.random);
    return *s.instance;
}

void UserModel::ResetInstance() {
    SharedProfile& s = shared();
    std::lock_guard guard(s.lock);
    s.instance.reset();
}

UserModel::UserModel(engine::SettingsStore* store, engine::Random* random)
    : store_(store), random_(random) {
    if (store_) {
        levelId = store_->getInt(levelIdKey, 0);
        gold = store_->getInt(goldKey, 0);
        randomLevelId = store_->getInt(randomLevelIdKey, 0);
    }
}

void UserModel::write(const std::string& key, std::int32_t value) {
    if (store_)
        store_->setInt(key, value);
}

void UserModel::SetGold(std::int32_t value) {
    gold = value;
    write(goldKey, gold);
    OnGoldChange.invoke(gold);
}

void UserModel::SetRandomLevelId(std::int32_t value) {
    randomLevelId = value;
    write(randomLevelIdKey, randomLevelId);
}

void UserModel::SetLevelId(std::int32_t value) {
    levelId = value;
    write(levelIdKey, levelId);
    const std::int32_t count = GameController::LevelCount;
    // 64-bit, so the last representable level does not wrap into a small layout number.
    long long next = static_cast<long long>(levelId) + 1;
    if (next > count) {
        next = random_ ? random_->range(1, count + 1) : 1;
        if (next == randomLevelId)
            next = ((next + 1) % count) + 1;
    }
    randomLevelId = static_cast<std::int32_t>(next);
    write(randomLevelIdKey, randomLevelId);
}
