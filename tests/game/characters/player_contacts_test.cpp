// The runner's contacts with the course: dollars, doorways, obstacles, the camera, thorns with
// the throw of the goods, and running into thrown goods.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/kits/event_log.h"
#include "engine/physics/sphere_collider.h"
#include "game/course/doorway_info.h"
#include "game/course/level.h"
#include "game/flow/data_manager.h"
#include "game/props/ragdoll.h"
#include "game/props/thorn.h"
#include "tests/engine/assets/temp_dir.h"
#include "tests/game/characters/player_fixture.h"
#include "tests/game/course/event_lines.h"

using namespace game;

namespace {

using player_testing::expectNear;
using player_testing::PlayerTest;
using State = Actor::State;

// Adds builders for the things a runner can touch: dollars, thorn patches and two-sided doors. The
// tests place them on or ahead of the model and step the physics, so the contacts arrive through
// the collision callbacks and not through direct calls. The level counters are static and outlive
// each scene, so they are reset before and after every test.
class PlayerContactTest : public PlayerTest {
  protected:
    PlayerContactTest() { DataManager::ResetLevelCounters(); }
    ~PlayerContactTest() override { DataManager::ResetLevelCounters(); }

    /// A dollar at the model's middle, `z` metres along the road.
    engine::SceneObject& addDollar(float z) {
        engine::SceneObject& o = scene().createObject("Dollar");
        o.setTag("Dollar");
        o.node().setPosition({0, 1, z});
        // A trigger reports the contact without blocking the runner.
        o.addComponent<engine::SphereCollider>().setIsTrigger(true);
        return o;
    }

    /// A thorn patch across the road at `z` with two spikes.
    Thorn& addThorns(float z) {
        // The patch is 1 m deep, so one centred at z 0.2 spans -0.3 to 0.7 and already overlaps a
        // runner at the origin. The first step then makes the contact.
        engine::SceneObject& o = addBox("Thorn", 0, {0, 0.25f, z}, {8, 0.5f, 1}, true);
        scene().createObject("spike", &o.node()).node().setLocalPosition({-1, 0, 0});
        scene().createObject("spike", &o.node()).node().setLocalPosition({1, 0, 0});
        return o.addComponent<Thorn>();
    }

    /// A door standing on the road at `z`: doorways "doorwayLeft" (x -2) and "doorwayRight"
    /// (x 2), each with a trigger tagged "Doorway" and a goods item in its holder.
    Door& addDoor(float z, int leftLevel, int rightLevel) {
        engine::Scene::ConstructionScope scope(scene());
        engine::SceneObject& root = scene().createObject("Door");
        root.node().setPosition({0, 0, z});
        Door& door = root.addComponent<Door>();
        const struct {
            const char* name;
            float x;
            int level;
        } sides[] = {{"doorwayLeft", -2, leftLevel}, {"doorwayRight", 2, rightLevel}};
        for (const auto& side : sides) {
            engine::SceneObject& doorway = scene().createObject(side.name, &root.node());
            doorway.setTag("Doorway");
            doorway.node().setLocalPosition({side.x, 1.5f, 0});
            auto& box = doorway.addComponent<engine::BoxCollider>();
            box.setIsTrigger(true);
            // Centred at x -2 and 2, the boxes cover -3.8 to -0.2 and 0.2 to 3.8. They never
            // overlap, so a model in the middle of one side touches just that doorway.
            box.setSize({3.6f, 3, 0.4f});
            engine::SceneObject& holder = scene().createObject("holder", &root.node());
            holder.node().setLocalPosition({side.x, 1.5f, 0});
            BarterGoods& item = addGoods(side.level, 10.0f * side.level, &holder.node());
            item.node().setLocalPosition({0, 0, 0});
            // Pushed in the order of the table above: index 0 is the left doorway and index 1 the
            // right. The tests rely on this when they look up a side.
            door.doorwayInfos.push_back({engine::Ref<engine::Node>(doorway.node()),
                                         engine::Ref<engine::Node>(item.node()),
                                         {}});
        }
        return door;
    }
    /// Doors hide themselves before their first frame; this one stands up again.
    static void raise(Door& door) { door.sceneObject().setActive(true); }

