/*
 * Opens the shipped fail panel on its own and checks its figures, its logged event, the restart on
 * click and the timing of its opening. The helper seeds the user model and the level counters
 * first, then opens the template and runs one frame, so the panel has started from those values
 * when a test reads it. Scene loads and events are recorded, and the tests read them back from
 * there.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/node.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/common.h"
#include "game/flow/money_text.h"
#include "game/ui/fail.h"
#include "tests/game/ui/panel_fixture.h"

using namespace game;

namespace {

class FailTest : public ui_testing::ContentUiTest {
  protected:
    Fail& open(std::int32_t storedLevel, std::int32_t gain, std::int32_t wait, std::int32_t mult) {
        UserModel::Instance().SetLevelId(storedLevel);
        // A known balance lets a test show that the panel credits nothing.
        UserModel::Instance().SetGold(500);
        DataManager::levelGainGold = gain;
        DataManager::levelWaitToGainGold = wait;
        DataManager::goldMult = mult;
        engine::SceneObject& panel = openTemplate("FailPanel");
        // Kept so that a test can destroy the panel object.
        panelObject = engine::Ref<engine::SceneObject>(panel);
        Fail* fail = panel.getComponent<Fail>();
        EXPECT_NE(fail, nullptr);
        frames(1);
        return *fail;
    }
    engine::Ref<engine::SceneObject> panelObject;
};

// Total = goldMult x levelGainGold; gold still waiting has no part in it; nothing is credited
// and the level stays, so the reload plays it again.
TEST_F(FailTest, ShowsTheRunAndRestartsTheSameLevel) {
    // The totals are 3 x 7 = 21, 2 x 4 = 8 with the 90 waiting ignored, and 4 x 0 = 0. The last
    // case doubles the largest 32-bit value, which must stay at that limit instead of wrapping
    // negative.
    const struct {
        const char* name;
        std::int32_t level, gain, wait, mult, total;
    } cases[] = {
        {"multiplied", 2, 7, 0, 3, 21},
        {"waiting gold left out", 0, 4, 90, 2, 8},
        {"nothing gained", 5, 0, 0, 4, 0},
        {"held at the top", 1, std::numeric_limits<std::int32_t>::max(), 0, 2,
         std::numeric_limits<std::int32_t>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A load left from the previous case would satisfy the check at the end of this one.
        loadedScenes.clear();
        Fail& fail = open(c.level, c.gain, c.wait, c.mult);
        EXPECT_EQ(fail.levelText->text(), "Level " + std::to_string(c.level + 1));
        EXPECT_EQ(fail.goldText->text(), std::to_string(c.gain));
        EXPECT_EQ(fail.cur_totalGold, c.total);
        EXPECT_EQ(fail.totalGoldText->text(), BigNumber(c.total, 0, 1000).ToString());
        // The newest event belongs to this case. It carries the stored level, while the label
        // shows that level plus one.
        const auto e = events("fail").back();
        EXPECT_EQ(e["level_id"], c.level);
        EXPECT_EQ(e["gain"], c.gain);
        EXPECT_EQ(e["mult"], c.mult);
        EXPECT_EQ(e["total"], c.total);

        run(1.1f);
        ASSERT_TRUE(fail.nextButton->click());
        EXPECT_TRUE(fail.nextButton->click()) << "every click restarts";
        EXPECT_EQ(UserModel::Instance().LevelId(), c.level);
        EXPECT_EQ(UserModel::Instance().Gold(), 500);
        // The requested load is recorded by the next frame. Two clicks may leave more than one
        // entry, so just the first is compared.
        frames(1);
        ASSERT_FALSE(loadedScenes.empty());
        EXPECT_EQ(loadedScenes.front(), "GameScene");
        EXPECT_TRUE(events("gold").empty());
    }
}

// Title drops in 0.5 s, the flag slides to X 0 in 0.15 s, the button pops in at 1.05 s; no flag
// pulse follows.
TEST_F(FailTest, OpeningChoreography) {
    Fail& fail = open(0, 1, 0, 1);
    auto* title = Common::seekChildByName(&fail.node(), "TitleBg")
                      ->sceneObject()
                      .getComponent<engine::RectTransform>();
    engine::Node& flag = fail.flagImage->node();
    engine::SceneObject& button = fail.nextButton->sceneObject();
    EXPECT_GT(title->anchoredPosition().y, 0.0f);
    EXPECT_NE(flag.localPosition().x, 0.0f);
    EXPECT_FALSE(button.activeSelf());

    run(0.5f);
    EXPECT_NEAR(title->anchoredPosition().y, 0.0f, 1e-3f);
    run(0.17f);
    EXPECT_NEAR(flag.localPosition().x, 0.0f, 1e-3f);
    // The times asked for so far add up to 1.02 s, and the next step brings them to 1.07 s, which
    // brackets the button's 1.05 s.
    run(0.35f);
    EXPECT_FALSE(button.activeSelf()) << "not before 1.05 s";
    EXPECT_TRUE(fail.seq.isActive());
    run(0.05f);
    EXPECT_TRUE(button.activeSelf());
    EXPECT_TRUE(fail.seq.empty());
    EXPECT_EQ(button.node().localPosition().x, 0.0f);
    run(0.2f);
    EXPECT_FLOAT_EQ(button.node().localScale().x, 1.0f);
    // Sampled after the opening has ended and compared two seconds later, so a pulse still running
    // would show.
    const engine::Vec3 flagScale = flag.localScale();
    run(2.0f);
    EXPECT_EQ(flag.localScale(), flagScale);
    EXPECT_TRUE(fail.seq2.empty());
}

TEST_F(FailTest, DestroyedPanelStopsItsOpening) {
    Fail& fail = open(0, 1, 0, 1);
    // A copy of the handle outlives the panel, whose own member must not be read after the
    // destroy.
    engine::SequenceHandle opening = fail.seq;
    run(0.3f);
    scene().destroy(*panelObject);
    frames(1);
    EXPECT_FALSE(opening.isActive());
}

}  // namespace
