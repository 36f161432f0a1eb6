#pragma once

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/flow/game_state.h"
#include "game/flow/goods.h"
#include "game/flow/layout_count.h"

namespace game {

class GameUI;
class Guide;
class Npc;
class Player;

/// Runs one play of a level, from scene load to the end panel.
class GameController : public engine::Component {
  public:
    using TemplateRef = std::shared_ptr<const engine::Template>;

    /// The live controller; empty between scenes.
    static inline engine::Ref<GameController> ins;
    /// Number of level layouts.
    static constexpr int LevelCount = kLayoutCount;

    // Scene-set.
    engine::Ref<engine::Node> buildingsNode;
    engine::Ref<Player> player;
    engine::Ref<engine::Node> canvas;
    engine::Ref<Guide> guideComp;
    engine::Ref<GameUI> gameUI;
    bool isAutoLoadLevel = true;
    TemplateRef npcAppearEffectTemplate;
    engine::Ref<engine::SceneObject> LevelSucceedEffectTemplate;
    std::vector<TemplateRef> barterGoods;
    TemplateRef ThornEffectTemplate;
    TemplateRef PickUpGoodsEffectTemplate;
    TemplateRef TvSparkEffectTemplate;
    TemplateRef MoneyEffectTemplate1;
    TemplateRef MoneyEffectTemplate2;
    std::vector<engine::Ref<Npc>> npcs;

    GameController();

    void SetState(GameState state);
    GameState GetState() const { return m_state; }

    /// The goods record of level `lv`, or nothing.
    const Table::Goods* GetGoodsCfgByLv(int lv) const;
    /// The goods template of level `lv`, or nothing.
    TemplateRef GetGoodsTemplateByLv(int lv) const;
    const std::vector<Table::Goods>& goodsTable() const { return goodsCfg; }

    /// A display name not handed out before by this controller ("" once all are used).
    std::string GetRandomName();
    /// Reveals the other runners one by one, each 0.1 s after its effect, 0.2 s apart.
    void AppearNpcs();
    /// "AppearNpcs" from the scene (a trigger or an animation event bound to it) shows the
    /// other runners.
    bool onMessage(std::string_view name, const std::any& arg) override;

    /// The layout (1..LevelCount) this play loads.
    int LoadedLayout() const { return loadedLayout_; }

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

  private:
    int chooseLayout() const;
    void openPanelLater(float seconds, const std::string& panel);
    void finishLevel(bool completed, float seconds, const std::string& panel);

    float m_readyTime = 0.0f;
    GameState m_state = GameState::None;
    std::vector<Table::Goods> goodsCfg;
    std::vector<std::string> nameLibs;
    int loadedLayout_ = 0;
};

}  // namespace game