    // A used doorway is recognised by its disabled collider, because its object and the door
    // itself may still be active at that moment.
    static bool doorwayOn(const Door& door, std::size_t k) {
        return door.doorwayInfos[k]
            .transform->sceneObject()
            .getComponent<engine::Collider>()
            ->enabled();
    }
};

TEST_F(PlayerContactTest, EachDollarPaysOneAndGoesButNotAfterTheWin) {
    const struct {
        const char* name;
        bool win;
        int paid;
    } cases[] = {{"running", false, 1}, {"after the win", true, 0}};
    addHud();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter adds up over the level, so it is cleared for each case and not only once per
        // test.
        DataManager::ResetLevelCounters();
        Player& p = addPlayer();
        steps(1);
        if (c.win)
            p.SetState(State::Win);
        // The reference turns empty when the dollar is destroyed, which lets the checks below tell
        // a collected dollar from one left lying.
        engine::Ref<engine::SceneObject> dollar(addDollar(0));
        steps(2);
        EXPECT_EQ(DataManager::levelWaitToGainGold, c.paid);
        EXPECT_EQ(!dollar, c.paid == 1) << "a paid dollar is gone";
        if (c.paid) {
            EXPECT_EQ(lastTipText(), "+1$");
            EXPECT_EQ(lastTipColor(), kPriceless);
        }
        scene().destroyImmediate(p.sceneObject());
        if (dollar)
            scene().destroyImmediate(*dollar);
    }
}

TEST_F(PlayerContactTest, ADoorwayHandsOverItsItemAndTheDoorGoesOnTheNextFrame) {
    Door& door = addDoor(3, 2, 3);
    Player& p = addPlayer();
    // This step lets the door do its own hiding first. Raising it any earlier would be undone.
    steps(1);
    raise(door);
    engine::Node* rightItem = door.doorwayInfos[1].showItem.get();
    startRun(p);
    // Only the model is shifted; the runner's node stays on the middle of the road. An offset of
    // -2 lines the model up with the centre of the left doorway.
    p.ModelTf()->setLocalPosition({-2, 0, 0});
    // 8 m/s: the model reaches the doorway within a few steps.
    for (int i = 0; i < 30 && doorwayOn(door, 0); ++i)
        steps(1);
    ASSERT_FALSE(doorwayOn(door, 0)) << "the runner reached the left doorway";
    EXPECT_FALSE(doorwayOn(door, 1)) << "both doorways are off";
    ASSERT_NE(p.GetBarterGoodsInHand(), nullptr);
    EXPECT_EQ(p.GetBarterGoodsInHand()->goodsCfg.id, 2);
    EXPECT_EQ(rightItem->parent()->sceneObject().name(), "holder") << "the other item stays";
    // The loop ended on the very step of the contact, so this sees the door before the following
    // frame hides it.
    EXPECT_TRUE(door.sceneObject().activeSelf()) << "the door stands until the next frame";
    steps(1);
    EXPECT_FALSE(door.sceneObject().activeSelf());
}

TEST_F(PlayerContactTest, ADoorwayNamesItsDoorByItsPlaceAmongTheLevelsDoors) {
    const testing_files::TempDir scratch{"hr_doorway_index"};
    const std::filesystem::path events = scratch.path() / "events.jsonl";
    // The log is added before the run so that the doorway event is written to the scratch file,
    // which the end of the test reads back.
    engine.addSystem(std::make_unique<engine::EventLog>(engine, events));
    // In scene order: a door still hidden inside a group, the door run through, one further on.
    // The hidden one counts, the later one must not, and nor must the loose door outside.
    engine::SceneObject& course = scene().createObject("Level");
    course.addComponent<Level>();
    engine::SceneObject& group = scene().createObject("group", &course.node());
    addDoor(40, 1, 2).node().setParent(&group.node());
    Door& door = addDoor(3, 2, 3);
    door.node().setParent(&course.node());
    addDoor(60, 1, 2).node().setParent(&course.node());
    addDoor(80, 1, 2);
    Player& p = addPlayer();
    steps(1);
    // Only this door is raised; the others stay hidden, so no other doorway can add a row.
    raise(door);
    startRun(p);
    p.ModelTf()->setLocalPosition({-2, 0, 0});
    for (int i = 0; i < 30 && doorwayOn(door, 0); ++i)
        steps(1);
    ASSERT_FALSE(doorwayOn(door, 0)) << "the runner reached the left doorway";
    const std::vector<nlohmann::json> rows = course_testing::eventsOfType(events, "doorway");
    ASSERT_EQ(rows.size(), 1u);
    // Counting from 0 in scene order, the door hidden in the group is 0 and the one run through is
    // 1.
    EXPECT_EQ(rows[0]["door"], 1);
}

