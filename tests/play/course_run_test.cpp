// The test course played headless with scripted fingers, from the first touch past the last
// door: the run along the path, steering within the road and around the obstacle, the goods
// swapped at each doorway, a dollar, and the thorns that knock the goods away to be picked up
// again.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/scripted_input_source.h"
#include "engine/kits/animation/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "game/course/door.h"
#include "game/flow/data_manager.h"
#include "game/flow/game_controller.h"
#include "game/props/thorn.h"
#include "game/ui/game_ui.h"
#include "tests/play/play_session.h"

using namespace game;

namespace {

using State = Actor::State;

/// Screen height of the steering finger; only its horizontal movement steers.
constexpr float kFingerY = 300.0f;

class CourseRunTest : public ::testing::Test {
  protected:
    CourseRunTest()
        : events(dir.path() / "events.jsonl"),
          session({.seed = 7, .dataDir = dir.path(), .eventsFile = events}) {
        script = &session.addSource(std::make_unique<engine::ScriptedInputSource>());
        session.load();
    }

    Player& player() { return session.player(); }
    float modelX() { return player().ModelTf()->localPosition().x; }
    std::int64_t nextFrame() { return session.engine.time().frameCount() + 1; }

    /// Runs frames until `done` holds (checked after each frame); false after `maxFrames`.
    bool runUntil(const std::function<bool()>& done, int maxFrames = 600) {
        return session.runUntil(done, maxFrames);
    }
    /// Runs until the runner is `metres` along the road.
    bool runTo(float metres) {
        return runUntil([&] { return player().Distance() >= metres; });
    }

    void touch() {
        script->fingerDown(nextFrame(), 0, {fingerX, kFingerY});
        session.frames(1);
    }
    /// Drags the finger so that the model would reach `x` in `frames` frames (on a free road).
    void steerTo(float x, int frames = 10) {
        fingerX += (x - modelX()) / player().touchSensitivity;
        script->moveFinger(nextFrame(), 0, {fingerX, kFingerY}, frames);
        session.frames(frames);
    }
    void lift() {
        script->fingerUp(nextFrame(), 0);
        session.frames(1);
    }

    Door& door(int index) {
        return *session.level()->sceneObject().getComponentsInChildren<Door>(true).at(
            static_cast<std::size_t>(index));
    }
    /// The goods levels door `index` shows, left doorway first.
    std::vector<int> offers(int index) {
        std::vector<int> levels;
        for (const DoorwayInfo& info : door(index).doorwayInfos) {
            const BarterGoods* g =
                info.showItem ? info.showItem->sceneObject().getComponent<BarterGoods>() : nullptr;
            levels.push_back(g ? g->goodsCfg.id : 0);
        }
        return levels;
    }
    std::vector<int> sortedOffers(int index) {
        std::vector<int> levels = offers(index);
        std::sort(levels.begin(), levels.end());
        return levels;
    }
    /// The x of the doorway of door `index` that shows goods of `level`.
    float doorwayXFor(int index, int level) {
        const std::vector<int> levels = offers(index);
        const auto at = std::find(levels.begin(), levels.end(), level) - levels.begin();
        return door(index).doorwayInfos.at(static_cast<std::size_t>(at)).transform->position().x;
    }
    bool doorwaysOff(int index) {
        for (const DoorwayInfo& info : door(index).doorwayInfos)
            if (info.transform->sceneObject().getComponent<engine::Collider>()->enabled())
                return false;
        return true;
    }
    bool standing(int index) { return door(index).sceneObject().activeSelf(); }

    int goodsInHand() {
        const BarterGoods* g = player().GetBarterGoodsInHand();
        return g ? g->goodsCfg.id : 0;
    }
    float blend() {
        return player().sceneObject().getComponentInChildren<engine::Animator>()->getFloat("Blend");
    }
    std::string lastTip() {
        const engine::Node& hud = GameController::ins->gameUI->node();
        if (hud.childCount() == 0)
            return "";
        const auto* t = hud.child(hud.childCount() - 1)->sceneObject().getComponent<engine::Text>();
        return t ? t->text() : "";
    }
    /// The goods item lying loose on the course, or nullptr.
    BarterGoods* looseGoods() {
        for (BarterGoods* g : session.engine.scene().findObjectsOfType<BarterGoods>())
            if (!g->node().parent())
                return g;
        return nullptr;
    }

    /// The game events of `type` written so far.
    std::vector<nlohmann::json> eventsOf(const std::string& type) {
        return play::eventsOfType(events, type);
    }

