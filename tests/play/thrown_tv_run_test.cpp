// The shipped old TV (goods level 5) knocked out of the hand by the thorns of the shipped layout
// 1: it must come down on the road and stay on it, and the runner must pick it up again by
// running into it, as with every other goods item.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigidbody.h"
#include "game/course/barter_goods.h"
#include "game/props/tv.h"
#include "tests/play/shipped_finger_run.h"

using namespace game;

namespace {

using State = Actor::State;

constexpr int kTvLevel = 5;
/// Height of the TV's origin over the road, in metres, below which the TV has come down onto it:
/// no part of the set is further than half a metre from the origin.
constexpr float kLyingHeight = 0.55f;

TEST(ThrownTvRun, TheThrownTvLiesOnTheRoadAndIsPickedUpAgain) {
    play::ShippedFingerRun run(1);
    run.session.frames(5);
    run.touch();
    ASSERT_EQ(run.player().m_state, State::Running);

    // The last door before the first thorn patch, once it stands, is raised again offering the
    // TV in both doorways.
    engine::Node* patch = run.firstThornPatch();
    ASSERT_NE(patch, nullptr);
    Door* door = run.lastDoorBefore(*patch);
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(run.takeFromDoor(*door, kTvLevel));

    // Into the thorns, which throw the TV straight ahead.
    run.session.engine.random().queueInts({0});
    ASSERT_TRUE(run.steerInto(*patch, [&] { return run.player().m_state == State::Behit; }));
    EXPECT_EQ(run.goodsInHand(), 0) << "knocked out of the hand";
    BarterGoods* thrown = run.looseGoods(kTvLevel);
    ASSERT_NE(thrown, nullptr) << "the TV is loose on the course";
    EXPECT_NE(thrown->sceneObject().getComponent<Tv>(), nullptr) << "the shipped TV";
    const engine::Ref<engine::SceneObject> tv(thrown->sceneObject());
    auto* body = tv->getComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isKinematic());

    // Up again at once: the TV flies on ahead, comes down on the road and tumbles along it, past
    // the next door, whose goods the runner takes on the way; running into the TV then swaps
    // them for it.
    run.lift();
    run.touch();
    ASSERT_EQ(run.player().m_state, State::Running);
    const float roadY = run.player().node().position().y;
    float lowest = std::numeric_limits<float>::max();
    const bool pickedUp = run.steerInto(
        tv->node(),
        [&] {
            if (!tv)
                return true;
            if (!body->isKinematic())
                lowest = std::min(lowest, tv->node().position().y);
            return run.goodsInHand() == kTvLevel;
        },
        600);
    EXPECT_GE(lowest, roadY) << "the TV never sank into the road";
    EXPECT_LT(lowest, roadY + kLyingHeight) << "it came down onto the road";
    ASSERT_TRUE(tv) << "the TV is gone";
    ASSERT_TRUE(pickedUp) << "the runner never got the TV back";
    EXPECT_EQ(run.player().GetBarterGoodsInHand(), thrown) << "the same TV, not a door's";
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(run.eventsOf("goods_picked").back()["id"], kTvLevel);
}

}  // namespace