TEST_F(PlayerContactTest, AnObstacleContactPushesTheModelOutSideways) {
    Player& p = addPlayer();
    steps(1);
    startRun(p);
    // The model starts 0.3 m up so that the reset of its height can be seen. From 0, the y check
    // below would pass even if nothing had cleared it.
    p.ModelTf()->setLocalPosition({0, 0.3f, 0});
    // The obstacle's face is 0.2 m right of the model: 0.1 m into the capsule.
    addBox("Obstacle", 9, {0.7f, 1, 0.5f}, {1, 2, 4});
    steps(1);
    // The capsule reaches 0.3 m to the side and the face is at 0.2 m, so the model must move 0.1 m
    // to the left.
    EXPECT_NEAR(p.ModelTf()->localPosition().x, -0.1f, 0.02f);
    EXPECT_FLOAT_EQ(p.ModelTf()->localPosition().y, 0.0f) << "only the sideways offset is kept";
    EXPECT_FLOAT_EQ(p.ModelTf()->localPosition().z, 0.0f);
}

TEST_F(PlayerContactTest, AnObstacleThatStaysKeepsPushingAlsoAfterTheWin) {
    Player& p = addPlayer();
    steps(1);
    // Its face is 0.32 m right of the model: inside the model's trigger, clear of the capsule.
    engine::SceneObject& obstacle = addBox("Obstacle", 9, {1.32f, 1, 0}, {2, 2, 4});
    steps(1);
    EXPECT_FLOAT_EQ(p.ModelTf()->localPosition().x, 0.0f) << "nothing to push out yet";
    p.SetState(State::Win);
    // The obstacle was already inside the trigger, so this is a continuing contact, not a new one.
    // The box is 2 m wide, which puts its face at 1.1 - 1 = 0.1 m, and the 0.3 m capsule has to
    // move 0.2 m.
    obstacle.node().setPosition({1.1f, 1, 0});  // now 0.2 m into the capsule
    steps(2);
    EXPECT_NEAR(p.ModelTf()->localPosition().x, -0.2f, 0.02f);
}

TEST_F(PlayerContactTest, TheCameraHidesTheModelAndTheWinShowsItAgain) {
    Player& p = addPlayer();
    steps(1);
    addBox("MainCamera", 0, {0, 1, 0}, {1, 1, 1}, true);
    steps(1);
    EXPECT_FALSE(p.ModelTf()->sceneObject().activeSelf());
    // The camera box still overlaps the model here and no step runs before the check, so it is the
    // state change itself that shows the model.
    p.SetState(State::Win);
    EXPECT_TRUE(p.ModelTf()->sceneObject().activeSelf());
}

// A thorn contact does several things in one step: it stuns the runner, switches the patch's
// collider off and throws the held goods ahead at a drawn angle. Each case uses a fresh runner,
// item and patch.
TEST_F(PlayerContactTest, ThornsThrowTheGoodsAheadStunTheRunnerAndHideThePatch) {
    const struct {
        int angle;  // the drawn yaw off the runner's heading, degrees
    } cases[] = {{-45}, {0}, {44}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        Player& p = addPlayer();
        steps(1);
        startRun(p);
        engine::Ref<BarterGoods> goods(giveGoods(p, 3, 80));
        // A child is added because the temporary layer has to reach the whole hierarchy of the
        // goods, not only their root.
        scene().createObject("part", &goods->node());
        Thorn& thorns = addThorns(0.2f);
        // The draw is queued right before the contact, so the throw takes this value as its angle.
        engine.random().queueInts({c.angle});
        steps(1);

        EXPECT_EQ(p.m_state, State::Behit);
        EXPECT_FALSE(thorns.sceneObject().getComponent<engine::Collider>()->enabled());
        EXPECT_EQ(p.GetBarterGoodsInHand(), nullptr);
        EXPECT_FLOAT_EQ(blendOf(p), 0.0f);
        ASSERT_TRUE(goods);
        EXPECT_EQ(goods->node().parent(), nullptr);
        auto* body = goods->sceneObject().getComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        // A kinematic body would not be carried along by its velocity, so the goods must become
        // dynamic to fly.
        EXPECT_FALSE(body->isKinematic());
        EXPECT_EQ(body->collisionDetectionMode(),
                  engine::CollisionDetectionMode::ContinuousSpeculative);
        const float a = glm::radians(static_cast<float>(c.angle));
        const engine::Vec3 v = body->velocity();
        // The speed of 12 is split by the yaw. For -45 degrees, x is 12 x sin(-45) = -8.49 and z
        // is 8.49; for 0, all of it goes into z.
        EXPECT_NEAR(v.x, 12.0f * std::sin(a), 0.05f) << "8 m/s x 1.5";
        EXPECT_NEAR(v.z, 12.0f * std::cos(a), 0.05f);
        const int noCollision = engine.layers().nameToLayer("NoCollison");
        EXPECT_EQ(goods->sceneObject().layer(), noCollision);
        EXPECT_EQ(goods->node().child(0)->sceneObject().layer(), noCollision);

        // A quarter of a second is 15 frames, just past the 0.2 s after which the layer is put
        // back.
        run(0.25f);
        EXPECT_EQ(goods->sceneObject().layer(), 0) << "back on Default after 0.2 s";
        EXPECT_EQ(goods->node().child(0)->sceneObject().layer(), 0);
        scene().destroyImmediate(p.sceneObject());
        // The thrown goods no longer hang under the runner, so destroying the runner leaves them
        // behind. Left alone, they could touch the next case's runner.
        if (goods)
            scene().destroyImmediate(goods->sceneObject());
        scene().destroyImmediate(thorns.sceneObject());
    }
}

