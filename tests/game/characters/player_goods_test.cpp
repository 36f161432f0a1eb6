// The goods in hand: what counts as held, what is better, taking an item from a doorway or
// from the road, the tip that tells the change of value, and the drop key.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/key.h"
#include "engine/input/scripted_input_source.h"
#include "game/props/ragdoll.h"
#include "tests/game/characters/player_fixture.h"

using namespace game;

namespace {

using player_testing::expectNear;
using player_testing::PlayerTest;

TEST_F(PlayerTest, TheGoodsInHandAreTheFirstActiveItemBelowTheHandElseAHeldFigure) {
    Player& p = addPlayer();
    frames(1);
    EXPECT_EQ(p.GetBarterGoodsInHand(), nullptr);

    // The figure has no parent and gets a Ragdoll, and the next check runs in the same frame as
    // the pick-up, so it must count as held at once, without lying below the hand.
    BarterGoods& figure = addGoods(1, 10, nullptr, {0, 1, 5});
    figure.sceneObject().addComponent<Ragdoll>();
    p.PickUpBarterGoods(figure.node());
    EXPECT_EQ(p.GetBarterGoodsInHand(), &figure) << "a figure is held outside the hand";

    // From here two items qualify. Hiding the one in the hand must bring the figure back as the
    // answer, so the search has to go on past an inactive item instead of ending with nothing.
    BarterGoods& inHand = giveGoods(p, 3, 80);
    EXPECT_EQ(p.GetBarterGoodsInHand(), &inHand) << "the hand comes first";
    inHand.sceneObject().setActive(false);
    EXPECT_EQ(p.GetBarterGoodsInHand(), &figure) << "an inactive item is not held";
    // destroy() leaves the object in place until the frame ends, and no frame runs before the
    // check, so an item marked for destruction must already be passed over.
    scene().destroy(figure.sceneObject());
    EXPECT_EQ(p.GetBarterGoodsInHand(), nullptr) << "a destroyed item counts as nothing";
}

TEST_F(PlayerTest, BetterMeansEmptyHandsOrAHigherLevel) {
    const struct {
        int held;  // 0: empty hands
        int offered;
        bool better;
    } cases[] = {{0, 1, true}, {0, 6, true}, {3, 4, true}, {3, 3, false}, {3, 2, false}};
    // The comparison is strict: 3 against 3 is not better. Each case has a runner of its own,
    // removed at once at the end, so goods given in one case cannot count as held in the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " against " << c.offered);
        Player& p = addPlayer();
        if (c.held)
            giveGoods(p, c.held, 10);
        EXPECT_EQ(p.IsBetterThanGoodsInHand(c.offered), c.better);
        scene().destroyImmediate(p.sceneObject());
    }
}

TEST_F(PlayerTest, TakingAShownItemMovesItIntoTheHandAndReplacesTheOldOne) {
    Player& p = addPlayer();
    frames(1);
    // A Ref reads as empty once its object is destroyed, so the old item can still be tested after
    // it is gone, where a plain reference would dangle.
    engine::Ref<BarterGoods> old(giveGoods(p, 2, 30));
    // A doorway's holder, scaled as a door scales it, with the item in it.
    engine::SceneObject& holder = scene().createObject("holder");
    holder.node().setPosition({-2, 1.5f, 10});
    holder.node().setLocalScale(engine::Vec3(2.0f));
    BarterGoods& item = addGoods(3, 80, &holder.node(), {-2, 1.5f, 10});
    item.node().setLocalScale(engine::Vec3(0.5f));
    item.node().setLocalEulerAngles({0, 90, 0});

    p.PickUpBarterGoods(item.node());
    EXPECT_EQ(item.node().parent(), p.holdGoodsHand.get());
    EXPECT_NEAR(blendOf(p), 0.6f, 1e-6f) << "the carrying pose of level 3";
    ASSERT_TRUE(old);
    EXPECT_FALSE(old->isDestroying()) << "the old item stays until the next frame";

    frames(1);
    EXPECT_FALSE(old) << "and is gone after it";
    // The item is a child of the hand from the call on, but it needs time to settle there; its
    // pose is checked after 0.3 s more.
    run(0.3f);
    expectNear(item.node().localPosition(), {0, 0, 0});
    EXPECT_LT(engine::angleBetween(item.node().localRotation(), engine::Quat(1, 0, 0, 0)), 0.01f);
    // World scale 1 (0.5 under a holder of 2) over the holder's local y scale.
    expectNear(item.node().localScale(), engine::Vec3(0.5f));
    EXPECT_EQ(p.GetBarterGoodsInHand(), &item);
}

TEST_F(PlayerTest, ALooseItemJoinsTheHandOnTheNextFrameAndKeepsItsScale) {
    Player& p = addPlayer();
    frames(1);
    BarterGoods& item = addGoods(2, 30, nullptr, {0.5f, 0.2f, 3});
    item.node().setLocalScale(engine::Vec3(0.45f));
    // An item without a parent takes another path than one from a holder: the call leaves it
    // unparented, and the hand becomes its parent in the following frame. Code that looks below
    // the hand right after the call will not find it yet.
    p.PickUpBarterGoods(item.node());
    EXPECT_EQ(item.node().parent(), nullptr);
    frames(1);
    EXPECT_EQ(item.node().parent(), p.holdGoodsHand.get());
    run(0.3f);
    expectNear(item.node().localPosition(), {0, 0, 0});
    expectNear(item.node().lossyScale(), engine::Vec3(0.45f));
}

