/*
 * Pins the order in which lifecycle hooks reach components: awake and onEnable inside the call
 * that adds or activates them, start once before their first frame hooks, then fixedUpdate, update
 * and lateUpdate as separate passes over the objects. The tests drive engine.tick with chosen
 * frame lengths and compare the probes' log, which take() returns and empties. Several change the
 * scene from inside a hook, or build it within a ConstructionScope, which holds awake back until
 * the scope closes. Time stepping, activity inherited through the hierarchy and exceptions thrown
 * by hooks are covered as well.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "probe.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace engine::testing {
namespace {

using LifecycleTest = ProbeTest;

TEST_F(LifecycleTest, AddComponentToActiveObjectRunsAwakeAndEnableInsideTheCall) {
    auto& o = scene.createObject("a");
    probe(o, "a");
    EXPECT_THAT(take(), ElementsAre("a:awake", "a:onEnable"));
}

TEST_F(LifecycleTest, FirstFramesRunStartThenFixedThenUpdateThenLate) {
    auto& o = scene.createObject("a");
    probe(o, "a");
    take();
    engine.tick(kOneStepFrame);
    EXPECT_THAT(take(), ElementsAre("a:start", "a:fixedUpdate", "a:update", "a:lateUpdate"));
    // A second frame of the same length shows that start is not repeated.
    engine.tick(kOneStepFrame);
    EXPECT_THAT(take(), ElementsAre("a:fixedUpdate", "a:update", "a:lateUpdate"));
}

TEST_F(LifecycleTest, FixedStepsFollowAccumulatedTime) {
    auto& o = scene.createObject("a");
    int fixed = 0;
    probe(o, "a").onFixedAction = [&] { ++fixed; };
    // Worked through with a fixed step of 0.02 s: 0.01 is too short, the next 0.01 completes step
    // one, 0.05 gives two steps and leaves 0.01, 0.019 makes 0.029 for one step and leaves 0.009,
    // and 0.011 fills the fifth. The 1 s frame is capped at a third of a second, which holds 16
    // steps.
    const struct {
        float dt;
        int expectedTotal;
    } frames[] = {{0.01f, 0}, {0.01f, 1}, {0.05f, 3}, {0.019f, 4}, {0.011f, 5}, {1.0f, 5 + 16}};
    for (const auto& f : frames) {
        engine.tick(f.dt);
        EXPECT_EQ(fixed, f.expectedTotal) << "after a frame of " << f.dt << " s";
    }
}

TEST_F(LifecycleTest, DeltaTimeIsCappedAndFixedInsidePhysicsSteps) {
    auto& o = scene.createObject("a");
    // Starting at -1 makes a hook that never ran fail the checks instead of passing by chance.
    float seenInFixed = -1, seenInUpdate = -1;
    auto& p = probe(o, "a");
    p.onFixedAction = [&] { seenInFixed = engine.time().deltaTime(); };
    p.onUpdateAction = [&] { seenInUpdate = engine.time().deltaTime(); };
    // Far above the cap. fixedUpdate must see the fixed step, update the capped frame length, and
    // the clock must advance by the capped length too, not by 5 s.
    engine.tick(5.0f);
    EXPECT_FLOAT_EQ(seenInFixed, 0.02f);
    EXPECT_FLOAT_EQ(seenInUpdate, 1.0f / 3.0f);
    EXPECT_NEAR(engine.time().time(), 1.0 / 3.0, 1e-6);
    EXPECT_EQ(engine.time().frameCount(), 1);
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    auto& a = scene.createObject("a");
    auto& pa = probe(a, "a");
    pa.onUpdateAction = [&] {
        // Makes the action a one-shot; otherwise the second tick would create another b.
        pa.onUpdateAction = nullptr;
        probe(scene.createObject("b"), "b");
    };
    take();
    engine.tick(kOneStepFrame);
    // b awakes inside the update pass, but has not started yet, so it gets neither update nor
    // lateUpdate in this frame.
    EXPECT_THAT(take(), ElementsAre("a:start", "a:fixedUpdate", "a:update", "b:awake", "b:onEnable",
                                    "a:lateUpdate"));
    engine.tick(kOneStepFrame);
    // The pending start runs ahead of the whole fixed pass, before a's fixedUpdate and not merely
    // before b's own.
    EXPECT_THAT(take(), ElementsAre("b:start", "a:fixedUpdate", "b:fixedUpdate", "a:update",
                                    "b:update", "a:lateUpdate", "b:lateUpdate"));
}

TEST_F(LifecycleTest, ObjectCreatedInsideFixedStepStartsBeforeTheNextStep) {
    auto& a = scene.createObject("a");
    auto& pa = probe(a, "a");
    pa.onFixedAction = [&] {
        pa.onFixedAction = nullptr;
        probe(scene.createObject("b"), "b");
    };
    take();
    // Pending starts are also run between the fixed steps of one frame, so b, made in the first
    // step, starts before the second and takes part in it.
    engine.tick(2 * kOneStepFrame);  // two fixed steps in one frame
    EXPECT_THAT(take(), ElementsAre("a:start", "a:fixedUpdate", "b:awake", "b:onEnable", "b:start",
                                    "a:fixedUpdate", "b:fixedUpdate", "a:update", "b:update",
                                    "a:lateUpdate", "b:lateUpdate"));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveAwakesAtFirstActivation) {
    auto& o = scene.createObject("a");
    o.setActive(false);
    probe(o, "a");
    EXPECT_THAT(take(), IsEmpty());
    engine.tick(kOneStepFrame);
    EXPECT_THAT(take(), IsEmpty());
    // The activation itself, not the next tick, delivers the awake held back since the component
    // was added; start still waits for the tick.
    o.setActive(true);
    EXPECT_THAT(take(), ElementsAre("a:awake", "a:onEnable"));
    engine.tick(kOneStepFrame);
    EXPECT_THAT(take(), ElementsAre("a:start", "a:fixedUpdate", "a:update", "a:lateUpdate"));
    o.setActive(false);
    o.setActive(true);
    EXPECT_THAT(take(), ElementsAre("a:onDisable", "a:onEnable")) << "awake and start run once";
}

TEST_F(LifecycleTest, DisabledComponentAwakesButNeitherEnablesNorStarts) {
    auto& o = scene.createObject("a");
    o.setActive(false);
    auto& p = probe(o, "a");
    // Switched off before the first activation. awake depends only on the object being active,
    // while onEnable and start need the component enabled too, so they arrive after the later
    // setEnabled(true).
    p.setEnabled(false);
    o.setActive(true);
    engine.tick(kOneStepFrame);
    EXPECT_THAT(take(), ElementsAre("a:awake"));
    p.setEnabled(true);
    engine.tick(kOneStepFrame);
    EXPECT_THAT(take(),
                ElementsAre("a:onEnable", "a:start", "a:fixedUpdate", "a:update", "a:lateUpdate"));
}

TEST_F(LifecycleTest, ActivationChangesTravelDownTheHierarchy) {
    auto& root = scene.createObject("root");
    auto& child = scene.createObject("child", &root.node());
    auto& off = scene.createObject("off", &child.node());
    off.setActive(false);
    auto& grand = scene.createObject("grand", &off.node());
    probe(root, "root");
    probe(child, "child");
    probe(off, "off");
    probe(grand, "grand");
    // off was inactive before its probe was added, and grand is active itself but sits below off,
    // so both stay silent. Parents are logged before their children.
    EXPECT_THAT(take(),
                ElementsAre("root:awake", "root:onEnable", "child:awake", "child:onEnable"));

    // Only objects that were active in the hierarchy hear onDisable. The child's own flag is
    // untouched, which is what lets it come back together with root.
    root.setActive(false);
    EXPECT_THAT(take(), ElementsAre("root:onDisable", "child:onDisable"));
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());

    off.setActive(true);  // still under an inactive root: nothing wakes
    EXPECT_THAT(take(), IsEmpty());

    // This one call delivers two kinds of wake-up: root and child only enable again, while off and
    // grand, never active until now, awake first.
    root.setActive(true);
    EXPECT_THAT(take(), ElementsAre("root:onEnable", "child:onEnable", "off:awake", "off:onEnable",
                                    "grand:awake", "grand:onEnable"));
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisables) {
    auto& parked = scene.createObject("parked");
    parked.setActive(false);
    auto& o = scene.createObject("o");
    probe(o, "o");
    take();
    // Reparenting re-evaluates activity just as setActive does: o is disabled by the move and
    // enabled by moving back, without its own flag being set.
    o.node().setParent(&parked.node());
    EXPECT_THAT(take(), ElementsAre("o:onDisable"));
    o.node().setParent(nullptr);
    EXPECT_THAT(take(), ElementsAre("o:onEnable"));
}

// activeInHierarchy keeps its answer between changes; every change above a leaf that was
// asked before must show at once, on the leaf and on everything between.
TEST_F(LifecycleTest, ActiveInHierarchyAnswersFreshAfterEveryChangeAbove) {
    auto& root = scene.createObject("root");
    auto& mid = scene.createObject("mid", &root.node());
    auto& leaf = scene.createObject("leaf", &mid.node());
    auto& parked = scene.createObject("parked");
    parked.setActive(false);
    auto& elsewhere = scene.createObject("elsewhere");
    // The rows build on one another, so their order matters. By the time of the "unrelated object
    // off" row, mid hangs under elsewhere, and root, though switched off, no longer has a say.
    const struct {
        const char* step;
        std::function<void()> change;
        bool midActive;
        bool leafActive;
    } steps[] = {
        {"grandparent off", [&] { root.setActive(false); }, false, false},
        {"grandparent on", [&] { root.setActive(true); }, true, true},
        {"leaf under an inactive parent", [&] { leaf.node().setParent(&parked.node()); }, true,
         false},
        {"that parent on", [&] { parked.setActive(true); }, true, true},
        {"that parent off again", [&] { parked.setActive(false); }, true, false},
        {"leaf made a root", [&] { leaf.node().setParent(nullptr); }, true, true},
        {"leaf back under mid", [&] { leaf.node().setParent(&mid.node()); }, true, true},
        {"mid under an inactive parent", [&] { mid.node().setParent(&parked.node()); }, false,
         false},
        {"mid to an active parent", [&] { mid.node().setParent(&elsewhere.node()); }, true, true},
        {"unrelated object off", [&] { root.setActive(false); }, true, true},
        {"new parent off", [&] { elsewhere.setActive(false); }, false, false},
        {"leaf off itself", [&] { leaf.setActive(false); }, false, false},
        {"new parent on, leaf still off", [&] { elsewhere.setActive(true); }, true, false},
        {"leaf on", [&] { leaf.setActive(true); }, true, true},
    };
    // Asking before the first change makes sure there is already a kept answer for the rows to
    // outdate.
    ASSERT_TRUE(leaf.activeInHierarchy());
    for (const auto& s : steps) {
        s.change();
        EXPECT_EQ(mid.activeInHierarchy(), s.midActive) << s.step;
        EXPECT_EQ(leaf.activeInHierarchy(), s.leafActive) << s.step;
        // Asked a second time: the kept answer must be the same one.
        EXPECT_EQ(leaf.activeInHierarchy(), s.leafActive) << s.step;
    }
}

TEST_F(LifecycleTest, ActivatingDuringOnDisableLeavesConsistentState) {
    auto& o = scene.createObject("o");
    auto& p = probe(o, "o");
    // Switches the object back on while the outer setActive(false) is still at work. The inner
    // call must win: onEnable follows onDisable, and object and component both report active
    // afterwards.
    p.onDisableAction = [&] {
        p.onDisableAction = nullptr;
        o.setActive(true);
    };
    take();
    o.setActive(false);
    EXPECT_THAT(take(), ElementsAre("o:onDisable", "o:onEnable"));
    EXPECT_TRUE(o.activeInHierarchy());
    EXPECT_TRUE(p.isActiveAndEnabled());
    engine.tick(kOneStepFrame);
    EXPECT_THAT(take(), ElementsAre("o:start", "o:fixedUpdate", "o:update", "o:lateUpdate"));
}

TEST_F(LifecycleTest, DeactivatingAnotherObjectMidPassSkipsItsHooks) {
    auto& a = scene.createObject("a");
    auto& b = scene.createObject("b");
    auto& pa = probe(a, "a");
    probe(b, "b");
    engine.tick(kOneStepFrame);
    take();
    // Updates run in creation order, so b's turn is still ahead when a switches it off. Its
    // fixedUpdate has passed already; onDisable comes at once, and update and lateUpdate are
    // skipped.
    pa.onUpdateAction = [&] {
        pa.onUpdateAction = nullptr;
        b.setActive(false);
    };
    engine.tick(kOneStepFrame);
    EXPECT_THAT(take(), ElementsAre("a:fixedUpdate", "b:fixedUpdate", "a:update", "b:onDisable",
                                    "a:lateUpdate"));
}

TEST_F(LifecycleTest, ConstructionScopeDefersAwakeUntilTheTreeIsComplete) {
    std::string childNameSeenByRoot;
    {
        // Closing this scope wakes the finished tree, parents first. That is how root's awake can
        // find a child that was created after it.
        Scene::ConstructionScope scope(scene);
        auto& root = scene.createObject("root");
        auto& p = probe(root, "root");
        // Setting the action after probe() returns works only because awake is being held back;
        // outside a scope it would already have run inside probe().
        p.onAwake = [&] {
            Node* c = root.node().find("child");
            childNameSeenByRoot = c ? c->sceneObject().name() : "";
        };
        auto& child = scene.createObject("child", &root.node());
        probe(child, "child");
        // Inactive when the scope closes, so it is passed over and logs nothing.
        auto& hidden = scene.createObject("hidden", &root.node());
        hidden.setActive(false);
        probe(hidden, "hidden");
        EXPECT_THAT(log, IsEmpty());
    }
    EXPECT_EQ(childNameSeenByRoot, "child");
    EXPECT_THAT(take(),
                ElementsAre("root:awake", "root:onEnable", "child:awake", "child:onEnable"));
}

// A type of its own, so an unrelated std::runtime_error cannot satisfy the checks for a throwing
// hook.
struct HookFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

TEST_F(LifecycleTest, AHookThatThrowsAsTheConstructionClosesReachesTheCaller) {
    // Thrown from awake and from onEnable, by the first and by a later object of the tree.
    for (const bool inEnable : {false, true})
        for (const char* thrower : {"root", "child"}) {
            SCOPED_TRACE(std::string(thrower) + (inEnable ? " onEnable" : " awake"));
            // The scope ends as the lambda returns, so the hooks throw out of its destructor. That
            // destructor must be declared as allowed to throw, since in a noexcept one the
            // exception would end the program.
            auto build = [&] {
                Scene::ConstructionScope scope(scene);
                auto& root = scene.createObject("root");
                auto& child = scene.createObject("child", &root.node());
                for (auto* o : {&root, &child}) {
                    auto& p = probe(*o, o->name());
                    if (o->name() == thrower)
                        (inEnable ? p.onEnableAction : p.onAwake) = [] {
                            throw HookFailure("bad table");
                        };
                }
            };
            EXPECT_THROW(build(), HookFailure);
            // Removes the partly woken tree and its log lines so that the next combination starts
            // from an empty scene.
            scene.destroyAll();
            scene.flushDestroyed();
            take();
        }
}

TEST_F(LifecycleTest, ASceneLoadWhoseHookThrowsFailsOnTheFirstLoadAndOnAReload) {
    int loads = 0;
    engine.setSceneLoader([&](Scene& s, const std::string&) {
        Scene::ConstructionScope scope(s);
        auto& o = s.createObject("controller");
        probe(o, "controller").onAwake = [&] {
            // Counts awakes across loads: the first throws, the second succeeds, the third throws.
            // loadSceneNow fails in the call itself, while loadScene only requests the load, so
            // the third failure comes out of the tick.
            if (++loads != 2)
                throw HookFailure("cannot read the table");
        };
    });
    EXPECT_THROW(engine.loadSceneNow("first"), HookFailure);
    engine.loadSceneNow("good");
    engine.loadScene("reload");
    EXPECT_THROW(engine.tick(kOneStepFrame), HookFailure);
}

TEST_F(LifecycleTest, AConstructionLeftByAnExceptionWakesNothingAndDestroysWhatItBuilt) {
    // Here the scope is closed by stack unwinding, which it must tell apart from a normal close:
    // it drops the tree instead of waking it. The empty log also rules out onDestroy, since
    // nothing ever awoke.
    try {
        Scene::ConstructionScope scope(scene);
        auto& root = scene.createObject("half built");
        probe(root, "root");
        scene.createObject("child", &root.node());
        throw HookFailure("a field could not be set");
    } catch (const HookFailure&) {
    }
    scene.flushDestroyed();
    EXPECT_THAT(take(), IsEmpty());
    EXPECT_EQ(scene.find("half built"), nullptr);
    // The scene builds normally afterwards.
    {
        // State left behind by the abandoned construction would show up here as missing or extra
        // lines.
        Scene::ConstructionScope scope(scene);
        probe(scene.createObject("next"), "next");
    }
    EXPECT_THAT(take(), ElementsAre("next:awake", "next:onEnable"));
}

TEST_F(LifecycleTest, OnlyComponentsThatOverrideAHookJoinItsList) {
    auto& o = scene.createObject("o");
    auto& u = o.addComponent<UpdateOnly>();
    // The mask has bit 1 << hook for a frame hook the component overrides. UpdateOnly has one bit,
    // while the probe, with all three frame hooks, has the low three: 1 + 2 + 4 = 7.
    EXPECT_EQ(u.frameHookMask(), 1u << static_cast<unsigned>(FrameHook::Update));
    auto& p = probe(o, "p");
    EXPECT_EQ(p.frameHookMask(), 7u);
    engine.tick(kOneStepFrame);
    EXPECT_EQ(u.updates, 1);
}

TEST_F(LifecycleTest, ComponentDisabledInUpdateMissesLaterHooksButKeepsItsPlace) {
    auto& o = scene.createObject("o");
    auto& p = probe(o, "o");
    engine.tick(kOneStepFrame);
    take();
    // The component switches itself off in its own update, so onDisable follows directly and this
    // frame's lateUpdate is missed.
    p.onUpdateAction = [&] { p.setEnabled(false); };
    engine.tick(kOneStepFrame);
    EXPECT_THAT(take(), ElementsAre("o:fixedUpdate", "o:update", "o:onDisable"));
    p.onUpdateAction = nullptr;
    p.setEnabled(true);
    engine.tick(kOneStepFrame);
    // Enabling again brings back the frame hooks but not start, which ran in the first frame.
    EXPECT_THAT(take(), ElementsAre("o:onEnable", "o:fixedUpdate", "o:update", "o:lateUpdate"));
}

}  // namespace
}  // namespace engine::testing
