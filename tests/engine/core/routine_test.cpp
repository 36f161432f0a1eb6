/*
 * Checks when coroutine routines run, wait and end. startRoutine ties a routine to an owner
 * component and runs it up to its first wait; after that engine ticks resume it, so the tests step
 * frames and compare logs or recorded frame numbers. The later tests cover what ends a routine
 * early: its name, its own code, or its owner being deactivated or destroyed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/routine.h"
#include "probe.h"

using ::testing::ElementsAre;

namespace engine::testing {
namespace {

class RoutineTest : public ::testing::Test {
  protected:
    std::vector<std::string> log;  // outlives the engine, whose teardown still logs
    Engine engine;
    Scene& scene = engine.scene();
    SceneObject& object = scene.createObject("owner");
    UpdateOnly& owner = object.addComponent<UpdateOnly>();

    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            engine.tick(dt);
    }
    std::int64_t frame() const { return engine.time().frameCount(); }
};

// The references live on in the coroutine, so marks and the engine must outlast it. The recorded
// number is the frame in which the wait ended, 1 for the first tick.
Routine waitThenMark(std::vector<std::int64_t>& marks, const Engine& e, float t) {
    co_await seconds(t);
    marks.push_back(e.time().frameCount());
}

TEST_F(RoutineTest, RunsSynchronouslyUpToItsFirstWait) {
    // State comes in as parameters because captures stay in the lambda object, while parameters
    // are kept in the coroutine itself. Calling r only creates the routine; startRoutine runs its
    // body.
    auto r = [](std::vector<std::string>& out) -> Routine {
        out.push_back("before");
        co_await nextFrame();
        out.push_back("after");
    };
    startRoutine(owner, r(log));
    EXPECT_THAT(log, ElementsAre("before"));
    frames(1);
    EXPECT_THAT(log, ElementsAre("before", "after"));
}

TEST_F(RoutineTest, SecondsWaitsEndOnTheFirstFrameAtOrAfterTheDeadline) {
    // At 60 frames per second, started before frame 1 at time 0.
    const struct {
        float wait;
        std::int64_t frame;
    } cases[] = {{0.0f, 1},  {1.0f / 60.0f, 1}, {0.01f, 1}, {0.02f, 2},
                 {0.5f, 30}, {1.0f, 60},        {2.5f, 150}};
    // After frame 1 the clock is at about 0.0167 s, so a 0.02 s wait ends at frame 2 (0.0333 s),
    // while a wait of exactly one frame ends at frame 1. A zero wait still needs a tick. A new
    // engine for each case starts the clock at 0.
    for (const auto& c : cases) {
        Engine e;
        auto& o = e.scene().createObject("o").addComponent<UpdateOnly>();
        std::vector<std::int64_t> marks;
        startRoutine(o, waitThenMark(marks, e, c.wait));
        // 200 frames cover the longest wait, 2.5 s or 150 frames, and end the loop if a routine
        // does not resume.
        for (int i = 0; i < 200 && marks.empty(); ++i)
            e.tick(1.0f / 60.0f);
        ASSERT_EQ(marks.size(), 1u) << c.wait;
        EXPECT_EQ(marks[0], c.frame) << "wait " << c.wait;
    }
}

TEST_F(RoutineTest, ZeroSecondsStartedInsideAFrameWaitsForTheNext) {
    std::vector<std::int64_t> marks;
    frames(3);
    auto& p = object.addComponent<Probe>(log, "p");
    p.onUpdateAction = [&] {
        // Cleared so that only one routine starts; the action would otherwise run again in each
        // update.
        p.onUpdateAction = nullptr;
        startRoutine(p, waitThenMark(marks, engine, 0.0f));
    };
    frames(1);
    EXPECT_TRUE(marks.empty());
    frames(1);
    // Started in the update of frame 4, so even a wait of zero ends in frame 5.
    EXPECT_THAT(marks, ElementsAre(5));
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
    auto& p = object.addComponent<Probe>(log, "p");
    auto r = [](std::vector<std::string>& out) -> Routine {
        co_await endOfFrame();
        out.push_back("endOfFrame");
        co_await endOfFrame();
        out.push_back("endOfFrame2");
    };
    p.onUpdateAction = [&] {
        p.onUpdateAction = nullptr;
        startRoutine(p, r(log));
    };
    log.clear();
    frames(1);
    EXPECT_THAT(log, ElementsAre("p:start", "p:update", "p:lateUpdate", "endOfFrame"));
    log.clear();
    frames(1);
    // A wait begun at the end of a frame ends with the next one. fixedUpdate shows up here because
    // the first 0.0167 s fell short of a 0.02 s step and two frames exceed it.
    EXPECT_THAT(log, ElementsAre("p:fixedUpdate", "p:update", "p:lateUpdate", "endOfFrame2"));
}

TEST_F(RoutineTest, UntilChecksEveryLaterFrame) {
    bool flag = true;
    bool done = false;
    auto r = [](bool& f, bool& d) -> Routine {
        co_await until([&f] { return f; });
        d = true;
    };
    startRoutine(owner, r(flag, done));
    EXPECT_FALSE(done) << "not inside the start call, even when already true";
    // Turned off before a tick has run, so the earlier true must have no lasting effect.
    flag = false;
    frames(3);
    EXPECT_FALSE(done);
    flag = true;
    frames(1);
    EXPECT_TRUE(done);
}

// Plays the part of a job: generation() gets it through a shared_ptr and can learn of its end only
// from isDone().
struct FakeJob {
    bool finished = false;
    bool isDone() const { return finished; }
};

TEST_F(RoutineTest, GenerationWaitsForTheJob) {
    auto job = std::make_shared<FakeJob>();
    bool done = false;
    auto r = [](std::shared_ptr<FakeJob> j, bool& d) -> Routine {
        co_await generation(j);
        d = true;
    };
    startRoutine(owner, r(job, done));
    frames(2);
    EXPECT_FALSE(done);
    job->finished = true;
    frames(1);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, AwaitingAnotherRoutineGoesOnWhenItEnds) {
    auto inner = [](std::vector<std::string>& out) -> Routine {
        out.push_back("inner start");
        co_await nextFrame();
        out.push_back("inner end");
    };
    auto instant = [](std::vector<std::string>& out) -> Routine {
        out.push_back("instant");
        co_return;
    };
    auto outer = [&](std::vector<std::string>& out) -> Routine {
        co_await instant(out);
        out.push_back("after instant");
        co_await inner(out);
        out.push_back("outer end");
    };
    startRoutine(owner, outer(log));
    // instant ends without waiting, so outer goes straight on inside the start call and stops only
    // at inner's nextFrame. When inner ends, outer finishes in that same frame.
    EXPECT_THAT(log, ElementsAre("instant", "after instant", "inner start"));
    frames(1);
    EXPECT_THAT(log,
                ElementsAre("instant", "after instant", "inner start", "inner end", "outer end"));
    EXPECT_EQ(engine.routines().activeCount(), 0u);
}

TEST_F(RoutineTest, OwnershipRules) {
    // Each row: what happens to the owner while a 0.1 s wait runs, and whether it resumes.
    enum class Action { Nothing, DisableComponent, DeactivateObject, DeactivateParent, Destroy };
    const struct {
        const char* name;
        Action action;
        bool resumes;
    } cases[] = {
        {"untouched", Action::Nothing, true},
        {"component disabled keeps its routines", Action::DisableComponent, true},
        {"object deactivated", Action::DeactivateObject, false},
        {"parent deactivated", Action::DeactivateParent, false},
        {"object destroyed", Action::Destroy, false},
    };
    for (const auto& c : cases) {
        Engine e;
        auto& parent = e.scene().createObject("parent");
        auto& o = e.scene().createObject("o", &parent.node());
        Ref<SceneObject> alive(o);
        auto& comp = o.addComponent<UpdateOnly>();
        std::vector<std::int64_t> marks;
        startRoutine(comp, waitThenMark(marks, e, 0.1f));
        e.tick(1.0f / 60.0f);
        switch (c.action) {
            case Action::Nothing:
                break;
            case Action::DisableComponent:
                comp.setEnabled(false);
                break;
            case Action::DeactivateObject:
                o.setActive(false);
                break;
            case Action::DeactivateParent:
                parent.setActive(false);
                break;
            case Action::Destroy:
                e.scene().destroy(o);
                break;
        }
        // One tick before the action and 20 after it make about 0.35 s, well past the 0.1 s wait,
        // so an empty list means that the routine was stopped.
        for (int i = 0; i < 20; ++i)
            e.tick(1.0f / 60.0f);
        EXPECT_EQ(!marks.empty(), c.resumes) << c.name;
        // Reactivation does not bring a stopped routine back.
        parent.setActive(true);
        if (alive)
            alive->setActive(true);
        for (int i = 0; i < 20; ++i)
            e.tick(1.0f / 60.0f);
        EXPECT_LE(marks.size(), 1u) << c.name;
    }
}

TEST_F(RoutineTest, StartOnAnInactiveObjectDoesNothing) {
    object.setActive(false);
    bool ran = false;
    auto r = [](bool& flag) -> Routine {
        flag = true;
        co_return;
    };
    // 0 is returned when no routine was started, and the body has not run even up to a first wait.
    EXPECT_EQ(startRoutine(owner, r(ran)), 0u);
    EXPECT_FALSE(ran);
}

TEST_F(RoutineTest, StopByNameStopsOnlyThatName) {
    std::vector<std::int64_t> hook, other;
    startRoutine(owner, waitThenMark(hook, engine, 0.05f), "AttachHook");
    startRoutine(owner, waitThenMark(hook, engine, 0.05f), "AttachHook");
    startRoutine(owner, waitThenMark(other, engine, 0.05f), "Other");
    stopRoutine(owner, "AttachHook");
    frames(10);
    // Both routines with this name write to hook, so an empty list shows that one call stopped the
    // two of them.
    EXPECT_TRUE(hook.empty());
    EXPECT_EQ(other.size(), 1u);
}

TEST_F(RoutineTest, RoutineMayStopItselfOrDestroyItsOwner) {
    auto selfStop = [](Component& c, std::vector<std::string>& out) -> Routine {
        out.push_back("a");
        co_await nextFrame();
        // Stopping the running routine does not cut it off: it goes on to its next co_await and is
        // not resumed after that.
        stopRoutine(c, "self");
        out.push_back("b still runs to its next wait");
        co_await nextFrame();
        out.push_back("never");
    };
    startRoutine(owner, selfStop(owner, log), "self");
    frames(3);
    EXPECT_THAT(log, ElementsAre("a", "b still runs to its next wait"));

    log.clear();
    auto destroyer = [](Scene& s, SceneObject& o, std::vector<std::string>& out) -> Routine {
        co_await nextFrame();
        // The owner is gone, yet the coroutine must survive until it suspends, since this code is
        // still running in it. Neither o nor its component may be used after this line.
        s.destroyImmediate(o);
        out.push_back("after destroy");
        co_await nextFrame();
        out.push_back("never");
    };
    auto& victim = scene.createObject("victim").addComponent<UpdateOnly>();
    startRoutine(victim, destroyer(scene, victim.sceneObject(), log));
    frames(3);
    EXPECT_THAT(log, ElementsAre("after destroy"));
    EXPECT_EQ(engine.routines().activeCount(), 0u);
}

TEST_F(RoutineTest, RoutineStartedFromARoutineWaitsItsOwnTurn) {
    auto child = [](std::vector<std::string>& out) -> Routine {
        out.push_back("child");
        co_await nextFrame();
        out.push_back("child next");
    };
    auto parent = [&](std::vector<std::string>& out) -> Routine {
        co_await nextFrame();
        // The child runs to its first wait inside this call, so "child" is logged before "parent".
        // Its nextFrame ends in the following tick, not later in this one.
        startRoutine(owner, child(out));
        out.push_back("parent");
    };
    startRoutine(owner, parent(log));
    frames(1);
    EXPECT_THAT(log, ElementsAre("child", "parent"));
    frames(1);
    EXPECT_THAT(log, ElementsAre("child", "parent", "child next"));
}

}  // namespace
}  // namespace engine::testing