TEST_F(PlayerTest, APickUpSpinsModel2OnceAboutItsUpAxis) {
    Player& p = addPlayer();
    frames(1);
    engine::Node* model2 = p.ModelTf()->find("model1/model2");
    p.PickUpBarterGoods(addGoods(1, 10, nullptr, {0, 1, 2}).node());
    run(0.2f);
    // A full turn ends at the rotation it began with, so the final check alone could not tell it
    // from no turn at all. This check in mid-turn is what proves that the model spins.
    EXPECT_GT(engine::angleBetween(model2->localRotation(), engine::Quat(1, 0, 0, 0)), 60.0f)
        << "half way round";
    run(0.3f);
    EXPECT_LT(engine::angleBetween(model2->localRotation(), engine::Quat(1, 0, 0, 0)), 0.01f);
}

TEST_F(PlayerTest, ThePickUpTipShowsTheChangeOfValue) {
    const struct {
        float oldPrice;  // < 0: empty hands
        float newPrice;
        const char* text;
        bool gain;
    } cases[] = {
        {-1, 150, "+150$", true},  // empty hands: the whole price
        {30, 30, "+0$", true},     // the same price is no loss
        {100, 80, "-20$", false},  // cheaper
        {10, 12.5f, "+2.5$", true},
    };
    addHud();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Player& p = addPlayer();
        frames(1);
        // A negative old price gives no goods, so the whole new price is the gain. Otherwise the
        // text is new minus old: 12.5 - 10 gives +2.5$, 80 - 100 gives -20$.
        if (c.oldPrice >= 0)
            giveGoods(p, 2, c.oldPrice);
        p.PickUpBarterGoods(addGoods(3, c.newPrice, nullptr, {0, 1, 2}).node());
        EXPECT_EQ(lastTipText(), c.text);
        const engine::Color expected = c.gain ? kPriceless : kCheap;
        EXPECT_EQ(lastTipColor(), expected);
        scene().destroyImmediate(p.sceneObject());
    }
}

// Whichever of the runner and the level updates first, a dropped item's door rises again on the
// frame after the drop, not in it.
class DropKeyTest : public PlayerTest {
  protected:
    void dropAndWatchTheDoor(bool runnerFirst) {
        // The order of creation sets the order of update, so the runner is made either before or
        // after the level.
        Player* runner = runnerFirst ? &addPlayer() : nullptr;
        Level& level = addLevel(2);
        Player& p = runner ? *runner : addPlayer();
        auto& script = input().addSource(std::make_unique<engine::ScriptedInputSource>());
        frames(2);
        ASSERT_EQ(activeDoors(level), std::vector<int>{0});
        // The runner passes door 0: it goes, and door 1 rises.
        level.sceneObject().getComponentsInChildren<Door>(true)[0]->sceneObject().setActive(false);
        frames(1);
        ASSERT_EQ(activeDoors(level), std::vector<int>{1});
        engine::Ref<BarterGoods> goods(giveGoods(p, 2, 30));

        // The tap is set for the frame that the following frames(1) runs. Within that one frame
        // the goods are destroyed, the carrying pose falls to 0 and the doors are hidden; the door
        // comes back one frame later.
        script.tapKey(engine.time().frameCount() + 1, engine::Key::A);
        frames(1);
        EXPECT_FALSE(goods);
        EXPECT_EQ(p.GetBarterGoodsInHand(), nullptr);
        EXPECT_FLOAT_EQ(blendOf(p), 0.0f);
        EXPECT_TRUE(activeDoors(level).empty()) << "every door is hidden";
        frames(1);
        EXPECT_EQ(activeDoors(level), std::vector<int>{1}) << "the same door rises again";
    }
};

TEST_F(DropKeyTest, DestroysTheGoodsAndOffersTheDoorAgainWhenTheLevelUpdatesFirst) {
    dropAndWatchTheDoor(false);
}

TEST_F(DropKeyTest, DestroysTheGoodsAndOffersTheDoorAgainWhenTheRunnerUpdatesFirst) {
    dropAndWatchTheDoor(true);
}

TEST_F(PlayerTest, TheDropKeyWithEmptyHandsDoesNothing) {
    Level& level = addLevel(2);
    addPlayer();
    auto& script = input().addSource(std::make_unique<engine::ScriptedInputSource>());
    frames(2);
    script.tapKey(engine.time().frameCount() + 1, engine::Key::A);
    // The second frame covers the step that follows a real drop, where the door rises again one
    // frame after the key.
    frames(2);
    EXPECT_EQ(activeDoors(level), std::vector<int>{0}) << "no door was hidden or stepped back";
}

}  // namespace
