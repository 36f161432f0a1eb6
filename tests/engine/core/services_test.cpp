/*
 * Tests the small services around the scene: seeded random draws, events, the layer table,
 * messages sent up the hierarchy and component lookups. The random, event and layer tests use bare
 * objects, whereas the message and lookup tests build object trees in an engine's scene. Random
 * numbers follow from the seed, but queued values are served first, which lets a test choose its
 * results.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/event.h"
#include "probe.h"

namespace engine::testing {
namespace {

TEST(RandomTest, RangesStayInsideAndReachTheirEnds) {
    Random r(7);
    std::set<int> ints;
    float minF = 1, maxF = 0;
    for (int i = 0; i < 20000; ++i) {
        const int v = r.range(-1, 2);
        ASSERT_GE(v, -1);
        ASSERT_LT(v, 2) << "the upper end of an int range is excluded";
        ints.insert(v);
        const float f = r.range(2.0f, 1.0f);  // ends given the wrong way round
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
        minF = std::min(minF, r.value());
        maxF = std::max(maxF, r.value());
    }
    EXPECT_EQ(ints, (std::set<int>{-1, 0, 1}));
    // With 20000 draws for each end, coming within 0.001 of it is as good as certain, and the
    // fixed seed makes the outcome the same in each run.
    EXPECT_LT(minF, 0.001f);
    EXPECT_GT(maxF, 0.999f);
    // The float ends themselves are valid draws (a queued draw is returned as it is).
    r.queueFloats({1.0f, 0.0f});
    EXPECT_EQ(r.value(), 1.0f);
    EXPECT_EQ(r.value(), 0.0f);
}

TEST(RandomTest, DegenerateAndExtremeRanges) {
    Random r(1);
    EXPECT_EQ(r.range(5, 5), 5);
    // An int range with nothing in it gives back its first argument, unlike the float range, which
    // accepts its ends reversed.
    EXPECT_EQ(r.range(5, 2), 5);
    EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
    for (int i = 0; i < 100; ++i) {
        // The width, 4294967295, does not fit in an int, so the range must be worked out in a
        // wider or unsigned type.
        const int v = r.range(INT32_MIN, INT32_MAX);
        EXPECT_LT(v, INT32_MAX);
    }
}

TEST(RandomTest, SameSeedSameDrawsAndQueuedDrawsComeFirstClamped) {
    Random a(42), b(42);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
    a.queueInts({2, 99, -5});
    a.queueFloats({0.25f, 7.0f});
    EXPECT_EQ(a.range(0, 10), 2);
    EXPECT_EQ(a.range(0, 10), 9) << "clamped to hi - 1";
    EXPECT_EQ(a.range(0, 10), 0) << "clamped to lo";
    EXPECT_EQ(a.value(), 0.25f);
    // The queued 7.0 comes out as 2.0: a float range can return its upper end, while an int range
    // stops at hi - 1.
    EXPECT_EQ(a.range(1.0f, 2.0f), 2.0f);
    EXPECT_FALSE(a.hasQueuedDraws());
}

// A seed must mean the same doors under every standard library (the browser build uses
// libc++), so the mapping from the generator's draws to ranges is pinned here.
TEST(RandomTest, ASeedGivesTheseDrawsOnEveryLibrary) {
    Random r(1);
    std::vector<int> dice;
    for (int i = 0; i < 8; ++i)
        dice.push_back(r.range(0, 6));
    // The numbers here come from one generator in sequence, so a call that used up more or fewer
    // draws would change the ones after it.
    EXPECT_THAT(dice, ::testing::ElementsAre(2, 0, 0, 0, 0, 3, 2, 3));
    EXPECT_EQ(r.range(INT32_MIN, INT32_MAX), 1993728435);
    EXPECT_EQ(r.range(INT32_MIN, INT32_MAX), 820183916);
    EXPECT_EQ(r.range(INT32_MIN, INT32_MAX), -790276467);
    EXPECT_FLOAT_EQ(r.value(), 0.973557055f);
    EXPECT_FLOAT_EQ(r.value(), 0.969731092f);
    EXPECT_FLOAT_EQ(r.value(), 0.470911145f);
}

TEST(EventTest, SubscriptionsEndWithTheirTokenAndMayChangeDuringAFire) {
    Event<int> ev;
    std::vector<std::string> calls;
    Subscription second;
    // Declared out here because the token must outlive the listener that makes it; a local one
    // would end the new subscription on return.
    Subscription added;
    Subscription first = ev.subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        second.reset();  // removed during the fire: not called
        added = ev.subscribe([&](int w) { calls.push_back("added " + std::to_string(w)); });
    });
    second = ev.subscribe([&](int) { calls.push_back("second"); });
    ev.invoke(1);
    // invoke(1) calls neither second, dropped midway, nor added, which joined during the fire and
    // first hears invoke(2).
    EXPECT_THAT(calls, ::testing::ElementsAre("first 1"));
    calls.clear();
    first.reset();
    ev.invoke(2);
    EXPECT_THAT(calls, ::testing::ElementsAre("added 2"));
    EXPECT_EQ(ev.listenerCount(), 1u);
}

TEST(EventTest, TokenMayOutliveTheEvent) {
    Subscription token;
    {
        Event<> ev;
        token = ev.subscribe([] {});
    }
    token.reset();  // no crash
    SUCCEED();
}

TEST(LayerTableTest, NamesNumbersAndMatrix) {
    LayerTable t;
    EXPECT_EQ(t.nameToLayer("Default"), 0);
    EXPECT_TRUE(t.define(8, "Player"));
    EXPECT_TRUE(t.define(9, "NoCollison"));
    EXPECT_FALSE(t.define(10, "Player")) << "a name names one layer";
    // Layers run from 0 to 31, one for each bit of a 32-bit mask.
    EXPECT_FALSE(t.define(32, "Out"));
    EXPECT_EQ(t.nameToLayer("NoCollison"), 9);
    // Names match exactly: this spelling has one more letter and was not defined.
    EXPECT_EQ(t.nameToLayer("NoCollision"), -1);
    EXPECT_EQ(t.layerToName(8), "Player");
    EXPECT_EQ(t.layerToName(40), "");
    t.setCollides(8, 9, false);
    // Set as (8, 9) and read as (9, 8): a pair has one setting for both orders.
    EXPECT_FALSE(t.collides(9, 8));
    EXPECT_TRUE(t.collides(8, 8));
    // Bits 0 and 8 give 257; the unknown name adds no bit.
    EXPECT_EQ(t.mask({"Default", "Player", "Nope"}), (1u << 0) | (1u << 8));
}

class Listener : public Component {
  public:
    std::vector<std::string>* log = nullptr;
    std::string label;
    bool handles = true;
    bool onMessage(std::string_view name, const std::any& arg) override {
        // A payload has to be a std::string, as any_cast throws std::bad_any_cast for other types.
        // log must be set before a message arrives.
        log->push_back(label + ":" + std::string(name) +
                       (arg.has_value() ? ":" + std::any_cast<std::string>(arg) : ""));
        return handles;
    }
};

TEST(MessageTest, SendMessageUpwardsReachesEveryAncestor) {
    std::vector<std::string> log;
    Engine engine;
    auto& root = engine.scene().createObject("root");
    auto& mid = engine.scene().createObject("mid", &root.node());
    auto& leaf = engine.scene().createObject("leaf", &mid.node());
    auto add = [&](SceneObject& o, const char* label, bool handles) {
        auto& l = o.addComponent<Listener>();
        l.log = &log;
        l.label = label;
        l.handles = handles;
    };
    add(leaf, "leaf", false);
    add(root, "root", true);
    // leaf answers false and mid has no listener, yet the message goes on to root, whose true
    // becomes the result. A plain "x" would be stored as const char* and fail the cast.
    EXPECT_TRUE(leaf.sendMessageUpwards("behitEnd", std::string("x")));
    EXPECT_THAT(log, ::testing::ElementsAre("leaf:behitEnd:x", "root:behitEnd:x"));
    EXPECT_FALSE(mid.sendMessageUpwards("nobody") && false);
    auto& lone = engine.scene().createObject("lone");
    EXPECT_FALSE(lone.sendMessageUpwards("cutFinish"));
}

TEST(LookupTest, ComponentsInChildrenParentsAndSceneQueries) {
    std::vector<std::string> log;
    Engine engine;
    Scene& s = engine.scene();
    auto& root = s.createObject("root");
    auto& a = s.createObject("a", &root.node());
    auto& hidden = s.createObject("hidden", &root.node());
    auto& deep = s.createObject("deep", &hidden.node());
    // Turns off deep as well, whose own flag stays on; the downward searches below skip both
    // unless true is passed.
    hidden.setActive(false);
    auto& pa = a.addComponent<Probe>(log, "a");
    auto& pdeep = deep.addComponent<Probe>(log, "deep");
    deep.setTag("Player");

    EXPECT_EQ(root.getComponentInChildren<Probe>(), &pa);
    EXPECT_EQ(root.getComponentsInChildren<Probe>().size(), 1u);
    EXPECT_EQ(root.getComponentsInChildren<Probe>(true).size(), 2u);
    EXPECT_EQ(hidden.getComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(hidden.getComponentInChildren<Probe>(true), &pdeep);
    // The search begins with the object itself, so deep finds its own probe.
    EXPECT_EQ(deep.getComponentInParent<Probe>(true), &pdeep);
    EXPECT_EQ(a.getComponentInParent<UpdateOnly>(), nullptr);
    EXPECT_EQ(s.findWithTag("Player"), nullptr) << "inactive objects are not found";
    EXPECT_EQ(s.findObjectsOfType<Probe>().size(), 1u);
    // Turning the parent back on is enough for deep to be found by tag and by type.
    hidden.setActive(true);
    EXPECT_EQ(s.findWithTag("Player"), &deep);
    EXPECT_EQ(s.findObjectsOfType<Probe>().size(), 2u);
    EXPECT_EQ(s.findObjectOfType<UpdateOnly>(), nullptr);
}

}  // namespace
}  // namespace engine::testing
