// The runner's own state entries and the finish: the walk to the stand, the goods' flight to the
// display, the auction's count-down, the gold, the win, and the finish cameras.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/random.h"
#include "engine/kits/spinner.h"
#include "game/flow/data_manager.h"
#include "game/props/ragdoll.h"
#include "tests/game/characters/player_fixture.h"

using namespace game;

namespace {

using player_testing::expectNear;
using player_testing::goodsRecord;
using player_testing::PlayerTest;
using State = Actor::State;

/// Where the finish area puts things, in world space (the area sits at the origin, unturned).
constexpr engine::Vec3 kPlayerPos{2.0f, 0.0f, 4.0f};
constexpr engine::Vec3 kGoodsPos{0.0f, 1.0f, 5.0f};
constexpr engine::Vec3 kStandPos{0.0f, 0.0f, 5.0f};
constexpr engine::Vec3 kShowStandPos{0.0f, 0.8f, 5.0f};

// Builds on the shared runner fixture by adding what the end of a run needs: a tagged finish area,
// a runner with stand offsets, and goods whose auction outcome is fixed. A usual test enters
// Gliding, waits for Idle, which marks the end of the walk, then advances time in frames and reads
// the scene.
class PlayerFinishTest : public PlayerTest {
  protected:
    // The level counters are static and outlive a test, so they are reset before and after each
    // one. Otherwise the 154 gold left by the full sale could leak into a later test's count.
    PlayerFinishTest() { DataManager::ResetLevelCounters(); }
    ~PlayerFinishTest() override { DataManager::ResetLevelCounters(); }

    /// A finish area tagged "Finish": the stand "tai zi", "PlayerPos", "GoodsPos", a spinning
    /// "showStand" and the hammer (an animator with "up" and "down").
    engine::SceneObject& addFinishArea() {
        engine::Scene::ConstructionScope scope(scene());
        engine::SceneObject& area = scene().createObject("Finish");
        area.setTag("Finish");
        engine::SceneObject& hammer = scene().createObject("Hammer", &area.node());
        hammer.addComponent<engine::Animator>().setController(
            library.load<engine::AnimatorController>("Anims/Hammer"));
        scene().createObject("Handle", &hammer.node());
        scene().createObject("tai zi", &area.node()).node().setPosition(kStandPos);
        scene().createObject("PlayerPos", &area.node()).node().setPosition(kPlayerPos);
        scene().createObject("GoodsPos", &area.node()).node().setPosition(kGoodsPos);
        engine::SceneObject& show = scene().createObject("showStand", &area.node());
        show.node().setPosition(kShowStandPos);
        // The speed is left untouched here. Tests take the first non-zero value as the sign that
        // the goods have landed.
        show.addComponent<engine::Spinner>();
        return area;
    }

    /// The runner with the stand offsets of every goods level, and a level (no doors) below the
    /// buildings node to hold the auction.
    Player& addFinishPlayer() {
        Player& p = addPlayer();
        // Index i serves goods level i + 1, so level 3 reads index 2: 0.3 up and a 30 degree turn.
        // Giving each level its own value makes a wrong index show up in the landing position.
        for (int i = 0; i < 8; ++i) {
            p.goodsShowStandPosOffsets.push_back({0, 0.1f * static_cast<float>(i + 1), 0});
            p.goodsShowStandAngleOffsets.push_back({0, 10.0f * static_cast<float>(i + 1), 0});
        }
        addLevel(0);
        return p;
    }

    /// Goods whose auction has two bids, 100 then exactly `finalPrice`.
    BarterGoods& giveAuctionGoods(Player& p, int id, float finalPrice) {
        BarterGoods& g = giveGoods(p, id, 10.0f);
        // An equal minimum and maximum leave no choice in the number of bids, which keeps the
        // length of the auction predictable.
        g.goodsCfg.auctionCountMin = 2;
        g.goodsCfg.auctionCountMax = 2;
        g.goodsCfg.auctionPriceMin = 100;
        g.goodsCfg.auctionPriceMax = finalPrice;
        // A lower factor of 1 together with a zero float takes the chance out of the last bid, so
        // tests can compare the gold with an exact sum.
        g.goodsCfg.auctionPriceMaxFloatMin = 1.0f;
        g.goodsCfg.auctionPriceFloat = 0.0f;
        return g;
    }

