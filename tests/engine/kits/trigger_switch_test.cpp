#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/kits/trigger_switch.h"
#include "engine/physics/box_collider.h"

namespace engine {
namespace {

constexpr int kPlayerLayer = 8;

// A pad that, when the runner arrives, shows a prop and closes the pad of another lane.
class TriggerSwitchTest : public ::testing::Test {
  protected:
    TriggerSwitchTest() {
        scene.layers().define(kPlayerLayer, "Player");
        pad = &scene.createObject("Pad").addComponent<TriggerSwitch>();
        pad->layer = "Player";
        prop = &scene.createObject("Prop");
        prop->setActive(false);
        otherPad = &scene.createObject("Other pad");
        pad->activate.emplace_back(prop);
        pad->activate.emplace_back();  // a slot left empty in the scene
        pad->deactivate.emplace_back(otherPad);
        runner = &collider("Runner", kPlayerLayer);
        box = &collider("Box", 0);
    }
    Collider& collider(const char* name, int layer) {
        SceneObject& o = scene.createObject(name);
        o.setLayer(layer);
        return o.addComponent<BoxCollider>();
    }

    Engine engine;
    Scene& scene = engine.scene();
    TriggerSwitch* pad = nullptr;
    SceneObject* prop = nullptr;
    SceneObject* otherPad = nullptr;
    Collider* runner = nullptr;
    Collider* box = nullptr;
};

TEST_F(TriggerSwitchTest, TheRunnerArrivingSwitchesOnceAndOtherLayersDoNothing) {
    pad->onTriggerEnter(*box);
    EXPECT_FALSE(pad->fired());
    EXPECT_FALSE(prop->activeSelf());

    pad->onTriggerEnter(*runner);
    EXPECT_TRUE(pad->fired());
    EXPECT_TRUE(prop->activeSelf());
    EXPECT_FALSE(otherPad->activeSelf());

    // Whatever happens to the props afterwards is theirs: a second arrival changes nothing.
    prop->setActive(false);
    pad->onTriggerEnter(*runner);
    EXPECT_FALSE(prop->activeSelf());
}

TEST_F(TriggerSwitchTest, WithoutALayerAnyColliderSetsItOff) {
    pad->layer.clear();
    pad->onTriggerEnter(*box);
    EXPECT_TRUE(prop->activeSelf());
}

}  // namespace
}  // namespace engine