    play::ScratchDir dir;
    std::filesystem::path events;
    play::PlaySession session;
    engine::ScriptedInputSource* script = nullptr;
    float fingerX = 540.0f;
};

TEST_F(CourseRunTest, TheRunnerTradesItsWayAlongTheCourse) {
    session.frames(5);
    EXPECT_EQ(GameController::ins->GetState(), GameState::None);
    EXPECT_EQ(player().m_state, State::Idle);
    EXPECT_TRUE(standing(0)) << "the first door rises before the first touch";
    EXPECT_EQ(offers(0), (std::vector<int>{1, 1})) << "the first door offers genGoodLv twice";
    const float startZ = player().node().position().z;

    // The first touch starts the game and the run.
    touch();
    EXPECT_EQ(GameController::ins->GetState(), GameState::Gaming);
    EXPECT_EQ(player().m_state, State::Running);
    EXPECT_EQ(eventsOf("level_started").size(), 1u);

    // Door 0, left doorway.
    steerTo(-2.0f);
    EXPECT_NEAR(modelX(), -2.0f, 1e-3f);
    ASSERT_TRUE(runUntil([&] { return goodsInHand() != 0; }));
    EXPECT_EQ(goodsInHand(), 1);
    EXPECT_EQ(lastTip(), "+10$");
    EXPECT_NEAR(blend(), 0.2f, 1e-6f);
    EXPECT_TRUE(doorwaysOff(0));
    ASSERT_TRUE(runUntil([&] { return standing(1); }, 5));
    EXPECT_FALSE(standing(0));
    EXPECT_EQ(sortedOffers(1), (std::vector<int>{2, 3})) << "offers around the level-1 goods";

    // The runner has kept to the path all along: straight ahead on this part of the road.
    EXPECT_NEAR(player().node().position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(player().node().position().z, startZ + player().Distance(), 0.05f);

    // The dollar in the middle of the road.
    steerTo(0.0f);
    ASSERT_TRUE(runTo(17.0f));
    EXPECT_EQ(DataManager::levelWaitToGainGold, 1);

    // Door 1: the better offer.
    steerTo(doorwayXFor(1, 3));
    ASSERT_TRUE(runUntil([&] { return goodsInHand() == 3; }));
    EXPECT_EQ(lastTip(), "+70$");
    EXPECT_NEAR(blend(), 0.6f, 1e-6f);

    // The obstacle on the right half from 27 to 33 m: from the left, a drag to the right edge
    // stops short of it.
    steerTo(-2.0f);
    ASSERT_TRUE(runTo(27.5f));
    steerTo(3.0f, 25);
    float widest = modelX();
    ASSERT_TRUE(runUntil(
        [&] {
            widest = std::max(widest, modelX());
            return player().Distance() >= 32.0f;
        },
        60));
    EXPECT_LT(widest, 1.0f) << "the model never entered the obstacle";
    EXPECT_GT(widest, 0.4f) << "it went as far as the obstacle let it";
    EXPECT_FLOAT_EQ(player().RotateY(), 0.0f) << "a refused step straightens the lean";
    // Past the obstacle the road is free again.
    ASSERT_TRUE(runTo(34.0f));
    steerTo(1.5f);
    EXPECT_NEAR(modelX(), 1.5f, 1e-3f);

    // Thorns at 38 m: straight ahead throw, stun, the door re-offered for empty hands.
    session.engine.random().queueInts({0});
    ASSERT_TRUE(runUntil([&] { return player().m_state == State::Behit; }));
    EXPECT_EQ(goodsInHand(), 0);
    EXPECT_FLOAT_EQ(blend(), 0.0f);
    BarterGoods* thrown = looseGoods();
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown->goodsCfg.id, 3);
    EXPECT_GT(thrown->sceneObject().getComponent<engine::Rigidbody>()->velocity().z, 11.0f);
    const float stoppedAt = player().Distance();
    ASSERT_TRUE(runUntil([&] { return !standing(2); }, 3)) << "the current door is hidden";
    ASSERT_TRUE(runUntil([&] { return standing(2); }, 3)) << "and rises again";
    EXPECT_EQ(sortedOffers(2), (std::vector<int>{1, 2})) << "offers for empty hands";
    session.frames(20);
    EXPECT_FLOAT_EQ(player().Distance(), stoppedAt) << "a stunned runner stands";

    // A new touch runs again; running into the thrown goods picks them up.
    lift();
    touch();
    EXPECT_EQ(player().m_state, State::Running);
    ASSERT_TRUE(runUntil([&] { return goodsInHand() == 3; }));
    EXPECT_EQ(lastTip(), "+80$") << "the whole price again, from empty hands";
    ASSERT_TRUE(runUntil(
        [&] {
            return sortedOffers(2) == std::vector<int>{2, 4};
        },
        5))
        << "door 2 is offered again, now for the level-3 goods in hand";

    // Door 2, the better offer; then the bend.
    steerTo(doorwayXFor(2, 4));
    ASSERT_TRUE(runUntil([&] { return goodsInHand() == 4; }));
    ASSERT_TRUE(runTo(85.0f));
    EXPECT_GT(player().node().position().x, 1.0f) << "the runner follows the bend";

    // What the game told about the play.
    const auto doorways = eventsOf("doorway");
    ASSERT_EQ(doorways.size(), 3u);
    EXPECT_EQ(doorways[0]["door"], 0);
    EXPECT_EQ(doorways[0]["side"], "left");
    EXPECT_EQ(doorways[1]["goods"], 3);
    EXPECT_EQ(doorways[2]["goods"], 4);
    EXPECT_EQ(eventsOf("goods_picked").size(), 4u);
    EXPECT_EQ(eventsOf("thorn").size(), 1u);
    EXPECT_EQ(eventsOf("dollar").size(), 1u);
}

}  // namespace