    // The hammer carries the only animator below the area, so a search through the children is
    // enough to find it.
    engine::Animator* hammerOf(engine::SceneObject& area) {
        return area.getComponentInChildren<engine::Animator>();
    }
    // Lists the triggers that are set at this moment, in the order of the list below. Read it
    // straight after a state change, because a frame may let the animator use a trigger up. A
    // missing animator also yields an empty list.
    static std::vector<std::string> pendingTriggers(const Player& p) {
        const auto* a = p.sceneObject().getComponentInChildren<engine::Animator>();
        std::vector<std::string> set;
        for (const char* t : {"run", "idle", "jump", "drop", "win", "die", "attack", "behit"})
            if (a && a->getTrigger(t))
                set.emplace_back(t);
        return set;
    }
    // Tips are appended below the HUD, so the newest is the last child. Needs a HUD and at least
    // one tip, since the index is childCount() - 1.
    engine::Vec3 lastTipPosition() const {
        const engine::Node& n = controller->gameUI->node();
        return n.child(n.childCount() - 1)->position();
    }

    /// Runs the frames until `done` holds (at most `seconds`); the game seconds it took.
    template <class Pred>
    float runUntil(Pred done, float seconds) {
        // The condition is tested before each frame, so one that already holds costs 0 s. Running
        // out of time returns roughly `seconds` instead of failing, so callers must check the time
        // or the state themselves. A flight of 1.2 s counts 72 frames.
        int n = 0;
        const int limit = static_cast<int>(std::lround(seconds / player_testing::kFrame));
        while (!done() && n < limit) {
            engine.tick(player_testing::kFrame);
            ++n;
        }
        return static_cast<float>(n) * player_testing::kFrame;
    }
};

TEST_F(PlayerFinishTest, ARequestForTheCurrentStateRunsNoEntryAction) {
    Player& p = addFinishPlayer();
    frames(1);
    p.SetState(State::Win);
    const engine::Vec3 facing = p.ModelTf()->forward();
    // Entering Win turns the model around, so a repeated entry would turn it back and the facing
    // would differ.
    p.SetState(State::Win);
    expectNear(p.ModelTf()->forward(), facing);

    Player& q = addFinishPlayer();
    frames(1);
    q.SetState(State::Dead);
    // The death camera needs about a second to drop. Waiting it out first means that any later
    // movement could only come from a second entry.
    run(1.2f);
    const engine::Vec3 cameraAt = rig->node().position();
    q.SetState(State::Dead);
    run(1.2f);
    expectNear(rig->node().position(), cameraAt);
}

TEST_F(PlayerFinishTest, GlidingSetsNoTriggerAndAHitSetsBehitOnceUntilTheRunResumes) {
    addFinishArea();
    Player& p = addFinishPlayer();
    frames(2);
    p.SetState(State::Behit);
    EXPECT_EQ(pendingTriggers(p), std::vector<std::string>{"behit"});
    frames(1);
    p.SetState(State::Running);
    EXPECT_EQ(pendingTriggers(p), std::vector<std::string>{"run"});
    frames(1);
    p.SetState(State::Gliding);
    EXPECT_EQ(p.m_state, State::Gliding) << "the runner takes the state the actor refuses";
    // The same animator reported triggers in the checks above, so the empty list means none is
    // set, not that the animator is missing.
    EXPECT_TRUE(pendingTriggers(p).empty());
}

TEST_F(PlayerFinishTest, TheHitEndsWithItsAnimationEventButNotAfterDeath) {
    Player& p = addFinishPlayer();
    frames(1);
    p.SetState(State::Behit);
    p.OnAnimationEventListener("behitEnd");
    EXPECT_EQ(p.m_state, State::Running);
    p.SetState(State::Dead);
    // An end-of-hit event can still arrive after death. It must not bring the runner back to
    // Running.
    p.OnAnimationEventListener("behitEnd");
    EXPECT_EQ(p.m_state, State::Dead);
}

TEST_F(PlayerFinishTest, WinShowsTheModelTurnsItAroundAndPicksThePoseLater) {
    // The draws sit on both sides of the split: 49 still gives pose 0 and 50 already gives pose 1,
    // with 0 and 99 as the outer ends.
    const struct {
        int draw;
        float winType;
    } cases[] = {{0, 0.0f}, {49, 0.0f}, {50, 1.0f}, {99, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        Player& p = addFinishPlayer();
        frames(1);
        auto* animator = p.sceneObject().getComponentInChildren<engine::Animator>();
        // 0.5 belongs to neither pose, so finding it unchanged later proves that nothing has been
        // chosen yet.
        animator->setFloat("winType", 0.5f);
        p.ModelTf()->sceneObject().setActive(false);  // the "MainCamera" contact
        const engine::Vec3 facing = p.ModelTf()->forward();
        p.SetState(State::Win);
        EXPECT_TRUE(p.ModelTf()->sceneObject().activeSelf());
        expectNear(p.ModelTf()->forward(), -facing);
        engine.random().queueInts({c.draw});
        // 1.4 s and then 0.2 s bracket the choice at 1.5 s, so the test catches a pose picked too
        // early as well as one picked too late.
        run(1.4f);
        EXPECT_FLOAT_EQ(animator->getFloat("winType"), 0.5f) << "not chosen before 1.5 s";
        run(0.2f);
        EXPECT_FLOAT_EQ(animator->getFloat("winType"), c.winType);
        scene().destroyImmediate(p.sceneObject());
    }
}

TEST_F(PlayerFinishTest, DeathFreesTheCameraRollsItAndDropsIt) {
    Player& p = addFinishPlayer();
    frames(1);
    rig->follow = engine::Ref<engine::Node>(p.node());
    rig->lookAt = engine::Ref<engine::Node>(p.node());
    // A known start pose makes the result readable: the height falls from 3 to 2, the roll goes to
    // 75 degrees and the pitch of 10 stays.
    rig->node().setPosition({0, 3, -6});
    rig->node().setLocalEulerAngles({10, 0, 0});
    p.SetState(State::Dead);
    EXPECT_FALSE(rig->follow);
    EXPECT_FALSE(rig->lookAt);
    run(1.1f);
    EXPECT_NEAR(rig->node().position().y, 2.0f, 1e-3f);
    const engine::Vec3 angles = rig->node().localEulerAngles();
    EXPECT_NEAR(angles.x, 10.0f, 1e-2f);
    EXPECT_NEAR(angles.z, 75.0f, 1e-2f);
}

TEST_F(PlayerFinishTest, AGoodsSaleRunsFromTheWallToTheWin) {
    engine::SceneObject& area = addFinishArea();
    Player& p = addFinishPlayer();
    GameUI& hud = addHud();
    engine::SceneObject& levelText = scene().createObject("LevelText", hud.node().parent());
    hud.LevelText = engine::Ref<engine::Text>(levelText.addComponent<engine::Text>());
    engine::SceneObject& effect = scene().createObject("Level Succeed");
    effect.setActive(false);
    controller->LevelSucceedEffectTemplate = engine::Ref<engine::SceneObject>(effect);
    BarterGoods& goods = giveAuctionGoods(p, 3, 150.0f);
    // Starting from a non-zero count shows that the sale adds to the run's gold rather than
    // replacing it: 4 + 150 = 154.
    DataManager::levelWaitToGainGold = 4;  // the dollars of the run
    frames(1);
    // Switched on by hand so that finding it off after the wall proves the finish hid it.
    bar->node().parent()->sceneObject().setActive(true);
    rig->follow = engine::Ref<engine::Node>(p.node());

    // The wall.
    engine::SceneObject& wall = addBox("Wall", 0, {0, 1, 0}, {8, 3, 1}, true);
    // The trigger box spans z from -0.5 to 0.5 around the runner at the origin, so they overlap
    // without any running. Two physics steps give the contact time to be reported.
    steps(2);
    ASSERT_EQ(p.m_state, State::Gliding);
    scene().destroyImmediate(wall);
    EXPECT_TRUE(p.IsSheildTouch());
    EXPECT_FALSE(bar->node().parent()->sceneObject().activeSelf());
    EXPECT_FALSE(rig->follow);
    // The animator may already have used the trigger to change state, so either sign counts. The
    // checks for "down" follow the same rule.
    EXPECT_TRUE(hammerOf(area)->getTrigger("up") || hammerOf(area)->isInState("up"));
    const engine::Vec3 runnerAt = p.node().position();

    // The walk, at the runner's speed; only the model walks.
    const float walk = glm::distance(p.ModelTf()->position(), kPlayerPos) / p.speed;
    // From near the origin to (2, 0, 4) is about 4.47 units, which at speed 8 takes about 0.56 s.
    // The tolerance of 0.05 s is three frames.
    const float walked = runUntil([&] { return p.m_state == State::Idle; }, 5.0f);
    EXPECT_NEAR(walked, walk, 0.05f);
    EXPECT_NEAR(hud.LevelText->color().w, 0.0f, 1e-4f);
    expectNear(p.ModelTf()->position(), kPlayerPos, 0.05f);
    // The root has to stay at the wall while the model walks away from it.
    expectNear(p.node().position(), runnerAt);

    // The flight of goods of level 3: 1.2 s, turned onto its back with its own turn.
    EXPECT_EQ(goods.node().parent()->sceneObject().name(), "GoodsPos");
    auto* spinner = area.node().find("showStand")->sceneObject().getComponent<engine::Spinner>();
    EXPECT_NEAR(runUntil([&] { return spinner->speed != 0.0f; }, 5.0f), 1.2f, 0.05f);
    EXPECT_FLOAT_EQ(spinner->speed, -30.0f);
    expectNear(goods.node().position(), kGoodsPos + engine::Vec3(0, 0.3f, 0), 1e-3f);
    // 270 about x lays the goods on their back, and 30 about y is the level 3 entry of the angle
    // offsets.
    expectNear(goods.node().localEulerAngles(), engine::Vec3(270, 30, 0), 1e-2f);
    run(3.05f);
    EXPECT_NEAR(area.node().find("showStand")->position().y, kShowStandPos.y + 0.36f, 1e-3f);

    // Two bids 2.5 s apart and 2.5 s to the close: the price comes 5 s after the flight.
    run(5.0f - 3.05f);
    const struct {
        float at;
        const char* text;
        engine::Vec3 pos;
    } tips[] = {
        {1.0f, "3...", {540, 1260, 0}},
        {2.0f, "2...", {540, 1160, 0}},
        {3.0f, "1...", {540, 1060, 0}},
        {4.5f, "Done!", {540, 960, 0}},
    };
    // Tip times count from the end of the auction, and each is checked 0.05 s late to allow for
    // frame rounding. Only the difference is run each time: 1.05, 1.0, 1.0 and then 1.5 s.
    float elapsed = 0.0f;
    for (const auto& tip : tips) {
        SCOPED_TRACE(tip.text);
        run(tip.at + 0.05f - elapsed);
        elapsed = tip.at + 0.05f;
        EXPECT_EQ(lastTipText(), tip.text);
        expectNear(lastTipPosition(), tip.pos, 0.5f);
    }
    EXPECT_TRUE(hammerOf(area)->isInState("down") || hammerOf(area)->getTrigger("down"));
    EXPECT_EQ(DataManager::levelWaitToGainGold, 4) << "no gold before the hammer's effect";
    run(1.0f);
    EXPECT_TRUE(effect.activeSelf());
    expectNear(effect.node().localScale(), {0.5f, 0.5f, 0.5f});
    EXPECT_EQ(DataManager::levelWaitToGainGold, 154);
    // Gold and effect come before the win: the runner is still Idle here, about 5.55 s after the
    // auction closed, and wins within the next half second.
    EXPECT_EQ(p.m_state, State::Idle);
    run(0.5f);
    EXPECT_EQ(p.m_state, State::Win);
}

TEST_F(PlayerFinishTest, EachGoodsLevelFliesForItsOwnTime) {
    const struct {
        int id;
        float seconds;
    } cases[] = {{2, 1.2f}, {3, 1.2f}, {5, 1.5f}, {8, 1.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        engine::SceneObject& area = addFinishArea();
        Player& p = addFinishPlayer();
        BarterGoods& g = giveAuctionGoods(p, c.id, 150.0f);
        frames(1);
        p.SetState(State::Gliding);
        runUntil([&] { return p.m_state == State::Idle; }, 5.0f);
        auto* spinner =
            area.node().find("showStand")->sceneObject().getComponent<engine::Spinner>();
        const float flew = runUntil([&] { return spinner->speed != 0.0f; }, 5.0f);
        EXPECT_NEAR(flew, c.seconds, 0.05f);
        // The same value as offset index id - 1, so level 8 lands 0.8 above the goods position.
        const float height = 0.1f * static_cast<float>(c.id);
        expectNear(g.node().position(), kGoodsPos + engine::Vec3(0, height, 0), 1e-3f);
        // Runner and area are both removed and flushed before the next case, so that only one
        // object tagged "Finish" exists when the next walk starts.
        scene().destroyImmediate(p.sceneObject());
        scene().destroyImmediate(area);
        scene().flushDestroyed();
    }
}

TEST_F(PlayerFinishTest, AFigureIsFlownByItsHandleAndNotTurned) {
    addFinishArea();
    Player& p = addFinishPlayer();
    BarterGoods& figure = giveAuctionGoods(p, 1, 150.0f);
    engine::SceneObject& handle = scene().createObject("Sphere (1)", p.holdGoodsHand.get());
    figure.sceneObject().addComponent<Ragdoll>().handPoint =
        engine::Ref<engine::Node>(handle.node());
    frames(1);
    const engine::Quat turn = figure.node().localRotation();
    p.SetState(State::Gliding);
    runUntil([&] { return p.m_state == State::Idle; }, 5.0f);
    // The handle, not the figure's own node, is moved under the goods position, so the landing is
    // measured at the handle.
    EXPECT_EQ(handle.node().parent()->sceneObject().name(), "GoodsPos");
    run(1.4f);
    EXPECT_GT(glm::distance(handle.node().position(), kGoodsPos + engine::Vec3(0, 0.1f, 0)), 1e-3f)
        << "still in flight before 1.5 s";
    run(0.15f);
    expectNear(handle.node().position(), kGoodsPos + engine::Vec3(0, 0.1f, 0), 1e-3f);
    // A quaternion and its negative describe the same rotation, hence the absolute value: a dot
    // product of 1 or -1 both mean unturned.
    EXPECT_NEAR(std::abs(glm::dot(figure.node().localRotation(), turn)), 1.0f, 1e-5f);
}

TEST_F(PlayerFinishTest, EmptyHandsAtTheStandEndTheLevelWithTheRunsOwnGold) {
    engine::SceneObject& area = addFinishArea();
    Player& p = addFinishPlayer();
    addHud();
    DataManager::levelWaitToGainGold = 3;
    frames(1);
    p.SetState(State::Gliding);
    runUntil([&] { return p.m_state == State::Idle; }, 5.0f);
    // With nothing to sell there are no bids and no count of three: "Done!" is up after about 1 s
    // and the win follows within another second.
    run(1.05f);
    EXPECT_EQ(lastTipText(), "Done!");
    EXPECT_TRUE(hammerOf(area)->isInState("down") || hammerOf(area)->getTrigger("down"));
    run(1.0f);
    EXPECT_EQ(p.m_state, State::Win);
    EXPECT_EQ(DataManager::levelWaitToGainGold, 3);
}

TEST_F(PlayerFinishTest, ASecondWallChangesNothing) {
    engine::SceneObject& area = addFinishArea();
    Player& p = addFinishPlayer();
    frames(1);
    p.SetState(State::Gliding);
    // 0.2 s is well inside the walk of roughly 0.56 s, so the second request arrives while the
    // model is still moving.
    run(0.2f);
    const engine::Vec3 at = p.ModelTf()->position();
    // Cleared by hand so that a repeated entry would be visible as a newly set trigger.
    hammerOf(area)->resetTrigger("up");
    p.SetState(State::Gliding);
    EXPECT_FALSE(hammerOf(area)->getTrigger("up"));
    frames(1);
    EXPECT_GT(glm::distance(p.ModelTf()->position(), at), 0.0f) << "the one walk goes on";
}

TEST_F(PlayerFinishTest, TheCameraEasesTowardTheStandThenTowardTheWinner) {
    engine::SceneObject& area = addFinishArea();
    Player& p = addFinishPlayer();
    giveAuctionGoods(p, 3, 150.0f);  // the sale keeps the runner at the stand
    frames(1);
    engine::Node& n = rig->node();
    n.setPosition({0, 3, -6});
    n.setRotation(engine::Quat(1, 0, 0, 0));
    p.SetState(State::Gliding);
    // The easing is checked per physics step, so the test uses steps() and not frames(). One step
    // covers 5% of the way: the height goes from 3 towards 0.91 and reaches about 2.896.
    steps(1);
    const engine::Vec3 standGoal = kStandPos + engine::Vec3(1.147f, 0.91f, 0.015f);
    expectNear(n.position(), engine::Vec3(0, 3, -6) + (standGoal - engine::Vec3(0, 3, -6)) * 0.05f);
    // Each step leaves 95% of the distance, so after 400 steps practically nothing of the roughly
    // 11 units remains.
    for (int i = 0; i < 400; ++i)
        steps(1);
    expectNear(n.position(), standGoal, 1e-2f);
    expectNear(n.forward(), glm::normalize(kStandPos + engine::Vec3(0, 0.7f, 0) - standGoal),
               1e-2f);

    p.SetState(State::Win);
    // The winner has a goal of its own, further from the stand and higher. Only the approach is
    // checked: closer after one step, but by less than a tenth of the distance.
    const float before = glm::distance(n.position(), kStandPos + engine::Vec3(3.147f, 1.31f, 0));
    steps(1);
    const float after = glm::distance(n.position(), kStandPos + engine::Vec3(3.147f, 1.31f, 0));
    EXPECT_LT(after, before);
    EXPECT_GT(after, before * 0.9f) << "a small fraction per step";

    // Without the stand the camera stays where it is.
    scene().destroyImmediate(area);
    const engine::Vec3 at = n.position();
    steps(3);
    expectNear(n.position(), at);
}

// Needs no scene or runner, because the positions come from a static function of the screen size
// alone.
TEST(PlayerFinishLayout, TheCountDownSitsAboveTheScreenCentre) {
    // The odd size must give the same whole positions as the even one: half of 1081 counts as 540
    // and half of 1921 as 960. From that centre the tips sit 300, 200, 100 and 0 higher.
    const struct { int width, height; } screens[] = {{1080, 1920}, {1081, 1921}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.width);
        const auto at = Player::CountDownTipPositions(s.width, s.height);
        ASSERT_EQ(at.size(), 4u);
        EXPECT_EQ(at[0], engine::Vec2(540, 1260));
        EXPECT_EQ(at[1], engine::Vec2(540, 1160));
        EXPECT_EQ(at[2], engine::Vec2(540, 1060));
        EXPECT_EQ(at[3], engine::Vec2(540, 960));
    }
}

}  // namespace
