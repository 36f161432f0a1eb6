/*
 * Opens the shipped settle panel with chosen play counters and steps time frame by frame to check
 * what it shows, credits and saves. The counters become a total as the panel opens, when the level
 * also advances and a settle event is logged; a click then sends coins, whose landing credits the
 * gold before the scene reloads. The counters and the profile are static, so each opening sets the
 * counters and the level anew, and tests that need starting gold set it first. The last two tests
 * put a settings store on disk under the profile to check what survives a restart.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/assets/settings_store.h"
#include "engine/core/node.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_loader.h"
#include "game/flow/common.h"
#include "game/flow/money_text.h"
#include "game/ui/settle.h"
#include "tests/engine/assets/file_replacements.h"
#include "tests/game/ui/panel_fixture.h"

using namespace game;

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

class SettleTest : public ui_testing::ContentUiTest {
  protected:
    /// The shipped panel opened after a play with these counters; runs its first frame.
    Settle& open(std::int32_t storedLevel, std::int32_t gain, std::int32_t wait,
                 std::int32_t mult) {
        // The level and the counters must be in place before the template is opened, because the
        // panel works out its total from them on opening. Setting them afterwards would leave the
        // old total on screen.
        UserModel::Instance().SetLevelId(storedLevel);
        DataManager::levelGainGold = gain;
        DataManager::levelWaitToGainGold = wait;
        DataManager::goldMult = mult;
        engine::SceneObject& panel = openTemplate("SettlePanel");
        // Kept so that a test can destroy the whole panel later, for example between two cases of
        // a table.
        panelObject = engine::Ref<engine::SceneObject>(panel);
        Settle* settle = panel.getComponent<Settle>();
        EXPECT_NE(settle, nullptr);
        frames(1);
        return *settle;
    }
    engine::Node& child(const Settle& settle, const char* name) {
        engine::Node* n = Common::seekChildByName(&settle.node(), name);
        EXPECT_NE(n, nullptr) << name;
        return *n;
    }
    /// Clicks once the button has popped in, then plays `seconds` more.
    void clickAfterOpening(Settle& settle, float seconds) {
        // The button appears at 0.9 s and has reached full size by about 1.1 s. The helper returns
        // nothing because ASSERT_TRUE can only be used in a void function.
        run(1.1f);
        ASSERT_TRUE(settle.nextButton->click());
        run(seconds);
    }

    engine::Ref<engine::SceneObject> panelObject;
};

// Total = levelGainGold x (goldMult - 1) + goldMult x levelWaitToGainGold, held at the 32-bit
// limits; the level advances as soon as the panel opens.
TEST_F(SettleTest, OpeningShowsLevelGoldAndTotal) {
    // Worked totals: 3 x 1 + 2 x 40 = 83, and 10 x 4 + 5 x 0 = 40. In the fifth case 1000 + 2 x
    // 2000000000 = 4000001000 passes the 32-bit maximum of 2147483647 although neither product
    // does, so the sum needs holding as well as the products. The last gives -5000000000 and is
    // held at the minimum.
    const struct {
        const char* name;
        std::int32_t level, gain, wait, mult, total;
    } cases[] = {
        {"multiplied", 0, 3, 40, 2, 83},
        {"nothing to settle", 0, 0, 0, 1, 0},
        {"credited gold counts once per extra multiple", 4, 10, 0, 5, 40},
        {"overflow held at the top", 1, kMax, 0, 3, kMax},
        {"sum held at the top", 1, 1000, 2000000000, 2, kMax},
        {"held at the bottom", 1, 0, -5, 1000000000, kMin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settle& settle = open(c.level, c.gain, c.wait, c.mult);
        EXPECT_EQ(settle.cur_totalGold, c.total);
        EXPECT_EQ(UserModel::Instance().LevelId(), c.level + 1);
        EXPECT_EQ(settle.levelText->text(), "Level " + std::to_string(c.level + 1));
        EXPECT_EQ(settle.goldText->text(), std::to_string(c.gain));
        EXPECT_EQ(settle.totalGoldText->text(), BigNumber(c.total, 0, 1000).ToString());
        EXPECT_EQ(UserModel::Instance().Gold(), 0) << "nothing credited before the click";

        // The newest event is the one of this opening. Its level_id is the level just played,
        // while the profile and the label already show the next one.
        const auto settles = events("settle");
        ASSERT_FALSE(settles.empty());
        const auto& e = settles.back();
        EXPECT_EQ(e["level_id"], c.level);
        EXPECT_EQ(e["gain"], c.gain);
        EXPECT_EQ(e["wait"], c.wait);
        EXPECT_EQ(e["mult"], c.mult);
        EXPECT_EQ(e["total"], c.total);
        // Removes this panel and runs a frame before the next case opens its own, so two panels
        // never run side by side.
        scene().destroy(*panelObject);
        frames(1);
    }
}

TEST_F(SettleTest, TopLevelDoesNotWrap) {
    // The stored level is already the largest 32-bit value, so adding one would overflow. The
    // level and its label stay where they are.
    Settle& settle = open(kMax, 1, 1, 1);
    EXPECT_EQ(UserModel::Instance().LevelId(), kMax);
    EXPECT_EQ(settle.levelText->text(), "Level " + std::to_string(kMax));
}

// The button shows the gold to collect, or its plain label when there is none.
TEST_F(SettleTest, ButtonFaceFollowsTheTotal) {
    // With no gain and a multiplier of 1 the total equals the wait counter: 40 shows the gold, 0
    // shows the plain label.
    const struct {
        std::int32_t wait;
        bool goldShown;
    } cases[] = {{40, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wait);
        Settle& settle = open(0, 0, c.wait, 1);
        engine::Node& button = settle.nextButton->node();
        engine::Node& icon = *Common::seekChildByName(&button, "GoldImage");
        // The icon's parent is what gets switched, so the icon and whatever sits beside it appear
        // together. The label must be in the opposite state, so exactly one face shows.
        EXPECT_EQ(icon.parent()->sceneObject().activeSelf(), c.goldShown);
        EXPECT_EQ(Common::seekChildByName(&button, "Font")->sceneObject().activeSelf(),
                  !c.goldShown);
        scene().destroy(*panelObject);
        frames(1);
    }
}

TEST_F(SettleTest, MultiplierSpriteOrNone) {
    // Multipliers 2, 3 and 10 have a sprite; 0, 7 and -1 have none. The image must then be
    // disabled, because an enabled image without a sprite draws as a plain block.
    const struct {
        std::int32_t mult;
        bool found;
    } cases[] = {{2, true}, {3, true}, {10, true}, {0, false}, {7, false}, {-1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mult);
        Settle& settle = open(0, 1, 1, c.mult);
        EXPECT_EQ(settle.multImage->sprite() != nullptr, c.found);
        EXPECT_EQ(settle.multImage->enabled(), c.found) << "no white block for a missing one";
        scene().destroy(*panelObject);
        frames(1);
    }
}

// Title drops in 0.5 s, the button pops in at 0.9 s, the flag pulses from 1.3 s for ever.
TEST_F(SettleTest, OpeningChoreography) {
    // Times add up from the opening, which has already run one frame. Each run() rounds to whole
    // frames, so the checks sit a little to either side of a step's time and not exactly on it.
    Settle& settle = open(0, 3, 40, 2);
    auto* background = settle.sceneObject().getComponent<engine::Image>();
    EXPECT_LT(background->color().w, 0.72f) << "fades in";
    auto* title = child(settle, "TitleBg").sceneObject().getComponent<engine::RectTransform>();
    EXPECT_GT(title->anchoredPosition().y, 0.0f);
    engine::SceneObject& button = settle.nextButton->sceneObject();
    EXPECT_FALSE(button.activeSelf());
    EXPECT_TRUE(settle.seq.isActive());

    run(0.1f);
    EXPECT_NEAR(background->color().w, 0.72f, 1e-4f);
    run(0.4f);
    EXPECT_NEAR(title->anchoredPosition().y, 0.0f, 1e-3f);
    // 1 + 6 + 24 + 22 frames make 53, or 0.883 s, just short of the pop-in. Three more frames
    // reach 0.933 s, when the button is active but still growing.
    run(0.37f);
    EXPECT_FALSE(button.activeSelf()) << "not before 0.9 s";
    run(0.05f);
    EXPECT_TRUE(button.activeSelf());
    EXPECT_EQ(button.node().localPosition().x, 0.0f);
    EXPECT_LT(button.node().localScale().x, 1.0f);
    EXPECT_GE(button.node().localScale().x, 0.2f);
    run(0.2f);
    EXPECT_FLOAT_EQ(button.node().localScale().x, 1.0f);
    EXPECT_TRUE(settle.seq.isActive());
    EXPECT_FALSE(settle.seq2.isActive());

    run(0.2f);  // 1.33 s
    EXPECT_TRUE(settle.seq.empty()) << "cleared by its last step";
    EXPECT_TRUE(settle.seq2.isActive());
    engine::Node& flag = settle.flagImage->node();
    // The three checks fall about 1.5, 3.2 and 4.7 s into the pulse: large, back to normal, large
    // again. A pulse that played only once would fail the last one.
    run(1.5f);
    EXPECT_NEAR(flag.localScale().x, 1.1f, 0.01f);
    run(1.7f);
    EXPECT_NEAR(flag.localScale().x, 1.0f, 0.01f);
    run(1.5f);
    EXPECT_NEAR(flag.localScale().x, 1.1f, 0.01f) << "loops";
    EXPECT_TRUE(settle.seq2.isActive());
}

// The total is credited at the second landing (about 0.8 s after the click) and the scene
// reloads at the last (about 1.1 s); the button takes one click only.
TEST_F(SettleTest, ClickCreditsAtSecondCoinAndReloadsAtLast) {
    // Set before the panel opens, so the credit can be told from the starting gold: 100 + 83 =
    // 183.
    UserModel::Instance().SetGold(100);
    Settle& settle = open(0, 3, 40, 2);
    run(1.1f);
    ASSERT_TRUE(settle.nextButton->click());
    EXPECT_FALSE(settle.nextButton->click()) << "disabled by the first click";
    // 47 frames, or 0.783 s after the click, is just before the second landing, and three more
    // frames pass it. The same bracketing at 1.083 s and 1.133 s catches the reload.
    run(0.78f);
    EXPECT_EQ(UserModel::Instance().Gold(), 100);
    run(0.05f);
    EXPECT_EQ(UserModel::Instance().Gold(), 183);
    const auto golds = events("gold");
    ASSERT_EQ(golds.size(), 1u);
    EXPECT_EQ(golds.back()["gold"], 183);
    EXPECT_EQ(UserModel::Instance().LevelId(), 1);
    EXPECT_TRUE(loadedScenes.empty());
    run(0.25f);
    EXPECT_TRUE(loadedScenes.empty()) << "the last pair lands at 1.1 s";
    run(0.05f);
    ASSERT_EQ(loadedScenes.size(), 1u);
    EXPECT_EQ(loadedScenes[0], "GameScene");
    EXPECT_EQ(UserModel::Instance().Gold(), 183) << "credited once";
}

TEST_F(SettleTest, NothingToSettleReloadsAtOnce) {
    UserModel::Instance().SetGold(9);
    // No gain, no wait and a multiplier of 1 give a total of 0. There is nothing to fly or credit,
    // so the click leads straight to the reload and logs no gold event.
    Settle& settle = open(0, 0, 0, 1);
    engine::Node* group = settle.goldImage->node().parent();
    const int before = group->childCount();
    run(1.1f);
    ASSERT_TRUE(settle.nextButton->click());
    EXPECT_EQ(group->childCount(), before) << "no coins";
    frames(1);
    EXPECT_EQ(loadedScenes.size(), 1u) << "in the frame of the click";
    EXPECT_EQ(UserModel::Instance().Gold(), 9);
    EXPECT_TRUE(events("gold").empty());
}

// Coins burst from the reward icon: 1.4 x the entry's scale from a banknote, 0.35 x otherwise,
// turned as the icon is.
TEST_F(SettleTest, CoinsFollowTheRewardIcon) {
    const struct {
        const char* sprite;
        float scale;
    } cases[] = {{"ui_dollar", 1.4f}, {"ui_gold", 0.35f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sprite);
        Settle& settle = open(0, 3, 40, 2);
        // The icon is changed before the click because the coins take its sprite, place and turn
        // when they burst out.
        settle.goldImage->setSprite(
            engine::findSprite(library, std::string("UI Sprite Atlas#") + c.sprite));
        settle.goldImage->node().setLocalEulerAngles(engine::Vec3(0, 0, 20));
        engine::Node* group = settle.goldImage->node().parent();
        const int before = group->childCount();
        run(1.1f);
        ASSERT_TRUE(settle.nextButton->click());
        ASSERT_EQ(group->childCount(), before + 14);
        // Coins are added after the children already there, so the index equal to the old count is
        // the first coin. There are 14 in all.
        engine::Node& first = *group->child(before);
        auto* image = first.sceneObject().getComponent<engine::Image>();
        EXPECT_EQ(image->sprite()->name(), c.sprite);
        EXPECT_EQ(first.localPosition(), settle.goldImage->node().localPosition());
        EXPECT_NEAR(first.localEulerAngles().z, 20.0f, 1e-3f);
        run(0.3f);
        // At 0.3 s after the click the coin stands at 0.6 of its full size: 1.4 x 0.6 = 0.84 for
        // the banknote and 0.35 x 0.6 = 0.21 for the other.
        EXPECT_NEAR(first.localScale().x, c.scale * 0.6f, 1e-4f);
        scene().destroy(*panelObject);
        frames(1);
    }
}

TEST_F(SettleTest, CoinsLandOnThePanelsGoldCounter) {
    Settle& settle = open(0, 3, 40, 2);
    // The search is narrowed to UserPanel first, because the button also has a child named
    // GoldImage.
    engine::Node& counterIcon =
        *Common::seekChildByName(Common::seekChildByName(&settle.node(), "UserPanel"), "GoldImage");
    engine::Node* group = settle.goldImage->node().parent();
    const int before = group->childCount();
    // Stops just before the credit, when the first coin has reached the counter and still exists.
    // World positions are compared, so the parents of the two icons do not matter.
    clickAfterOpening(settle, 0.78f);
    ASSERT_GT(group->childCount(), before);
    engine::Node& first = *group->child(before);
    const engine::Vec3 landed = first.position();
    EXPECT_NEAR(landed.x, counterIcon.position().x, 0.5f);
    EXPECT_NEAR(landed.y, counterIcon.position().y, 0.5f);
}

TEST_F(SettleTest, DestroyedPanelStopsItsChoreography) {
    Settle& settle = open(0, 3, 40, 2);
    run(0.5f);
    // The handle is copied out because the panel, and its seq member with it, is gone once the
    // object is destroyed.
    engine::SequenceHandle opening = settle.seq;
    scene().destroy(*panelObject);
    frames(1);
    EXPECT_FALSE(opening.isActive());
    run(2.0f);
    EXPECT_TRUE(loadedScenes.empty());
}

// Leaving after the panel opened but before the click (the game closed, or the phone killing it)
// keeps both the new level and the total: the file written as the panel opened holds the total as
// pending gold, and the next read of the profile credits it. The store is dropped without a
// final save, as a kill would.
TEST_F(SettleTest, LeavingBeforeTheClickKeepsTheLevelAndTheTotal) {
    const auto dir = scratch.path() / "hr_settle_store";
    {
        engine::SettingsStore store(dir);
        UserModel::Configure(&store, &engine.random());
        UserModel::ResetInstance();
        // Written before the replacement counter is created, so the single write counted below
        // belongs to the opening alone.
        UserModel::Instance().SetGold(50);
        testing_files::FileReplacements replacements(dir, "settings.json");
        open(0, 3, 40, 2);
        EXPECT_EQ(replacements.take(), 1) << "level, layout and reward in one write";
        run(1.5f);
        // Drops the profile while the store it points at still exists. The file keeps what was
        // written at the opening.
        UserModel::ResetInstance();
    }
    {
        // The raw keys are read before the profile is touched, because the first use of UserModel
        // on this store credits the pending gold: 50 + 83 = 133.
        engine::SettingsStore reopened(dir);
        EXPECT_EQ(reopened.getInt("levelId1"), 1);
        EXPECT_EQ(reopened.getInt("gold"), 50) << "not credited yet";
        EXPECT_EQ(reopened.getInt("pendingGold"), 83);
        EXPECT_EQ(reopened.getInt("pendingLevelId"), 0);

        UserModel::Configure(&reopened, &engine.random());
        EXPECT_EQ(UserModel::Instance().Gold(), 133);
        EXPECT_EQ(UserModel::Instance().LevelId(), 1);
        UserModel::ResetInstance();
    }
    // A third store reads the file afresh, which proves that the credit and the removal of the
    // pending key reached the disk.
    engine::SettingsStore credited(dir);
    EXPECT_EQ(credited.getInt("gold"), 133);
    EXPECT_FALSE(credited.hasKey("pendingGold"));
    UserModel::Configure(nullptr, &engine.random());
}

// The coins credit the pending total and end it in the same write, so a kill after the credit
// cannot credit it again at the next start.
TEST_F(SettleTest, TheCreditEndsThePendingTotalInTheSameWrite) {
    const auto dir = scratch.path() / "hr_settle_credit";
    {
        engine::SettingsStore store(dir);
        UserModel::Configure(&store, &engine.random());
        UserModel::ResetInstance();
        UserModel::Instance().SetGold(50);
        Settle& settle = open(0, 3, 40, 2);
        // Created after the opening, whose own write must not be counted here.
        testing_files::FileReplacements replacements(dir, "settings.json");
        // 0.9 s after the click lies between the credit at about 0.8 s and the reload at about 1.1
        // s.
        clickAfterOpening(settle, 0.9f);
        EXPECT_EQ(replacements.take(), 1);
        EXPECT_EQ(store.getInt("gold"), 133);
        EXPECT_FALSE(store.hasKey("pendingGold"));
        EXPECT_FALSE(store.hasKey("pendingLevelId"));
        UserModel::ResetInstance();
    }
    engine::SettingsStore reopened(dir);
    UserModel::Configure(&reopened, &engine.random());
    // A second credit would give 133 + 83 = 216.
    EXPECT_EQ(UserModel::Instance().Gold(), 133) << "credited once";
    UserModel::ResetInstance();
    UserModel::Configure(nullptr, &engine.random());
}

}  // namespace
