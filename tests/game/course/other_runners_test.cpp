/*
 * Checks how the controller brings on a crowd of other runners: hidden at the start, then shown in
 * turn, each after an effect at its place, and named when shown. addRunners builds the crowd and
 * gives the controller an effect template made in code. One frame must pass before AppearNpcs, so
 * that the runners have started and the controller knows them. The tests then step frames and
 * watch active flags, labels and the effect objects at the scene root.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "course_fixture.h"
#include "engine/kits/message_on_trigger.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/text.h"
#include "game/course/npc.h"
#include "game/props/particle_auto_destroy.h"

using namespace game;

namespace {

using course_testing::CourseTest;
using course_testing::kFrame;
using ::testing::ElementsAre;

/// A runner whose scene-set label the test can set.
class LabelledNpc : public Npc {
  public:
    using Npc::nameText;
};

// Runners standing in a crowd at z = 50, each with a name label of its own, and an appear effect.
class OtherRunnersTest : public CourseTest {
  protected:
    void addRunners(int count) {
        engine::SceneObject& crowd = scene().createObject("Crowd");
        crowd.node().setPosition({0, 0, 50});
        for (int i = 0; i < count; ++i) {
            engine::SceneObject& o =
                scene().createObject("Npc " + std::to_string(i), &crowd.node());
            // Local to the crowd at z = 50, so an effect placed by the local position would show
            // up at z = 0.
            o.node().setLocalPosition({2.0f * static_cast<float>(i), 0, 0});
            LabelledNpc& npc = o.addComponent<LabelledNpc>();
            // The label is not a child of its runner, so hiding the runner does not hide it and it
            // has to be switched by itself.
            engine::SceneObject& label = scene().createObject("Name " + std::to_string(i));
            labels.push_back(&label.addComponent<engine::Text>());
            npc.nameText = engine::Ref<engine::Text>(labels.back());
            runners.push_back(&o);
        }
        controller->npcAppearEffectTemplate = appearEffect();
    }
    // Builds a template with a single bare object. The entry in roots is an index into objects, so
    // 0 means the object pushed just before it.
    static std::shared_ptr<const engine::Template> appearEffect() {
        auto t = std::make_shared<engine::Template>();
        t->file = "in-code effect";
        engine::TemplateObject root;
        root.name = "Appear";
        root.path = root.name;
        t->objects.push_back(root);
        t->roots.push_back(0);
        return t;
    }
    // Finds effects by name among the scene roots, so one with a parent would not be counted.
    std::vector<engine::SceneObject*> appearEffects() {
        std::vector<engine::SceneObject*> out;
        for (engine::Node* root : engine.scene().roots())
            if (root->sceneObject().name() == "Appear")
                out.push_back(&root->sceneObject());
        return out;
    }

    std::vector<engine::SceneObject*> runners;
    std::vector<engine::Text*> labels;
};

TEST_F(OtherRunnersTest, RunnersAreHiddenAtStartAndShownOneByOneAfterTheirEffects) {
    addRunners(4);
    frames(1);
    ASSERT_EQ(controller->npcs.size(), 4u);
    for (std::size_t i = 0; i < runners.size(); ++i) {
        EXPECT_FALSE(runners[i]->activeSelf()) << i;
        EXPECT_FALSE(labels[i]->sceneObject().activeSelf()) << "label " << i;
        EXPECT_EQ(labels[i]->text(), "") << "not named before it is shown";
    }

    const double start = engine.time().time();
    controller->AppearNpcs();
    // A time of -1 marks a runner that has not been shown yet.
    std::vector<double> effectAt, shownAt(4, -1.0);
    for (int f = 0; f < 60; ++f) {
        frames(1);
        const double now = engine.time().time() - start;
        // Goes by the growing count: entry n is the time at which effect n came up. This needs the
        // effects to stay in the scene while the loop runs.
        while (effectAt.size() < appearEffects().size())
            effectAt.push_back(now);
        for (std::size_t i = 0; i < runners.size(); ++i)
            if (shownAt[i] < 0 && runners[i]->activeSelf())
                shownAt[i] = now;
    }
    ASSERT_EQ(effectAt.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        // Effect i is due 0.2 x i seconds after the call and its runner 0.1 s after that. The last
        // runner thus comes up at about 0.7 s, within the 60 frames watched.
        const double effectDue = 0.2 * static_cast<double>(i);
        // Things happen only on frames, so an effect may come up to one frame late. The check
        // after this one keeps it from coming early.
        EXPECT_NEAR(effectAt[i], effectDue, kFrame + 1e-4) << "effect " << i;
        EXPECT_GE(effectAt[i], effectDue - 1e-4) << "effect " << i;
        EXPECT_NEAR(shownAt[i] - effectAt[i], 0.1, kFrame + 1e-4) << "runner " << i;
        EXPECT_TRUE(labels[i]->sceneObject().activeSelf()) << "label " << i;
    }

    const std::vector<engine::SceneObject*> shown = appearEffects();
    // Effect i is matched with runner i, which relies on the scene roots being listed in the order
    // they were made.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i]->node().parent(), nullptr) << "at the scene root";
        EXPECT_NE(shown[i]->getComponent<ParticleAutoDestroy>(), nullptr);
        const engine::Vec3 at = shown[i]->node().position();
        EXPECT_FLOAT_EQ(at.x, 2.0f * static_cast<float>(i)) << "the runner's world position";
        EXPECT_FLOAT_EQ(at.z, 50.0f);
    }
}

TEST_F(OtherRunnersTest, RunnersShownInTurnGetDifferentNamesInTheOrderShown) {
    addRunners(2);
    frames(1);
    // Both draws pick index 0. The first takes Abigail out of the list, so the second finds Ada
    // there; if names stayed in the list, both runners would be Abigail.
    engine.random().queueInts({0, 0});
    controller->AppearNpcs();
    // Half a second is enough, as the second runner is due after 0.3 s.
    frames(30);
    EXPECT_EQ(labels[0]->text(), "Abigail");
    EXPECT_EQ(labels[1]->text(), "Ada") << "drawn from the names left";
}

TEST_F(OtherRunnersTest, WithoutAnEffectTheRunnersAreStillShown) {
    addRunners(2);
    // Must follow addRunners, which sets the template.
    controller->npcAppearEffectTemplate = nullptr;
    frames(1);
    controller->AppearNpcs();
    frames(30);
    EXPECT_TRUE(runners[0]->activeSelf());
    EXPECT_TRUE(runners[1]->activeSelf());
    EXPECT_TRUE(appearEffects().empty());
}

TEST_F(OtherRunnersTest, ATriggerBoundToTheControllerShowsTheRunnersOnceForTheRunner) {
    constexpr int kPlayerLayer = 8;
    scene().layers().define(kPlayerLayer, "Player");
    addRunners(2);
    engine::SceneObject& gate = scene().createObject("Crowd gate");
    auto& binding = gate.addComponent<engine::MessageOnTrigger>();
    // Target, message and layer are matched as plain strings, so a rename of any of them is not
    // caught by the compiler.
    binding.target = "GameController";
    binding.message = "AppearNpcs";
    binding.layer = "Player";
    const auto collider = [&](const char* name, int layer) -> engine::Collider& {
        engine::SceneObject& o = scene().createObject(name);
        o.setLayer(layer);
        return o.addComponent<engine::BoxCollider>();
    };
    engine::Collider& box = collider("Box", 0);
    engine::Collider& runner = collider("Runner body", kPlayerLayer);
    frames(1);

    binding.onTriggerEnter(box);
    // Waits longer than both runners would need, so a gate opened by the wrong body would be seen.
    frames(30);
    EXPECT_FALSE(runners[0]->activeSelf()) << "only the runner's layer opens the gate";

    // The second call comes with no frame in between, so it has to be ignored even before the
    // first runner is up.
    binding.onTriggerEnter(runner);
    binding.onTriggerEnter(runner);
    frames(30);
    EXPECT_TRUE(runners[0]->activeSelf());
    EXPECT_TRUE(runners[1]->activeSelf());
    EXPECT_EQ(appearEffects().size(), 2u) << "one effect per runner: the gate fires once";
}

}  // namespace
