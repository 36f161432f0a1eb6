/*
 * Runs one level from loading to its end panel. awake publishes this object as the shared instance
 * and loads the goods table; start then finds the player, instantiates the chosen layout and hides
 * the NPCs. After that update drives the state: Ready counts down to Gaming, and Gaming polls the
 * player until a death or win goes through finishLevel to End, with the panel opened later. Goods
 * lookups by level and the runners' names are served from the same object.
 */
#include "game/flow/game_controller.h"

#include <string>
#include <vector>

#include "engine/assets/content_error.h"
#include "engine/assets/content_service.h"
#include "engine/assets/nrbf/nrbf_error.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/warnings.h"
#include "engine/kits/analytics.h"
#include "engine/tween/tween_manager.h"
#include "game/characters/player.h"
#include "game/course/npc.h"
#include "game/flow/common.h"
#include "game/flow/data_manager.h"
#include "game/flow/game_events.h"
#include "game/flow/game_sounds.h"
#include "game/flow/goods_limits.h"
#include "game/flow/user_model.h"
#include "game/props/particle_auto_destroy.h"

namespace game {

namespace {
const char* const kRunnerNames[] = {"Abigail",  "Ada",     "Adela", "Bonnie", "Bridget",  "Candice",
                                    "Caroline", "Cheryl",  "Daisy", "Dale",   "Eden",     "Eileen",
                                    "Gustave",  "Heather", "Hedy",  "Jean",   "Jennifer", "Kristin",
                                    "Laura",    "Mabel",   "Anna",  "Odelia", "Olga"};
}  // namespace

GameController::GameController() : nameLibs(std::begin(kRunnerNames), std::end(kRunnerNames)) {}

void GameController::awake() {
    ins = engine::Ref<GameController>(this);
    engine().mutableTime().setTargetFrameRate(60);
    // The one load allowed to fail loudly: a bad table stops the controller here.
    engine::ContentService* content = engine::ContentService::find(engine());
    const std::filesystem::path file = content
                                           ? content->library().root() / "assets" / "Goods.bytes"
                                           : std::filesystem::path("content/assets/Goods.bytes");
    try {
        goodsCfg = Table::Goods::LoadBytes(file);
    } catch (const engine::NrbfError& e) {
        // Rethrown as a content error so that the report names the file along with the reader's
        // message.
        throw engine::ContentError(engine::ContentError::Kind::BadFormat, file.string(), "", "",
                                   e.what());
    }
    const std::vector<std::string> held = Table::HoldToPlayable(goodsCfg);
    // Only the first held number is spelled out; with three held, the line ends in "(and 2 more
    // numbers held)".
    if (!held.empty()) {
        std::string line = file.string() + ": " + held.front();
        if (held.size() > 1)
            line += " (and " + std::to_string(held.size() - 1) + " more numbers held)";
        engine::Warnings::of(engine()).once(line);
    }
}

int GameController::chooseLayout() const {
    const UserModel& profile = UserModel::Instance();
    int n = profile.RandomLevelId();
    // A profile edited by hand can hold any number; play a layout that exists.
    if (n < 1 || n > LevelCount) {
        // Adding LevelCount before the second remainder brings negative ids into range. With ten
        // layouts, id 23 gives 4, id 10 gives 1 and id -1 gives 10.
        const int id = profile.LevelId();
        n = ((id % LevelCount) + LevelCount) % LevelCount + 1;
    }
    return n;
}

void GameController::start() {
    // Taken before the layout is instantiated, because Level::start copies the player from this
    // controller.
    if (engine::SceneObject* tagged = scene().findWithTag("Player"))
        player = engine::Ref<Player>(tagged->getComponent<Player>());

    loadedLayout_ = chooseLayout();
    if (isAutoLoadLevel) {
        engine::ContentService* content = engine::ContentService::find(engine());
        if (content) {
            auto level = content->loadTemplate("Level" + std::to_string(loadedLayout_));
            engine::instantiate(*level, scene(), buildingsNode ? buildingsNode.get() : nullptr);
        }
    }

    // Searched after the layout is in the scene so that NPCs belonging to it are included. They
    // stay hidden until AppearNpcs.
    npcs.clear();
    for (Npc* npc : scene().findObjectsOfType<Npc>())
        npcs.emplace_back(npc);
    for (auto& npc : npcs)
        if (npc)
            npc->SetVisible(false);

    GameEvents::controllerStarted(engine(), UserModel::Instance().LevelId(), loadedLayout_,
                                  goodsCfg.size());
    // From the first level on; a reload leaves the loop playing where it is.
    GameSounds::music(engine());
}

void GameController::SetState(GameState state) {
    // Setting the current state again does nothing, so a repeated Ready doesn't restart the
    // countdown and a repeated Gaming doesn't wipe the gold counters.
    if (state == m_state)
        return;
    m_state = state;
    if (state == GameState::Gaming) {
        DataManager::ResetLevelCounters();
        const std::int32_t levelId = UserModel::Instance().LevelId();
        if (auto* analytics = engine::Analytics::find(engine()))
            analytics->levelStarted(std::to_string(levelId));
        GameEvents::levelStarted(engine(), levelId, loadedLayout_);
    } else if (state == GameState::Ready) {
        m_readyTime = 2.0f;
    }
}

void GameController::update() {
    switch (m_state) {
        case GameState::Ready:
            m_readyTime -= engine().time().deltaTime();
            if (m_readyTime <= 0.0f)
                SetState(GameState::Gaming);
            break;
        case GameState::Gaming:
            if (!player)
                break;
            if (player->m_state == Actor::State::Dead) {
                finishLevel(false, 1.0f, "FailPanel");
            } else if (player->m_state == Actor::State::Win) {
                finishLevel(true, 3.0f, "SettlePanel");
            }
            break;
        case GameState::None:
        case GameState::End:
            break;
    }
}

void GameController::finishLevel(bool completed, float seconds, const std::string& panel) {
    openPanelLater(seconds, panel);
    // Leaving Gaming at once keeps update from finishing the level again on the next frame, while
    // the panel is still waiting.
    SetState(GameState::End);
    const std::int32_t levelId = UserModel::Instance().LevelId();
    // Read now, so gold added while the panel waits isn't in the reported score.
    const float score = static_cast<float>(DataManager::levelGainGold);
    if (auto* analytics = engine::Analytics::find(engine()))
        analytics->levelFinished(completed, score, std::to_string(levelId));
    GameEvents::levelFinished(engine(), completed, score, levelId);
}

void GameController::openPanelLater(float seconds, const std::string& panel) {
    auto sequence = engine::TweenManager::of(engine()).sequence(engine::Ref<engine::Object>(this));
    sequence.appendInterval(seconds);
    // The callback runs seconds later, so it holds a Ref it can test for a vanished controller,
    // and its own copy of the panel name.
    engine::Ref<GameController> self(this);
    sequence.appendCallback([self, panel] {
        if (!self)
            return;
        engine::ContentService* content = engine::ContentService::find(self->engine());
        if (!content)
            return;
        auto t = content->loadTemplate(panel);
        engine::instantiate(*t, self->scene(), self->canvas ? self->canvas.get() : nullptr);
    });
}

const Table::Goods* GameController::GetGoodsCfgByLv(int lv) const {
    // Level 0 has to be refused here, since it would pass the size test and then index with -1.
    // Levels count from one: with five records, level 5 gives the last and level 6 gives null.
    if (lv <= 0)
        return nullptr;
    if (static_cast<std::size_t>(lv) > goodsCfg.size())
        return nullptr;
    return &goodsCfg[static_cast<std::size_t>(lv - 1)];
}

GameController::TemplateRef GameController::GetGoodsTemplateByLv(int lv) const {
    // Checked against barterGoods, not goodsCfg: the lists are separate, so a level may have a
    // record but no template.
    if (lv < 1 || static_cast<std::size_t>(lv) > barterGoods.size())
        return nullptr;
    return barterGoods[static_cast<std::size_t>(lv - 1)];
}

std::string GameController::GetRandomName() {
    if (nameLibs.empty())
        return "";
    // A drawn name leaves the list, so no two runners share one; once the 23 built-in names are
    // used up, the result is empty.
    const int index = engine().random().range(0, static_cast<int>(nameLibs.size()));
    std::string name = nameLibs[static_cast<std::size_t>(index)];
    nameLibs.erase(nameLibs.begin() + index);
    return name;
}

bool GameController::onMessage(std::string_view name, const std::any& /*arg*/) {
    if (name != "AppearNpcs")
        return false;
    AppearNpcs();
    return true;
}

void GameController::AppearNpcs() {
    for (std::size_t i = 0; i < npcs.size(); ++i) {
        engine::Ref<Npc> npc = npcs[i];
        // NPC i gets its effect after 0.2 * i s and becomes visible 0.1 s later, so the third
        // follows at about 0.4 s and 0.5 s. Using this in the callback relies on the delay being a
        // routine of this controller, which never fires once its object is destroyed.
        TimingExtensions::Delay(*this, 0.2f * static_cast<float>(i), [this, npc] {
            if (!npc)
                return;
            if (npcAppearEffectTemplate) {
                engine::SceneObject* effect =
                    engine::instantiate(*npcAppearEffectTemplate, scene());
                if (effect) {
                    // The effect removes itself when it is over.
                    effect->addComponent<ParticleAutoDestroy>();
                    effect->node().setPosition(npc->node().position());
                }
            }
            TimingExtensions::Delay(*this, 0.1f, [npc] {
                if (npc)
                    npc->SetVisible(true);
            });
        });
    }
}

void GameController::onDestroy() {
    // Cleared only while it still points here; another controller may have taken the slot in its
    // own awake and must keep it.
    if (ins.get() == this)
        ins = nullptr;
}

}  // namespace game
