/*
 * Keeps a label in step with the profile's gold: the subscription taken in awake brings later
 * changes, and start writes the amount already there.
 */
#include "game/ui/user.h"

#include "game/flow/money_text.h"
#include "game/flow/user_model.h"

namespace game {

void User::OnChangeGold(std::int32_t gold) {
    if (goldText)
        goldText->setText(BigNumber(gold, 0, 1000).ToString());
}

void User::awake() {
    goldListener_ =
        UserModel::OnGoldChange.subscribe([this](std::int32_t gold) { OnChangeGold(gold); });
}

void User::start() {
    OnChangeGold(UserModel::Instance().Gold());
}

void User::onDestroy() {
    goldListener_.reset();
}

}  // namespace game