TEST_F(PlayerContactTest, ThornsWithEmptyHandsStillStunAndHideThePatch) {
    Player& p = addPlayer();
    steps(1);
    startRun(p);
    Thorn& thorns = addThorns(0.2f);
    // No angle is queued, because with empty hands there is nothing to throw. The stun and the
    // spent patch must not depend on holding an item.
    steps(1);
    EXPECT_EQ(p.m_state, State::Behit);
    EXPECT_FALSE(thorns.sceneObject().getComponent<engine::Collider>()->enabled());
}

TEST_F(PlayerContactTest, TheThrowOffersTheCurrentDoorAgainOnTheNextFrame) {
    Level& level = addLevel(2);
    Player& p = addPlayer();
    // Two frames let the level start up and raise its first door, which the assertion below needs.
    frames(2);
    ASSERT_EQ(activeDoors(level), std::vector<int>{0});
    startRun(p);
    giveGoods(p, 2, 30);
    // Placed relative to the runner's current position and not at a fixed z, so the patch overlaps
    // it wherever it stands.
    addThorns(p.node().position().z + 0.2f);
    steps(1);
    EXPECT_EQ(activeDoors(level), std::vector<int>{0}) << "nothing hidden in the contact";
    frames(1);
    // The contact only requests the change. The next frame hides the door, and the one after
    // raises the same door again, so the runner gets another chance at an item.
    EXPECT_TRUE(activeDoors(level).empty());
    frames(1);
    EXPECT_EQ(activeDoors(level), std::vector<int>{0}) << "door 0 rises again";
}

TEST_F(PlayerContactTest, AThrownFigureLeavesByItsHeavyHandleTwiceAsFast) {
    Player& p = addPlayer();
    steps(1);
    startRun(p);
    BarterGoods& figure = addGoods(1, 10, nullptr, {0, 1, 3});
    engine::SceneObject& handle = scene().createObject("Sphere (1)", &figure.node());
    handle.addComponent<engine::Rigidbody>().setIsKinematic(true);
    Ragdoll& ragdoll = figure.sceneObject().addComponent<Ragdoll>();
    ragdoll.handPoint = engine::Ref<engine::Node>(handle.node());
    ragdoll.isCanPickUp = true;
    p.PickUpBarterGoods(figure.node());
    // For a figure it is the handle that moves to the hand, next to holdGoodsHand. The throw
    // therefore has to release the handle and act on its body.
    ASSERT_EQ(handle.node().parent(), p.holdGoodsHand->parent());

    addThorns(0.2f);
    engine.random().queueInts({0});
    steps(1);
    EXPECT_EQ(handle.node().parent(), nullptr);
    auto& body = *handle.getComponent<engine::Rigidbody>();
    EXPECT_FLOAT_EQ(body.mass(), 100.0f);
    EXPECT_FALSE(body.isKinematic());
    // The figure's factor is 3 where ordinary goods get 1.5, so it leaves at 24 m/s and not 12.
    // The queued angle of 0 puts the whole speed into z.
    EXPECT_NEAR(body.velocity().z, 24.0f, 0.05f) << "8 m/s x 3";
    // Cleared for a moment so that the figure cannot be caught again straight after it leaves the
    // hand.
    EXPECT_FALSE(ragdoll.isCanPickUp) << "not for the first 0.2 s";
    EXPECT_EQ(p.GetBarterGoodsInHand(), nullptr);
    run(0.25f);
    EXPECT_TRUE(ragdoll.isCanPickUp);
}

