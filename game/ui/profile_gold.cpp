/*
 * Changes the player's gold through UserModel and records the outcome in the run's event log when
 * there is one. The profile is updated first and read back, so an event holds what was stored, not
 * what was asked for.
 */
#include "game/ui/profile_gold.h"

#include "engine/kits/event_log.h"
#include "game/flow/user_model.h"

void writeProfileGold(engine::Engine& engine, std::int32_t gold) {
    UserModel::Instance().SetGold(gold);
    if (auto* log = engine::EventLog::find(engine))
        log->write("gold", {{"gold", UserModel::Instance().Gold()}});
}

void creditPendingProfileGold(engine::Engine& engine) {
    UserModel::Instance().CreditPendingGold();
    if (auto* log = engine::EventLog::find(engine))
        log->write("gold", {{"gold", UserModel::Instance().Gold()}});
}

void reportRecoveredReward(engine::Engine& engine) {
    UserModel& profile = UserModel::Instance();
    // Taken before the log is looked up, so the reward is used up even when no log records it.
    const auto recovered = profile.TakeRecoveredReward();
    if (!recovered)
        return;
    if (auto* log = engine::EventLog::find(engine))
        log->write("reward_recovered", {{"level_id", recovered->levelId},
                                        {"total", recovered->gold},
                                        {"gold", profile.Gold()}});
}
