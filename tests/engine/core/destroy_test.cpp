/*
 * Covers the two ways out of a scene: destroy, which hides its target from queries at once and
 * finishes it at the end of the tick or in flushDestroyed, and destroyImmediate, which runs the
 * teardown hooks inside the call. Probes log one line per hook, and take() hands over and empties
 * that log, so a test calls it just before the step it wants to see alone. Ref handles show when a
 * target is really gone, because they turn false with it. The closing tests cover Ref by itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "probe.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace engine::testing {
namespace {

using DestroyTest = ProbeTest;

TEST_F(DestroyTest, DestroyIsDeferredButLeavesQueriesAtOnce) {
    auto& o = scene.createObject("o");
    o.setTag("Player");
    auto& p = probe(o, "o");
    Ref<SceneObject> ref(o);
    Ref<Probe> pref(p);
    // A full frame runs first, so awake, onEnable and start are out of the log and whatever take()
    // returns later stems from the destroy.
    engine.tick(kOneStepFrame);
    take();

    scene.destroy(o);
    EXPECT_TRUE(ref) << "the object lives until the end of the frame";
    EXPECT_TRUE(o.isDestroying());
    EXPECT_EQ(scene.findWithTag("Player"), nullptr);
    EXPECT_EQ(scene.find("o"), nullptr);
    EXPECT_TRUE(scene.findObjectsOfType<Probe>().empty());
    EXPECT_THAT(take(), IsEmpty());

    // After this tick o and p are dangling references; only the Ref handles may still be asked.
    engine.tick(kOneStepFrame);
    EXPECT_THAT(take(), ElementsAre("o:onDisable", "o:onDestroy"))
        << "a dying object gets no more frame hooks";
    EXPECT_FALSE(ref);
    EXPECT_FALSE(pref);
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(DestroyTest, ChildrenAreTornDownFirst) {
    auto& root = scene.createObject("root");
    auto& a = scene.createObject("a", &root.node());
    auto& a1 = scene.createObject("a1", &a.node());
    auto& b = scene.createObject("b", &root.node());
    for (auto* o : {&root, &a, &a1, &b})
        probe(*o, o->name());
    take();
    scene.destroy(root);
    // flushDestroyed completes the teardown without a frame, so no frame hooks mix into the log
    // and its size can be checked exactly.
    scene.flushDestroyed();
    const auto got = take();
    // A line that is absent gives got.size(), which would pass on the right of a less-than. The
    // count of 8 below, two hooks for each of four objects, guards against that.
    auto pos = [&](const std::string& s) {
        return std::find(got.begin(), got.end(), s) - got.begin();
    };
    // Only child before parent is pinned; the order of the siblings a and b is left open.
    EXPECT_LT(pos("a1:onDestroy"), pos("a:onDisable"));
    EXPECT_LT(pos("a:onDestroy"), pos("root:onDisable"));
    EXPECT_LT(pos("b:onDestroy"), pos("root:onDisable"));
    EXPECT_EQ(got.size(), 8u);
}

TEST_F(DestroyTest, DestroyingDuringUpdateSkipsTheVictimsLaterHooks) {
    // Each row: who destroys whom in update; the update hooks that still run this frame.
    struct Case {
        const char* name;
        int destroyer;
        int victim;
        std::vector<std::string> updates;
    };
    const Case cases[] = {
        {"self", 0, 0, {"0:update", "1:update", "2:update"}},
        {"later sibling", 0, 2, {"0:update", "1:update"}},
        {"earlier sibling", 2, 0, {"0:update", "1:update", "2:update"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        // Every row gets its own engine and log, so the objects left over from one row cannot
        // disturb the counts of the next.
        Engine e;
        std::vector<SceneObject*> objs;
        std::vector<Probe*> probes;
        for (int i = 0; i < 3; ++i) {
            objs.push_back(&e.scene().createObject(std::to_string(i)));
            probes.push_back(&objs.back()->addComponent<Probe>(lines, std::to_string(i)));
        }
        e.tick(kOneStepFrame);
        lines.clear();
        Scene& s = e.scene();
        SceneObject* victim = objs[c.victim];
        probes[c.destroyer]->onUpdateAction = [&s, victim] { s.destroy(*victim); };
        e.tick(kOneStepFrame);
        std::vector<std::string> updates;
        for (auto& l : lines)
            if (l.ends_with(":update"))
                updates.push_back(l);
        // Updates run in creation order. When 0 destroys 2, the victim's turn is still ahead and
        // is skipped; when 2 destroys 0, that update has already been logged, so all three lines
        // stand.
        EXPECT_EQ(updates, c.updates) << c.name;
        EXPECT_EQ(s.objectCount(), 2u) << c.name;
        EXPECT_FALSE(std::find(lines.begin(), lines.end(),
                               std::to_string(c.victim) + ":lateUpdate") != lines.end())
            << c.name;
    }
}

TEST_F(DestroyTest, DestroyImmediateInsideAPassIsSafe) {
    std::vector<SceneObject*> objs;
    std::vector<Probe*> probes;
    for (int i = 0; i < 4; ++i) {
        objs.push_back(&scene.createObject(std::to_string(i)));
        probes.push_back(&probe(*objs.back(), std::to_string(i)));
    }
    engine.tick(kOneStepFrame);
    take();
    // Object 2 goes before its turn and object 1 goes while its own hook is running. The pass must
    // still reach 3, and lateUpdate must visit just 0 and 3.
    probes[1]->onUpdateAction = [&] {
        scene.destroyImmediate(*objs[2]);
        scene.destroyImmediate(*objs[1]);  // itself, last thing it does
    };
    engine.tick(kOneStepFrame);
    EXPECT_THAT(take(),
                ElementsAre("0:fixedUpdate", "1:fixedUpdate", "2:fixedUpdate", "3:fixedUpdate",
                            "0:update", "1:update", "2:onDisable", "2:onDestroy", "1:onDisable",
                            "1:onDestroy", "3:update", "0:lateUpdate", "3:lateUpdate"));
    EXPECT_EQ(scene.objectCount(), 2u);
}

TEST_F(DestroyTest, TeardownHooksMayDestroyAndCreate) {
    auto& a = scene.createObject("a");
    auto& b = scene.createObject("b");
    auto& pa = probe(a, "a");
    probe(b, "b");
    // Runs in the middle of a's teardown. The destroy of b requested here must complete within the
    // same tick, which is why one object, the spawned one, remains.
    pa.onDestroyAction = [&] {
        scene.destroy(b);
        probe(scene.createObject("spawned"), "spawned");
    };
    take();
    scene.destroy(a);
    engine.tick(kOneStepFrame);
    auto got = take();
    // Membership is enough here: the log also holds lines such as b:onDisable, and this test
    // leaves their order open.
    EXPECT_THAT(got, ::testing::IsSupersetOf({"a:onDestroy", "b:onDestroy", "spawned:awake"}));
    EXPECT_EQ(scene.objectCount(), 1u);
    EXPECT_NE(scene.find("spawned"), nullptr);
}

TEST_F(DestroyTest, ChildMovedOutOfADyingParentIsStillDestroyed) {
    auto& parent = scene.createObject("parent");
    auto& child = scene.createObject("child", &parent.node());
    Ref<SceneObject> childRef(child);
    scene.destroy(parent);
    // The child was doomed when its parent was destroyed, so detaching it afterwards does not save
    // it.
    child.node().setParent(nullptr);
    engine.tick(kOneStepFrame);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(DestroyTest, ObjectCreatedUnderADyingParentDiesWithIt) {
    auto& parent = scene.createObject("parent");
    scene.destroy(parent);
    // Creating under a dying parent is accepted, but the newcomer is dying from birth.
    Ref<SceneObject> late(scene.createObject("late", &parent.node()));
    EXPECT_TRUE(late->isDestroying());
    engine.tick(kOneStepFrame);
    EXPECT_FALSE(late);
}

TEST_F(DestroyTest, DestroyedComponentLeavesItsObject) {
    auto& o = scene.createObject("o");
    auto& p = probe(o, "p");
    auto& u = o.addComponent<UpdateOnly>();
    Ref<Probe> pref(p);
    engine.tick(kOneStepFrame);
    take();
    scene.destroy(p);
    EXPECT_EQ(o.getComponent<Probe>(), nullptr);
    engine.tick(kOneStepFrame);
    EXPECT_THAT(take(), ElementsAre("p:onDisable", "p:onDestroy"));
    EXPECT_FALSE(pref);
    EXPECT_EQ(o.components().size(), 1u);
    // One update per tick: the neighbouring component also updates in the frame that removes the
    // probe.
    EXPECT_EQ(u.updates, 2);
}

TEST_F(DestroyTest, NeverAwakeObjectGetsNoOnDestroy) {
    auto& o = scene.createObject("o");
    // Inactive before the probe is added, so awake never runs and teardown has nothing to answer
    // with onDestroy.
    o.setActive(false);
    probe(o, "o");
    scene.destroy(o);
    engine.tick(kOneStepFrame);
    EXPECT_THAT(take(), IsEmpty());
}

TEST(RefTest, EmptiesWithItsTargetAndCopiesShareTheFate) {
    Engine engine;
    auto& o = engine.scene().createObject("o");
    auto& u = o.addComponent<UpdateOnly>();
    Ref<SceneObject> a(o);
    Ref<SceneObject> b = a;
    // Built from a temporary Ref to the derived type, so the base handle must follow the component
    // after that temporary is gone.
    Ref<Component> asBase{Ref<UpdateOnly>(u)};
    Ref<Node> node(o.node());
    Ref<SceneObject> empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(asBase);
    engine.scene().destroyImmediate(o);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(asBase);
    EXPECT_FALSE(node);
    EXPECT_EQ(a.get(), nullptr);
    b = a;  // assigning an empty handle stays empty
    EXPECT_FALSE(b);
}

TEST(RefTest, HandleOutlivingTheEngineIsSafe) {
    // Declared outside the block so that the engine dies first and the last check reads a handle
    // whose scene no longer exists.
    Ref<SceneObject> survivor;
    {
        Engine engine;
        survivor = Ref<SceneObject>(engine.scene().createObject("o"));
        EXPECT_TRUE(survivor);
    }
    EXPECT_FALSE(survivor);
}

}  // namespace
}  // namespace engine::testing
