/*
 * Drives Common::playGoldFlyEffect through engine frames and checks the coins it makes as children
 * of one parent node: where they start, when they land, which sound they start and when they are
 * gone. The fixture's fly() starts an effect whose callback appends to landings; the tests then
 * advance time with run() or frames() and compare that list and the live children with the layout.
 * A null layout selects the fourteen-entry shared one, which kShared repeats. fly() does not clear
 * landings, so a test that flies more than once clears the list itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/node.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/common.h"
#include "game/flow/game_sounds.h"
#include "tests/engine/audio/wav_fixture.h"
#include "tests/game/ui/panel_fixture.h"

using namespace game;

namespace {

using engine::Vec3;

// Absolute tolerance, used alike for local positions, scales and degrees.
constexpr float kEps = 1e-3f;

// The shared layout's offsets and scales, as the coins must burst to them.
const GoldInfo kShared[] = {
    {0.6f, {-29.72f, 47.16f}},  {0.59f, {65.72f, 37.16f}},   {0.59f, {-45.72f, -37.16f}},
    {0.65f, {10.72f, 37.16f}},  {0.54f, {49.58f, -20.36f}},  {0.58f, {-42.56f, 26.73f}},
    {0.52f, {-23.57f, -24.5f}}, {0.58f, {35.5f, 14.49f}},    {0.55f, {-12.77f, -43.4f}},
    {0.55f, {-26.8f, -34.95f}}, {0.52f, {11.36f, -37.58f}},  {0.58f, {-29.0f, 39.62f}},
    {0.48f, {59.43f, -34.95f}}, {0.59f, {-38.41f, -16.48f}},
};

// Compares axis by axis so a failure names the axis. z counts too: kStart lies at z 5 while the
// layout points lie at z 0.
void expectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, kEps);
    EXPECT_NEAR(actual.y, expected.y, kEps);
    EXPECT_NEAR(actual.z, expected.z, kEps);
}

// Gives each test an empty parent under the canvas, so its child count is the number of live coins
// and, until one lands, child i is the coin of layout entry i.
class GoldFlyTest : public ui_testing::ContentUiTest {
  protected:
    GoldFlyTest() {
        engine::SceneObject& o = scene().createObject("Coins", &canvas->node());
        o.addComponent<engine::RectTransform>();
        parent = &o.node();
    }

    struct Landing {
        int index;
        float time;  // since the call
    };
    /// Starts a fly that records every landing (index and game time).
    void fly(const std::vector<GoldInfo>* layout, bool burst) {
        // Taken before the call, so landing times stay relative to it even when the engine has
        // already run, as in the second case of a loop.
        const double called = engine.time().time();
        Common::playGoldFlyEffect(
            kStart, kTarget, "ui_gold", parent,
            [this, called](int n) {
                landings.push_back({n, static_cast<float>(engine.time().time() - called)});
                // The landing coin is still there, faded out on the target.
                bool onTarget = false;
                // The coin is searched by position and not by n, because landed coins leave the
                // parent and shift the indexes of those behind them.
                for (engine::Node* coin : parent->children())
                    if (glm::length(coin->localPosition() - kTarget) < kEps)
                        onTarget = true;
                EXPECT_TRUE(onTarget) << "landing " << n;
            },
            kScale, layout, burst, kRotate);
    }
    engine::Node& coin(int i) { return *parent->child(i); }

    const Vec3 kStart{100.0f, 200.0f, 5.0f};
    const Vec3 kTarget{-300.0f, 700.0f, 0.0f};
    static constexpr float kScale = 0.35f;
    static constexpr float kRotate = 30.0f;
    engine::Node* parent = nullptr;
    std::vector<Landing> landings;
};

// Coins leave in pairs 0.05 s apart after the start delay; each flight and fade takes 0.55 s; the
// listener hears every landing in layout order.
TEST_F(GoldFlyTest, SharedLayoutLandsInPairsAtTheirDelays) {
    // Coins 0 and 1 land at 0.25 + 0.55 = 0.8 s with the burst and at 0.55 s without it; coins 12
    // and 13 follow 0.3 s later, at 1.1 s or 0.85 s.
    const struct {
        const char* name;
        bool burst;
        float firstDelay;
    } cases[] = {{"burst", true, 0.25f}, {"placed", false, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        landings.clear();
        fly(nullptr, c.burst);
        ASSERT_EQ(parent->childCount(), 14);
        // Outlasts the latest landing, 1.1 s after the call.
        run(1.2f);
        ASSERT_EQ(landings.size(), 14u);
        for (int i = 0; i < 14; ++i) {
            EXPECT_EQ(landings[i].index, i);
            // Integer division gives both coins of a pair the same delay: 4 / 2 and 5 / 2 are both
            // 2, so coins 4 and 5 leave 0.1 s after the first pair.
            const float leaves = c.firstDelay + 0.05f * static_cast<float>(i / 2);
            const float lands = leaves + 0.55f;
            // A landing is noticed on a frame, so it may come up to one frame late but not early;
            // 1e-4 absorbs the rounding of summed frame times.
            EXPECT_GE(landings[i].time, lands - 1e-4f) << "coin " << i;
            EXPECT_LT(landings[i].time, lands + kFrame + 1e-4f) << "coin " << i;
        }
        // Exact equality holds because both callbacks run in the same tick and read the same
        // clock.
        for (int i = 0; i < 14; i += 2)
            EXPECT_EQ(landings[i].time, landings[i + 1].time) << "a pair lands in one frame";
        frames(1);
        EXPECT_EQ(parent->childCount(), 0) << "every coin is destroyed as it lands";
    }
}

// Without the burst the coins have their layout place and size as soon as the call returns, so no
// frame runs before the checks.
TEST_F(GoldFlyTest, CoinsAreMadeFromTheirEntry) {
    fly(nullptr, false);
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        engine::Node& n = coin(i);
        // The offset is added to the start in x and y only. Coin 0 sits at 100 - 29.72 = 70.28 and
        // 200 + 47.16 = 247.16.
        expectNear(n.localPosition(),
                   Vec3(kStart.x + kShared[i].pos.x, kStart.y + kShared[i].pos.y, 0.0f));
        // The effect's scale multiplies the entry's: 0.35 * 0.6 = 0.21 for coin 0.
        expectNear(n.localScale(), Vec3(kScale * kShared[i].scale));
        EXPECT_NEAR(n.localEulerAngles().z, kRotate, kEps);
        auto* image = n.sceneObject().getComponent<engine::Image>();
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->sprite(), nullptr);
        EXPECT_EQ(image->sprite()->name(), "ui_gold");
        auto* rect = n.sceneObject().getComponent<engine::RectTransform>();
        EXPECT_EQ(rect->rect().size(), image->sprite()->size()) << "sized to its sprite";
    }
}

// With the burst the coins start on the start point at scale 0 and spring out to their layout
// points in 0.3 s.
TEST_F(GoldFlyTest, BurstSpringsOutFromTheStart) {
    fly(nullptr, true);
    for (int i = 0; i < 14; ++i) {
        // Before the first tick each coin is still exactly on kStart, its z of 5 included.
        expectNear(coin(i).localPosition(), kStart);
        expectNear(coin(i).localScale(), Vec3(0.0f));
    }
    run(0.1f);
    const Vec3 burstTo(kStart.x + kShared[0].pos.x, kStart.y + kShared[0].pos.y, 0.0f);
    // The share of the way covered, 0 on the start and 1 on the burst point. An in-sine curve is
    // at about 0.13 after a third of its time, where a linear one would be at 0.33.
    const float part =
        glm::length(coin(0).localPosition() - kStart) / glm::length(burstTo - kStart);
    EXPECT_GT(part, 0.0f);
    EXPECT_LT(part, 0.5f) << "in-sine: slow at first";
    EXPECT_GT(coin(0).localScale().x, 0.0f);
    EXPECT_LT(coin(0).localScale().x, kScale * kShared[0].scale);
    run(0.1f);
    EXPECT_LT(glm::length(coin(0).localPosition() - burstTo), glm::length(burstTo - kStart));
}

// An empty layout is not a null one: it makes no coins, while null falls back to the shared
// fourteen.
TEST_F(GoldFlyTest, LayoutsWithoutCoinsOrWithoutListener) {
    const std::vector<GoldInfo> none;
    fly(&none, true);
    EXPECT_EQ(parent->childCount(), 0);
    run(1.2f);
    EXPECT_TRUE(landings.empty());

    const std::vector<GoldInfo> two{{1.0f, {10.0f, 0.0f}}, {0.5f, {-10.0f, 0.0f}}};
    Common::playGoldFlyEffect(kStart, kTarget, "ui_gold", parent, nullptr, 1.0f, &two, true, 0);
    EXPECT_EQ(parent->childCount(), 2);
    // This single pair is due at 0.25 + 0.55 = 0.8 s; the extra frame covers a landing that falls
    // just past it.
    run(0.8f);
    frames(1);
    EXPECT_EQ(parent->childCount(), 0) << "coins without a listener still land and go";
}

TEST_F(GoldFlyTest, EveryCoinIsHeardAsItLands) {
    const std::filesystem::path sounds = scratch.path() / "hr_coin_sounds";
    audio_testing::writeSounds(sounds, std::vector<std::string_view>{soundName(Sound::CoinLand)});
    engine::Audio& audio = engine::Audio::of(engine);
    audio.setSoundFolder(sounds);
    // One full pair and a lone third coin, so an odd count is covered as well as the even
    // fourteen.
    const std::vector<GoldInfo> three{
        {1.0f, {10.0f, 0.0f}}, {1.0f, {0.0f, 0.0f}}, {1.0f, {-10.0f, 0.0f}}};
    for (const std::vector<GoldInfo>* layout :
         {&three, static_cast<const std::vector<GoldInfo>*>(nullptr)}) {
        const std::size_t coins = layout ? layout->size() : 14;
        SCOPED_TRACE(coins);
        landings.clear();
        // started() keeps growing over both rounds, so each round measures from its own base: the
        // second begins at 3 and ends at 17.
        const std::size_t before = audio.started().size();
        fly(layout, true);
        // The earliest landing is due at 0.8 s, so a sound started along with the call or the
        // burst would show up here.
        run(0.5f);
        EXPECT_EQ(audio.started().size(), before + landings.size()) << "none ahead of its landing";
        run(1.0f);
        ASSERT_EQ(landings.size(), coins);
        EXPECT_EQ(audio.started(), std::vector<std::string>(before + coins, "coin_land"));
    }
    std::filesystem::remove_all(sounds);
}

TEST_F(GoldFlyTest, CoinsGoWithTheirParent) {
    fly(nullptr, true);
    // By now the first pairs are in flight, while the last pair, due to leave at 0.55 s, still
    // waits at its burst points.
    run(0.5f);
    scene().destroy(parent->sceneObject());
    // Runs past 1.1 s, the last landing, so a callback that outlived its coin would be recorded.
    run(1.0f);
    EXPECT_TRUE(landings.empty());
}

}  // namespace
