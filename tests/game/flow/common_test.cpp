/*
 * Checks scene helpers, saturating 32-bit arithmetic and the material settings of the rendering
 * modes. The scene tests build a small tree in an engine owned by the fixture, call a helper and
 * compare node addresses, layers or child lists. Delayed callbacks advance only when a test ticks
 * the engine, so the test decides how many frames have passed. The arithmetic and material tests
 * need no engine and work on plain values or a bare material.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "game/flow/common.h"
#include "game/flow/saturating_int.h"

using namespace game;

namespace {

using engine::Engine;
using engine::Node;
using engine::SceneObject;

// GoogleTest builds a new fixture for each test, so each one starts with its own engine and an
// empty scene, and names such as "root" can be reused freely.
class CommonTest : public ::testing::Test {
  protected:
    Engine engine;
    // Without a parent the object is created with a null parent node. The pointer is tested first
    // because node() can't be called through a null parent.
    SceneObject& make(const char* name, SceneObject* parent = nullptr) {
        return engine.scene().createObject(name, parent ? &parent->node() : nullptr);
    }
};

TEST_F(CommonTest, SearchComparesDirectChildrenBeforeAnyGrandchild) {
    // root
    //   a
    //     target (under a: a grandchild)
    //   b
    //     target (under b)
    //   target   <- direct child, found first although it comes last
    auto& root = make("root");
    auto& a = make("a", &root);
    auto& underA = make("target", &a);
    auto& b = make("b", &root);
    make("target", &b);
    auto& direct = make("target", &root);
    // A plain depth-first search would enter a first and return the target there, so this result
    // tells the two search orders apart.
    EXPECT_EQ(Common::seekChildByName(&root.node(), "target"), &direct.node());
    EXPECT_EQ(NodeExtensions::GetChildByName(&root.node(), "target"), &direct.node());

    // The direct child has to be gone before the next search, which runs with no tick in between.
    engine.scene().destroyImmediate(direct);
    EXPECT_EQ(Common::seekChildByName(&root.node(), "target"), &underA.node())
        << "of two grandchildren, the one under the earlier child";
}

TEST_F(CommonTest, SearchTakesPathsNeverMatchesTheRootAndFindsInactiveNodes) {
    auto& root = make("root");
    auto& finish = make("Finish", &root);
    auto& stand = make("tai zi", &finish);
    auto& pos = make("PlayerPos", &stand);
    // Switched off before the first search, so each match below lies under an inactive ancestor.
    finish.setActive(false);
    // The first part of the path is a grandchild of root, so a path may begin below the direct
    // children.
    EXPECT_EQ(Common::seekChildByName(&root.node(), "tai zi/PlayerPos"), &pos.node());
    EXPECT_EQ(Common::seekChildByName(&root.node(), "PlayerPos"), &pos.node());
    EXPECT_EQ(Common::seekChildByName(&root.node(), "root"), nullptr);
    EXPECT_EQ(Common::seekChildByName(&root.node(), "playerpos"), nullptr) << "case matters";
    EXPECT_EQ(Common::seekChildByName(nullptr, "x"), nullptr);
}

TEST_F(CommonTest, GetChildsOfALeafIsNothing) {
    auto& root = make("root");
    // A node without children gives an empty optional, not an empty vector, so a caller has to
    // test the result before using it.
    EXPECT_FALSE(Common::getChilds(&root.node()).has_value());
    auto& a = make("a", &root);
    auto& b = make("b", &root);
    auto childs = Common::getChilds(&root.node());
    ASSERT_TRUE(childs.has_value());
    EXPECT_EQ(*childs, (std::vector<Node*>{&a.node(), &b.node()}));
}

TEST_F(CommonTest, SetLayerOnOneObjectOrTheWholeTree) {
    // SetLayer takes a layer by name, so the name is tied to number 11 before the first call.
    ASSERT_TRUE(engine.layers().define(11, "NoCollison"));
    auto& root = make("root");
    auto& child = make("child", &root);
    auto& grandchild = make("grandchild", &child);
    // With the flag false only root moves to 11, and the child keeps layer 0.
    Common::SetLayer(root, "NoCollison", false);
    EXPECT_EQ(root.layer(), 11);
    EXPECT_EQ(child.layer(), 0);
    Common::SetLayer(root, "NoCollison", true);
    EXPECT_EQ(grandchild.layer(), 11);
    Common::SetLayer(root, "Default", true);
    EXPECT_EQ(grandchild.layer(), 0);
}

class Owner : public engine::Component {};

TEST_F(CommonTest, DelayRunsLaterAndOnlyWhileTheOwnerLives) {
    auto& o = make("owner");
    auto& owner = o.addComponent<Owner>();
    std::vector<std::string> ran;
    TimingExtensions::Delay(owner, 0.0f, [&] { ran.push_back("zero"); });
    TimingExtensions::Delay(owner, 0.1f, [&] {
        ran.push_back("chained");
        TimingExtensions::Delay(owner, 0.0f, [&] { ran.push_back("next frame"); });
    });
    EXPECT_TRUE(ran.empty()) << "never inside the call";
    // The zero delay is due at the first tick. The other has 1/60 s of its 0.1 s behind it.
    engine.tick(1.0f / 60.0f);
    EXPECT_EQ(ran, (std::vector<std::string>{"zero"}));
    // Five more ticks make six in all, and 6/60 s is 0.1 s. The callback registers its own zero
    // delay during that frame, which has to wait for the seventh.
    for (int i = 0; i < 5; ++i)
        engine.tick(1.0f / 60.0f);  // frame 6 reaches 0.1 s
    EXPECT_EQ(ran, (std::vector<std::string>{"zero", "chained"}));
    engine.tick(1.0f / 60.0f);
    EXPECT_EQ(ran.back(), "next frame");

    auto& doomed = make("doomed").addComponent<Owner>();
    bool fired = false;
    TimingExtensions::Delay(doomed, 0.05f, [&] { fired = true; });
    // The owner is destroyed before a single tick. The ten ticks that follow last about 0.17 s,
    // well past the 0.05 s delay, so the silence comes from the dead owner and not from a short
    // wait.
    engine.scene().destroy(doomed.sceneObject());
    for (int i = 0; i < 10; ++i)
        engine.tick(1.0f / 60.0f);
    EXPECT_FALSE(fired);
}

// Signed overflow is undefined in C++, so a result past either end has to stop at that end.
// Ordinary results such as -4 times 5 come through unchanged.
TEST(GoldArithmeticTest, SumsHoldAtTheLimits) {
    EXPECT_EQ(SaturatingAdd(INT32_MAX, 1), INT32_MAX);
    EXPECT_EQ(SaturatingAdd(INT32_MIN, -1), INT32_MIN);
    EXPECT_EQ(SaturatingAdd(2, 3), 5);
    EXPECT_EQ(SaturatingMul(INT32_MAX, 2), INT32_MAX);
    EXPECT_EQ(SaturatingMul(INT32_MIN, 2), INT32_MIN);
    EXPECT_EQ(SaturatingMul(-4, 5), -20);
}

// Fractions are cut toward zero, so 351.9 gives 351 and -2.5 gives -2. Casting NaN or a float
// outside the 32-bit range to an integer is undefined in C++, so such prices need an answer of
// their own: 0 for NaN and the nearer limit for the rest.
TEST(GoldArithmeticTest, PricesBecomeWholeGoldWithoutOverflow) {
    const struct {
        float price;
        std::int32_t gold;
    } cases[] = {
        {351.9f, 351},
        {-2.5f, -2},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), INT32_MAX},
        {-std::numeric_limits<float>::infinity(), INT32_MIN},
        {1e30f, INT32_MAX},
        {-1e30f, INT32_MIN},
        {2147483648.0f, INT32_MAX},  // the nearest float to INT32_MAX is just past it
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaturatingFromFloat(c.price), c.gold) << c.price;
}

}  // namespace

namespace {

TEST(RenderingModeTest, EachModeSetsTheShaderPropertiesExactly) {
    const struct {
        RenderingMode mode;
        const char* renderType;
        int src, dst, zWrite;
        std::vector<std::string> keywords;
        int queue;
    } cases[] = {
        {RenderingMode::Opaque, "", 1, 0, 1, {}, -1},
        {RenderingMode::Cutout, "TransparentCutout", 1, 0, 1, {"_ALPHATEST_ON"}, 2450},
        {RenderingMode::Fade, "Transparent", 5, 10, 0, {"_ALPHABLEND_ON"}, 3000},
        {RenderingMode::Transparent, "Transparent", 1, 10, 0, {"_ALPHAPREMULTIPLY_ON"}, 3000},
    };
    for (const auto& c : cases) {
        engine::Material m;
        // Start from a different mode, so every property must be written, not left alone.
        Common::SetRenderingMode(
            m, c.mode == RenderingMode::Fade ? RenderingMode::Cutout : RenderingMode::Fade);
        // Fade starts from Cutout and the others from Fade. Opaque, for example, must bring the
        // queue from 3000 back to -1 and _ZWrite from 0 to 1.
        Common::SetRenderingMode(m, c.mode);
        const int mode = static_cast<int>(c.mode);
        EXPECT_EQ(m.getFloat("_Mode"), static_cast<float>(mode));
        EXPECT_EQ(m.getTag("RenderType", "unset"), c.renderType) << mode;
        EXPECT_EQ(m.getInt("_SrcBlend"), c.src) << mode;
        EXPECT_EQ(m.getInt("_DstBlend"), c.dst) << mode;
        EXPECT_EQ(m.getInt("_ZWrite"), c.zWrite) << mode;
        EXPECT_EQ(m.renderQueue(), c.queue) << mode;
        // All three keywords are checked for each mode, so one left on by the starting mode fails
        // as surely as one not switched on.
        for (const char* k : {"_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON"}) {
            const bool expected =
                std::find(c.keywords.begin(), c.keywords.end(), k) != c.keywords.end();
            EXPECT_EQ(m.isKeywordEnabled(k), expected) << mode << " " << k;
        }
    }
}

TEST(RenderingModeTest, AnUnknownModeSetsOnlyTheModeNumber) {
    engine::Material m;
    Common::SetRenderingMode(m, RenderingMode::Fade);
    // 7 matches none of the four modes tested above. _Mode takes the number, while the queue and
    // the keyword stay as Fade set them.
    Common::SetRenderingMode(m, static_cast<RenderingMode>(7));
    EXPECT_EQ(m.getFloat("_Mode"), 7.0f);
    EXPECT_EQ(m.renderQueue(), 3000);
    EXPECT_TRUE(m.isKeywordEnabled("_ALPHABLEND_ON"));
}

}  // namespace
