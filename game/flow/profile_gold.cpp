/*
 * Pairs each change of the profile's gold with an event on the engine. The amount is read back
 * from the shared profile after the change, so the event carries what the profile then holds.
 */
#include "game/flow/profile_gold.h"

#include "game/flow/game_events.h"
#include "game/flow/user_model.h"

namespace game {

void writeProfileGold(engine::Engine& engine, std::int32_t gold) {
    UserModel::Instance().SetGold(gold);
    GameEvents::gold(engine, UserModel::Instance().Gold());
}

void creditPendingProfileGold(engine::Engine& engine) {
    UserModel::Instance().CreditPendingGold();
    GameEvents::gold(engine, UserModel::Instance().Gold());
}

void reportRecoveredReward(engine::Engine& engine) {
    UserModel& profile = UserModel::Instance();
    const auto recovered = profile.TakeRecoveredReward();
    // Taking the reward also empties it in the profile, so a repeated call stops here.
    if (!recovered)
        return;
    GameEvents::rewardRecovered(
        engine, {.levelId = recovered->levelId, .total = recovered->gold, .gold = profile.Gold()});
}

}  // namespace game
