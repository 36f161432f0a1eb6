#include "game/ui/profile_gold.h"

#include "engine/kits/event_log.h"
#include "game/flow/user_model.h"

void writeProfileGold(engine::Engine& engine, std::int32_t gold) {
    UserModel::Instance().SetGold(gold);
    if (auto* log = engine::EventLog::of(engine))
        log->write("gold", {{"gold", UserModel::Instance().Gold()}});
}
