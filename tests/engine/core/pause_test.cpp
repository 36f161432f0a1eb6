/*
 * Checks what a pause holds back and what it lets through, by ticking a whole engine and by
 * driving a bare Pause object. Frame steps are seen in two ways: probe hooks land in the fixture's
 * log, which take() empties, and StepCounter counts the calls made to an engine system. Pausing
 * needs allow(true) first, and changes of state are collected through onChanged.
 */
#include <gtest/gtest.h>

#include <gmock/gmock.h>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/pause.h"
#include "tests/engine/core/probe.h"

namespace {

using engine::PauseCause;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Counts the frame steps a service takes part in.
class StepCounter : public engine::EngineSystem {
  public:
    int fixedSteps = 0;
    int inputs = 0;
    int tweenSteps = 0;
    int renders = 0;
    void afterFixedUpdate(float) override { ++fixedSteps; }
    void processInput() override { ++inputs; }
    void advanceTweens(float) override { ++tweenSteps; }
    void render() override { ++renders; }
};

using PauseTest = engine::testing::ProbeTest;

TEST_F(PauseTest, APausedTickOnlyDrawsAndResumingCarriesOnWhereItStopped) {
    auto& counter = engine.addSystem(std::make_unique<StepCounter>());
    probe(scene.createObject("a"), "a");
    engine.pause().allow(true);
    engine.tick(engine::testing::kOneStepFrame);
    // Drops the hooks of the first frame, start included, so that the log below shows just what
    // the paused frames add.
    take();
    const double before = engine.time().time();
    const auto framesBefore = engine.time().frameCount();

    engine.pause().pause(PauseCause::FocusLost);
    for (int i = 0; i < 30; ++i)
        engine.tick(engine::testing::kOneStepFrame);
    EXPECT_THAT(take(), IsEmpty()) << "no start, fixedUpdate, update or lateUpdate while paused";
    EXPECT_EQ(engine.time().time(), before);
    EXPECT_EQ(engine.time().frameCount(), framesBefore);
    EXPECT_EQ(counter.fixedSteps, 1);
    EXPECT_EQ(counter.inputs, 1);
    EXPECT_EQ(counter.tweenSteps, 1);
    EXPECT_EQ(counter.renders, 31) << "the paused frames are still drawn";

    // The 30 paused frames offered 0.6 s. One frame after resuming gives a single fixedUpdate and
    // 0.02 s of time, so paused time is dropped and not caught up.
    engine.pause().resume();
    engine.tick(engine::testing::kOneStepFrame);
    EXPECT_THAT(take(), ElementsAre("a:fixedUpdate", "a:update", "a:lateUpdate"));
    EXPECT_NEAR(engine.time().time(), before + engine::testing::kOneStepFrame, 1e-6);
}

TEST(Pause, AnEngineNobodyAllowedToPauseNeverPauses) {
    engine::Engine engine;
    std::vector<bool> changes;
    // The subscription ends with its token, so the result has to be kept or no change would be
    // recorded.
    auto listener = engine.pause().onChanged.subscribe([&](bool p) { changes.push_back(p); });
    for (PauseCause cause : {PauseCause::FocusLost, PauseCause::Minimised, PauseCause::Background,
                             PauseCause::PlayerAsked}) {
        engine.pause().pause(cause);
        EXPECT_FALSE(engine.pause().paused());
    }
    engine.tick(1.0f / 60.0f);
    EXPECT_GT(engine.time().time(), 0.0);
    EXPECT_THAT(changes, IsEmpty());
}

TEST(Pause, ChangesAreSaidOnceEachAndTakingThePermissionBackResumes) {
    engine::Pause pause;
    std::vector<bool> changes;
    auto listener = pause.onChanged.subscribe([&](bool p) { changes.push_back(p); });
    pause.allow(true);
    pause.pause(PauseCause::Minimised);
    pause.pause(PauseCause::FocusLost);
    EXPECT_EQ(pause.cause(), PauseCause::Minimised) << "the first cause is kept";
    pause.resume();
    pause.resume();
    pause.pause(PauseCause::PlayerAsked);
    pause.allow(false);
    EXPECT_FALSE(pause.paused());
    // The second cause, the second resume and allow(true) itself say nothing; allow(false) while
    // paused sends the last false.
    EXPECT_THAT(changes, ElementsAre(true, false, true, false));
}

}  // namespace
