/*
 * Checks the ranking panel, which takes entries from the static queue RankList::rankInfos, one per
 * interval, and writes each into the child row named after its rank. Entries may be queued before
 * the panel exists or while it runs. The panel hides its children in its first frame; a row that
 * gets its entry fades in, then grows, and the player's row goes on pulsing. The queue outlives a
 * test's objects, so the fixture empties it before and after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/ui/rank_list.h"
#include "tests/game/ui/ui_fixture.h"

using namespace game;

namespace {

using engine::Vec3;
using ui_testing::expectNear;
using ui_testing::UiTest;

// The panel finds a row by the rank in its name. The dash marks a text that has not been written
// yet.
std::string row(int rank) {
    const std::string n = std::to_string(rank);
    return R"({"name": "ord)" + n + R"(", "components": ["CanvasGroup"], "children": [
        {"name": "nameText", "components": [{"Text": {"text": "-"}}]},
        {"name": "goldText", "components": [{"Text": {"text": "-"}}]}]})";
}

// A panel with rows ord1..ord3 and a title that also has a canvas group.
class RankListTest : public UiTest {
  protected:
    RankListTest() { RankList::rankInfos.clear(); }
    ~RankListTest() override { RankList::rankInfos.clear(); }

    // Only ranks 1 to 3 have a row, so an entry with another rank has nowhere to go.
    RankList& addPanel() {
        engine::SceneObject& o = build(R"({"name": "RankList", "components": ["RankList"],
            "children": [{"name": "Title", "components": ["CanvasGroup"]},)" +
                                       row(1) + "," + row(2) + "," + row(3) + "]}");
        return *o.getComponent<RankList>();
    }
    static engine::Node& rowOf(RankList& panel, int rank) {
        return *panel.node().find("ord" + std::to_string(rank));
    }
    static std::string nameOf(RankList& panel, int rank) {
        return rowOf(panel, rank)
            .find("nameText")
            ->sceneObject()
            .getComponent<engine::Text>()
            ->text();
    }
    static std::string goldOf(RankList& panel, int rank) {
        return rowOf(panel, rank)
            .find("goldText")
            ->sceneObject()
            .getComponent<engine::Text>()
            ->text();
    }
    // Takes a child's name and not a rank, so the title can be read as well.
    static float alphaOf(RankList& panel, const std::string& child) {
        return panel.node().find(child)->sceneObject().getComponent<engine::CanvasGroup>()->alpha();
    }
};

TEST_F(RankListTest, HidesEveryDirectChildBeforeTheFirstFrame) {
    RankList& panel = addPanel();
    EXPECT_EQ(alphaOf(panel, "ord1"), 1.0f);
    frames(1);
    for (const char* child : {"Title", "ord1", "ord2", "ord3"})
        EXPECT_EQ(alphaOf(panel, child), 0.0f) << child;
}

TEST_F(RankListTest, ShowsQueuedRowsOneIntervalApartInQueueOrder) {
    // Rank 2 is queued ahead of rank 1, so the test can tell queue order from rank order.
    RankList::AddRank({2, "Ada", 1200});
    RankList::AddRank({1, "Olga", 3400});
    RankList& panel = addPanel();
    frames(1);
    EXPECT_EQ(nameOf(panel, 2), "Ada") << "the first row in the first frame";
    EXPECT_EQ(goldOf(panel, 2), "1200");
    EXPECT_EQ(nameOf(panel, 1), "-");

    RankList::AddRank({3, "Me", 50});  // queued while the panel runs: after the others
    // Each next row follows about 0.2 s later (12 or 13 frames, as the float count falls).
    frames(10);
    EXPECT_EQ(nameOf(panel, 1), "-");
    frames(4);
    EXPECT_EQ(nameOf(panel, 1), "Olga");
    EXPECT_EQ(goldOf(panel, 1), "3400");
    // The third row is due 24 to 26 frames after the first: 10 + 4 + 9 = 23 frames are too few,
    // and 5 more are enough.
    frames(9);
    EXPECT_EQ(nameOf(panel, 3), "-");
    frames(5);
    EXPECT_EQ(nameOf(panel, 3), "Me");
    EXPECT_TRUE(RankList::rankInfos.empty());
}

TEST_F(RankListTest, ARowFadesInThenGrowsFromNothing) {
    RankList::AddRank({1, "Ada", 7});
    RankList& panel = addPanel();
    engine::Node& r = rowOf(panel, 1);
    frames(4);  // 0.07 s
    EXPECT_GT(alphaOf(panel, "ord1"), 0.0f);
    EXPECT_LT(alphaOf(panel, "ord1"), 1.0f);
    EXPECT_EQ(r.localScale(), Vec3(0.0f)) << "grows only once opaque";
    // Long enough for the rest of the fade and the whole growth that follows it.
    run(0.3f);
    EXPECT_FLOAT_EQ(alphaOf(panel, "ord1"), 1.0f);
    expectNear(r.localScale(), Vec3(1.0f), 1e-5f);
}

TEST_F(RankListTest, AnEntryWithoutARowIsDroppedAndTheNextWaitsAFullInterval) {
    RankList::AddRank({9, "Nobody", 1});
    RankList::AddRank({1, "Ada", 2});
    RankList& panel = addPanel();
    // The first frame takes the rank 9 entry off the queue although no row matches it, which
    // leaves only Ada's.
    frames(1);
    EXPECT_EQ(RankList::rankInfos.size(), 1u);
    // The dropped entry still costs its interval: 10 frames later row 1 is blank, and after 13 it
    // is written.
    frames(10);
    EXPECT_EQ(nameOf(panel, 1), "-");
    frames(3);
    EXPECT_EQ(nameOf(panel, 1), "Ada");
}

// The entry named Me is the player's; the other row has to stay at scale 1 exactly.
TEST_F(RankListTest, OnlyThePlayersRowKeepsPulsing) {
    RankList::AddRank({1, "Me", 10});
    RankList::AddRank({2, "Ada", 20});
    RankList& panel = addPanel();
    // The second row starts about 0.2 s after the first, which leaves it some 0.4 s to fade in and
    // grow.
    run(0.6f);  // both rows popped in
    // Both start values lie outside the expected range of 1 to 1.1, so the first sample replaces
    // them.
    float lowest = 2.0f, highest = 0.0f;
    for (int i = 0; i < 240; ++i) {  // two pulses of 2 s
        frames(1);
        const float s = rowOf(panel, 1).localScale().x;
        lowest = std::min(lowest, s);
        highest = std::max(highest, s);
        EXPECT_EQ(rowOf(panel, 2).localScale(), Vec3(1.0f));
    }
    EXPECT_NEAR(lowest, 1.0f, 1e-3f);
    EXPECT_NEAR(highest, 1.1f, 1e-3f);
}

TEST_F(RankListTest, DestroyingThePanelEmptiesTheQueue) {
    RankList& panel = addPanel();
    RankList::AddRank({1, "Ada", 1});
    RankList::AddRank({2, "Olga", 2});
    // One frame takes one entry, so Olga's is still waiting when the panel goes. Her turn is an
    // interval away, so only the destruction can have emptied the queue by the next frame.
    frames(1);
    scene().destroy(panel.sceneObject());
    frames(1);
    EXPECT_TRUE(RankList::rankInfos.empty());
}

}  // namespace
