/*
 * Checks how a thorn patch retracts: `Hide` switches off its first collider within the call, then
 * each spike waits for a random delay and sinks by a fixed depth. The fixture builds a patch with
 * known spike heights and steps the engine in 1/60 s frames, so delays can be counted in frames.
 * Some tests queue the random draws to know exactly when a spike starts.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "game/props/thorn.h"

using namespace game;

namespace {

using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSpikeY = 0.2f;

/// A patch tagged "Thorn" with two colliders and `spikeCount` spikes at (i, 0.2, 0.5), each with
/// a tip child.
class ThornTest : public ::testing::Test {
  protected:
    Thorn& makePatch(int spikeCount) {
        engine::SceneObject& root = engine.scene().createObject("Thorns");
        root.setTag("Thorn");
        // The order of the two colliders matters: the tests expect `Hide` to disable the one added
        // first and leave `second` alone.
        trigger = &root.addComponent<engine::BoxCollider>();
        trigger->setIsTrigger(true);
        second = &root.addComponent<engine::BoxCollider>();
        for (int i = 0; i < spikeCount; ++i) {
            engine::SceneObject& spike =
                engine.scene().createObject("Spike " + std::to_string(i), &root.node());
            spike.node().setLocalPosition({static_cast<float>(i), kSpikeY, 0.5f});
            // The patch stands at the origin, so a tip starts at world height 0.2 + 0.3 = 0.5 and
            // should sink with its spike.
            engine.scene().createObject("Tip", &spike.node()).node().setLocalPosition({0, 0.3f, 0});
            spikes.push_back(&spike.node());
        }
        return root.addComponent<Thorn>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.tick(kFrame);
    }
    float y(int spike) const { return spikes[spike]->localPosition().y; }

    engine::Engine engine;
    engine::BoxCollider* trigger = nullptr;
    engine::BoxCollider* second = nullptr;
    std::vector<engine::Node*> spikes;
};

TEST_F(ThornTest, HideDisarmsAtOnceAndSinksEverySpikeInAnUnevenRipple) {
    Thorn& patch = makePatch(3);
    frames(1);
    engine.random().queueFloats({0.0f, 0.1f, 0.05f});  // one delay per spike, in child order
    patch.Hide();
    EXPECT_FALSE(trigger->enabled()) << "the first collider, at once";
    EXPECT_TRUE(second->enabled()) << "only the first";
    // An empty queue shows that the three draws were taken during the call, one for each spike,
    // and not later when the spikes start.
    EXPECT_FALSE(engine.random().hasQueuedDraws());
    EXPECT_FLOAT_EQ(y(0), kSpikeY) << "nothing moves within the call";

    frames(3);  // 0.05 s
    EXPECT_LT(y(0), kSpikeY) << "no delay: sinking from the next frame";
    EXPECT_FLOAT_EQ(y(1), kSpikeY) << "0.1 s delay: not yet";

    // With the three frames above this makes 18, and the longest delay of 0.1 s uses six of them.
    frames(15);  // 0.3 s: every delay plus the sink time has passed
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Vec3 p = spikes[i]->localPosition();
        EXPECT_NEAR(p.y, kSpikeY - Thorn::kSinkDepth, 1e-5f);
        EXPECT_FLOAT_EQ(p.x, static_cast<float>(i)) << "x and z stay";
        EXPECT_FLOAT_EQ(p.z, 0.5f);
        const engine::Node* tip = spikes[i]->child(0);
        EXPECT_FLOAT_EQ(tip->localPosition().y, 0.3f) << "grandchildren ride along";
        EXPECT_NEAR(tip->position().y, kSpikeY - Thorn::kSinkDepth + 0.3f, 1e-5f);
    }
}

TEST_F(ThornTest, ASecondHideSinksTheSpikesFurtherFromWhereTheyAre) {
    Thorn& patch = makePatch(2);
    frames(1);
    patch.Hide();
    // 24 frames are 0.4 s, enough for the first sink to end, so the second starts from the lowered
    // height and the depths add up.
    frames(24);
    patch.Hide();
    frames(24);
    EXPECT_NEAR(y(0), kSpikeY - 2 * Thorn::kSinkDepth, 1e-5f);
    EXPECT_NEAR(y(1), kSpikeY - 2 * Thorn::kSinkDepth, 1e-5f);
}

TEST_F(ThornTest, ThePatchsDelaysDieWithItsDeactivation) {
    Thorn& patch = makePatch(1);
    frames(1);
    engine.random().queueFloats({0.1f});
    patch.Hide();
    frames(2);
    // Two frames are about 0.03 s, so the 0.1 s delay is still pending when the patch is switched
    // off.
    patch.sceneObject().setActive(false);
    frames(30);
    patch.sceneObject().setActive(true);
    frames(30);
    EXPECT_FLOAT_EQ(y(0), kSpikeY) << "the sink step never ran";
    EXPECT_FALSE(trigger->enabled()) << "and the patch stays disarmed";
}

// With no children there is no delay to draw and nothing to move, yet the collider must still go.
TEST_F(ThornTest, APatchWithoutSpikesOnlyLosesItsCollider) {
    Thorn& patch = makePatch(0);
    frames(1);
    patch.Hide();
    frames(30);
    EXPECT_FALSE(trigger->enabled());
    EXPECT_EQ(patch.node().childCount(), 0);
}

}  // namespace