TEST_F(PlayerContactTest, ThrownGoodsOfLevelFiveStayWithTheCourse) {
    engine::SceneObject& course = scene().createObject("Course");
    Player& p = addPlayer();
    // The runner gets a parent here, so goods left with the course can be told from goods released
    // to the scene root.
    p.node().setParent(&course.node(), true);
    steps(1);
    startRun(p);
    engine::Ref<BarterGoods> goods(giveGoods(p, 5, 500));
    addThorns(0.2f);
    steps(1);
    EXPECT_EQ(goods->node().parent(), &course.node());
}

TEST_F(PlayerContactTest, RunningIntoThrownGoodsPicksThemUpOnlyWhileRunning) {
    const struct {
        const char* name;
        State state;
        bool picked;
    } cases[] = {{"running", State::Running, true},
                 {"hit", State::Behit, false},
                 {"idle", State::Idle, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = addPlayer();
        steps(1);
        if (c.state == State::Running)
            startRun(p);
        else
            p.SetState(c.state);
        // A loose item flying back at the model's middle.
        BarterGoods& item = addGoods(4, 200, nullptr, {0, 0.9f, 2});
        auto& box = item.sceneObject().addComponent<engine::BoxCollider>();
        box.setSize(engine::Vec3(0.4f));
        auto& body = item.sceneObject().addComponent<engine::Rigidbody>();
        // Without gravity the item keeps its height of 0.9 m. At 10 m/s it covers the 2 m to the
        // model within the 0.3 s run, even when the runner stands still.
        body.setUseGravity(false);
        body.setVelocity({0, 0, -10});
        engine::Ref<BarterGoods> ref(item);
        run(0.3f);
        ASSERT_TRUE(ref);
        EXPECT_EQ(p.GetBarterGoodsInHand() == ref.get(), c.picked);
        // A picked-up item turns kinematic so that it follows the hand; a missed one must stay
        // under physics.
        EXPECT_EQ(body.isKinematic(), c.picked);
        scene().destroyImmediate(p.sceneObject());  // with the item, when it was picked up
        if (ref)
            scene().destroyImmediate(ref->sceneObject());
    }
}

// The contact is made by a limb, while the goods and the Ragdoll sit on the figure above it, so
// the pick-up has to find its way up from the limb. It also needs a handle without a parent and
// isCanPickUp set.
TEST_F(PlayerContactTest, AFigureIsPickedUpByItsLimbsOnlyWhenFreeAndAllowed) {
    const struct {
        const char* name;
        bool handleHasParent;
        bool canPickUp;
        bool picked;
    } cases[] = {{"free and allowed", false, true, true},
                 {"handle still held", true, true, false},
                 {"not allowed", false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = addPlayer();
        steps(1);
        startRun(p);
        engine::SceneObject& figure = scene().createObject("Figure");
        figure.addComponent<BarterGoods>().goodsCfg = player_testing::goodsRecord(1, 10);
        Ragdoll& ragdoll = figure.addComponent<Ragdoll>();
        engine::SceneObject& handle = scene().createObject("Sphere (1)");
        if (c.handleHasParent)
            handle.node().setParent(&figure.node());
        ragdoll.handPoint = engine::Ref<engine::Node>(handle.node());
        ragdoll.isCanPickUp = c.canPickUp;
        // One of the figure's limbs, with its own kinematic-free body, on the layer "Enemy".
        engine::SceneObject& limb = scene().createObject("limb", &figure.node());
        limb.setLayer(10);
        limb.node().setPosition({0, 0.9f, 2});
        limb.addComponent<engine::BoxCollider>().setSize(engine::Vec3(0.4f));
        auto& body = limb.addComponent<engine::Rigidbody>();
        body.setUseGravity(false);
        body.setVelocity({0, 0, -10});
        run(0.3f);
        EXPECT_EQ(p.GetBarterGoodsInHand() == figure.getComponent<BarterGoods>(), c.picked);
        // Free and allowed, the flag goes from true to false. With the handle still held nothing
        // is picked up and it stays true, and in the last case it was false from the start.
        EXPECT_EQ(ragdoll.isCanPickUp, c.canPickUp && !c.picked) << "a pick-up clears it";
        // Taken before anything is destroyed, because the handle may go with the runner when
        // picked up or with the figure when it is its child. Only in the last case is it left to
        // remove by itself.
        engine::Ref<engine::SceneObject> handleRef(handle);
        scene().destroyImmediate(p.sceneObject());  // with the handle, when it was picked up
        scene().destroyImmediate(figure);
        if (handleRef)
            scene().destroyImmediate(*handleRef);
    }
}

}  // namespace
