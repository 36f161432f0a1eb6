/*
 * Checks what follows when a body enters the finish line's trigger: the effects go on, the
 * player's state becomes Win and a win event is written. Most tests call onTriggerEnter themselves
 * with a body on a chosen layer, while one moves a body through a real trigger and leaves the call
 * to the physics step. Wins are counted by reading the events file back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "course_fixture.h"
#include "engine/kits/event_log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "event_lines.h"
#include "game/course/finish_line.h"

using namespace game;

namespace {

using course_testing::CourseTest;
using course_testing::eventsOfType;
using State = Actor::State;

// Bodies are given this number, and the fixture binds it to the name "Player", so both must use
// the same constant.
constexpr int kPlayerLayer = 8;

// A finish line with two inactive effects, a body on the layer "Player" and one on another layer.
class FinishLineTest : public CourseTest {
  protected:
    FinishLineTest() {
        engine.addSystem(std::make_unique<engine::EventLog>(engine, eventsFile()));
        scene().layers().define(kPlayerLayer, "Player");
        engine::SceneObject& line = scene().createObject("Finish");
        finish = &line.addComponent<FinishLine>();
        for (const char* name : {"Confetti", "Fireworks"}) {
            engine::SceneObject& effect = scene().createObject(name, &line.node());
            // Starts switched off, so that activeEffects counts only what the finish line has
            // switched on.
            effect.setActive(false);
            effects.push_back(&effect);
            finish->effects.emplace_back(&effect);
        }
        // Every crossing that wins has to step over this empty reference.
        finish->effects.emplace_back();  // a slot left empty in the scene
        runnerBody = &body("Runner body", kPlayerLayer);
        otherBody = &body("Box", 0);
    }

    // Shared by the log and the checks, so that writer and reader agree on the path.
    std::filesystem::path eventsFile() const { return dir / "events.jsonl"; }
    // Makes a collider without a rigidbody, which is enough where a test calls onTriggerEnter
    // itself.
    engine::Collider& body(const char* name, int layer) {
        engine::SceneObject& o = scene().createObject(name);
        o.setLayer(layer);
        auto& collider = o.addComponent<engine::BoxCollider>();
        return collider;
    }
    int activeEffects() const {
        int n = 0;
        for (const engine::SceneObject* e : effects)
            n += e->activeSelf() ? 1 : 0;
        return n;
    }

    FinishLine* finish = nullptr;
    std::vector<engine::SceneObject*> effects;
    engine::Collider* runnerBody = nullptr;
    engine::Collider* otherBody = nullptr;
};

TEST_F(FinishLineTest, TheRunnerCrossingSwitchesTheEffectsOnAndWinsOnce) {
    player->SetState(State::Running);
    finish->onTriggerEnter(*runnerBody);
    EXPECT_EQ(activeEffects(), 2);
    EXPECT_EQ(player->m_state, State::Win);
    EXPECT_EQ(eventsOfType(eventsFile(), "win").size(), 1u);

    // Switched off by hand, or a second crossing that switched them on again would go unseen.
    for (engine::SceneObject* e : effects)
        e->setActive(false);
    finish->onTriggerEnter(*runnerBody);
    EXPECT_EQ(activeEffects(), 0) << "a second crossing does nothing";
    EXPECT_EQ(eventsOfType(eventsFile(), "win").size(), 1u);
}

TEST_F(FinishLineTest, WhatEnteredIsJudgedByItsLayerAndTheWinnerIsAlwaysThePlayer) {
    player->SetState(State::Running);
    finish->onTriggerEnter(*otherBody);
    EXPECT_EQ(activeEffects(), 0);
    EXPECT_EQ(player->m_state, State::Running);

    // Any body on the layer "Player" counts, even one that is not the player's own.
    engine::Collider& stray = body("Stray", kPlayerLayer);
    finish->onTriggerEnter(stray);
    EXPECT_EQ(activeEffects(), 2);
    EXPECT_EQ(player->m_state, State::Win);
}

TEST_F(FinishLineTest, ARunnerMovingThroughTheTriggerWins) {
    auto& trigger = finish->sceneObject().addComponent<engine::BoxCollider>();
    trigger.setSize({6, 2, 0.5f});
    trigger.setIsTrigger(true);
    finish->node().setPosition({0, 0, 5});
    engine::SceneObject& runner = runnerBody->sceneObject();
    // Kinematic, so that the body goes only where the loop below puts it.
    runner.addComponent<engine::Rigidbody>().setIsKinematic(true);
    player->SetState(State::Running);
    frames(2);
    EXPECT_EQ(player->m_state, State::Running) << "not there yet";
    for (int i = 0; i < 60; ++i) {
        // Steps of 0.2 are shorter than the trigger's depth of 0.5, so the body cannot jump over
        // it. It reaches the centre at z = 5 when i is 25 and ends at 11.8, well past it.
        runner.node().setPosition({0, 0, 0.2f * static_cast<float>(i)});
        frames(1);
    }
    EXPECT_EQ(player->m_state, State::Win);
    EXPECT_EQ(activeEffects(), 2);
    EXPECT_EQ(eventsOfType(eventsFile(), "win").size(), 1u);
}

TEST_F(FinishLineTest, WithoutAPlayerNobodyWins) {
    // The body's layer is the right one, so the missing player alone keeps the effects off and the
    // event unwritten.
    controller->player = nullptr;
    finish->onTriggerEnter(*runnerBody);
    EXPECT_EQ(activeEffects(), 0);
    EXPECT_TRUE(eventsOfType(eventsFile(), "win").empty());
}

}  // namespace
