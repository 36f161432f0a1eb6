/*
 * Builds a report for each level by sampling the game after every frame and closing the report
 * when the scene load count changes. Samples overwrite or raise the fields of current_, so each
 * keeps the last useful value seen before the game moved on. afterFrame hands the closed report to
 * its caller, and formatLevelReport turns one into a line of text.
 */
#include "app/autoplay_summary.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "game/characters/player.h"
#include "game/flow/game_controller.h"
#include "game/flow/user_model.h"
#include "game/ui/settle.h"

namespace app {

using game::Actor;
using game::BarterGoods;
using game::GameController;
using game::GameState;
using game::Player;
using game::Settle;
using game::UserModel;

namespace {

// Only a missing value prints as a dash. A known 0, such as empty hands, prints as 0.
template <class T>
std::string orDash(const std::optional<T>& value) {
    if (!value)
        return "-";
    std::ostringstream out;
    out << *value;
    return out.str();
}

}  // namespace

std::string formatLevelReport(int number, const LevelReport& r) {
    std::ostringstream out;
    out << "level " << number << ": layout " << orDash(r.layout) << ", id " << orDash(r.levelId)
        << ", " << (r.won ? (*r.won ? "won" : "lost") : "unfinished") << ", doors " << r.doorsPassed
        << ", goods " << orDash(r.goods) << ", auction " << orDash(r.auctionPrice) << ", total "
        << orDash(r.total) << ", gold " << orDash(r.savedGold);
    return out.str();
}

std::optional<LevelReport> LevelWatcher::afterFrame(engine::Engine& engine) {
    std::optional<LevelReport> ended;
    // The first call only records the count, so the scene already loaded by then does not count as
    // a finished level.
    if (sceneLoads_ >= 0 && engine.sceneLoadCount() != sceneLoads_) {
        // The report must be copied and cleared before sample runs below, because that already
        // reads the new scene.
        ended = current_;
        ended->savedGold = UserModel::Instance().Gold();
        current_ = {};
        ++finished_;
    }
    sceneLoads_ = engine.sceneLoadCount();
    sample(engine);
    return ended;
}

void LevelWatcher::sample(engine::Engine& engine) {
    const GameController* game = GameController::ins.get();
    if (!game)
        return;
    current_.layout = game->LoadedLayout();
    const bool playing = game->GetState() != GameState::End;
    // The win panel advances the saved level as it opens.
    if (playing)
        current_.levelId = UserModel::Instance().LevelId();

    // States other than Win and Dead leave the result alone, so it outlasts later state changes.
    if (const Player* player = game->player.get()) {
        if (player->m_state == Actor::State::Win)
            current_.won = true;
        else if (player->m_state == Actor::State::Dead)
            current_.won = false;
        // At the stand the goods leave the hand for the display: what was carried there counts.
        const bool onTheRoad =
            player->m_state != Actor::State::Gliding && player->m_state != Actor::State::Win;
        if (playing && onTheRoad) {
            const BarterGoods* goods = player->GetBarterGoodsInHand();
            // Rewritten on each frame on the road, so the last frame there decides.
            current_.goods = goods ? goods->goodsCfg.id : 0;
        }
        // Runs after the reading from the hand so that the level of sold goods replaces it.
        if (player->soldGoodsLevel)
            current_.goods = player->soldGoodsLevel;
        if (player->soldFor)
            current_.auctionPrice = player->soldFor;
    }
    levelDoors_.refresh(engine);
    // Taking the maximum keeps the count from dropping: after 4, a later reading of 3 still leaves
    // 4.
    if (levelDoors_.level())
        current_.doorsPassed = std::max(current_.doorsPassed, levelDoors_.passedCount(engine));
    // Both end panels are a Settle, made under the controller's canvas once the level is over.
    if (!playing && game->canvas) {
        const std::vector<Settle*>& panels = endPanels_.of(game->canvas->sceneObject());
        if (!panels.empty())
            current_.total = panels.front()->cur_totalGold;
    }
}

}  // namespace app
