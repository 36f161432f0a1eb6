/*
 * Checks single doors: how they rise, what colour their doorways take, which goods they show and
 * where these are placed. The fixture adds a door without a level and steps one frame, in which
 * the door records its placements and hides, so that the tests can call Appear themselves. What a
 * raising sets at once is read right after the call, while positions at rest are read after enough
 * frames for the rise to end. The last test puts doors under a level to see what they take from
 * it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "game/props/tv.h"
#include "tests/game/course/course_fixture.h"

using namespace game;

namespace {

using course_testing::CourseTest;
using course_testing::kTop;
using engine::Vec3;

// Compares each axis within 1e-4, as values that went through turned and scaled parents need not
// match to the last bit.
void expectNear(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

/// Counts the ropes it was asked to show.
class RecordingTv : public Tv {
  public:
    int ropes = 0;
    // Replaces the real behaviour, so the calls can be counted on a TV that has no rope set up.
    void AppearRope() override { ++ropes; }
};

/// A door on its own (no level), started: hidden, its placements recorded.
class DoorTest : public CourseTest {
  protected:
    DoorTest() : door(addDoor(nullptr)) {
        // Set before the first frame, because the door takes its resting place in that frame. The
        // later rises end at this height of 0.5.
        door.node().setLocalPosition({0, 0.5f, 20});
        frames(1);
    }
    /// The node of a doorway's item holder.
    engine::Node& holder(const char* doorway) {
        // The result is dereferenced at once, so the name must be that of a doorway which the door
        // really has.
        return *door.node().find(std::string("Holder ") + doorway);
    }
    Door& door;
};

TEST_F(DoorTest, StartsHiddenAndRisesFromEightBelowOverAThirdOfASecondThenTheRopes) {
    EXPECT_FALSE(door.sceneObject().activeSelf());
    auto& inside = scene().createObject("Tv", &door.node()).addComponent<RecordingTv>();
    auto& outside = scene().createObject("Other Tv").addComponent<RecordingTv>();

    door.Appear(false, 1, 2);
    EXPECT_TRUE(door.sceneObject().activeSelf()) << "active within the call, seen rising";
    EXPECT_FLOAT_EQ(door.node().localPosition().y, 0.5f - 8.0f);
    // The rise takes a third of a second, which is 20 frames. 15 frames fall short of it, and the
    // ten that follow make 25, past its end.
    frames(15);  // 0.25 s
    EXPECT_GT(door.node().localPosition().y, 0.5f - 8.0f);
    EXPECT_LT(door.node().localPosition().y, 0.5f);
    EXPECT_EQ(inside.ropes, 0) << "no rope while the door moves";
    frames(10);
    EXPECT_FLOAT_EQ(door.node().localPosition().y, 0.5f);
    EXPECT_FLOAT_EQ(door.node().localPosition().z, 20.0f);
    EXPECT_EQ(inside.ropes, 1);
    EXPECT_EQ(outside.ropes, 0) << "only the TVs under the door";
}

TEST_F(DoorTest, RaisedAgainWhileRisingItStillEndsAtItsRestingHeight) {
    auto& tv = scene().createObject("Tv", &door.node()).addComponent<RecordingTv>();
    door.Appear(false, 1, 2);
    // Six frames are 0.1 s, so the first rise is cut off on its way. If the second one took the
    // height reached so far as its resting height, the door would end below 0.5.
    frames(6);
    door.Appear(false, 1, 2);
    EXPECT_FLOAT_EQ(door.node().localPosition().y, 0.5f - 8.0f);
    frames(30);
    EXPECT_FLOAT_EQ(door.node().localPosition().y, 0.5f);
    EXPECT_EQ(tv.ropes, 1) << "the interrupted rise never completes";
}

TEST_F(DoorTest, DoorwaysAreGreenRedOrYellowByTheGoodsInHand) {
    struct Case {
        const char* name;
        int held;  // 0: empty hands
        bool isYellowDoor;
        int left, right;
        const char* leftColour;
        const char* rightColour;
    };
    // Green means that the offer is above the level in hand, red that it is equal or below.
    // Holding 3, an offer of 2 is red and one of 4 is green. A yellow door skips the comparison.
    const Case cases[] = {
        {"empty hands: both better", 0, false, 1, 2, "Green", "Green"},
        {"holding 3, offered 2 and 4", 3, false, 2, 4, "Red", "Green"},
        {"the sides follow the names", 3, false, 4, 2, "Green", "Red"},
        {"holding the top: equal is not better", kTop, false, kTop - 1, kTop, "Red", "Red"},
        {"yellow hides the hint", 3, true, 2, 4, "Yellow", "Yellow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hold(c.held);
        // The door is raised again for each case with no frame in between, so all that is checked
        // below must be set within the call.
        door.Appear(c.isYellowDoor, c.left, c.right);
        EXPECT_EQ(frameMaterial(door, "doorwayLeft")->name(), c.leftColour);
        EXPECT_EQ(frameMaterial(door, "doorwayRight")->name(), c.rightColour);
        EXPECT_EQ(shownLevel(door, "doorwayLeft"), c.left);
        EXPECT_EQ(shownLevel(door, "doorwayRight"), c.right);
        // Index 0 is the left doorway and index 1 the right one.
        EXPECT_EQ(door.doorwayInfos[0].showItemNameText->text, "Goods " + std::to_string(c.left));
        EXPECT_EQ(door.doorwayInfos[1].showItemNameText->text, "Goods " + std::to_string(c.right));
    }
}

TEST_F(DoorTest, OnlyDoorwayLeftTakesTheLeftLevelAndUnknownNamesFindNothing) {
    Door& three = addDoor(nullptr, "Three");
    // Added before the frame in which this door starts, so that the third doorway is there when
    // the placements are recorded.
    addDoorway(three, "doorwayMiddle", 0).showItemNameText = {};
    frames(1);

    three.Appear(false, 2, 5);
    EXPECT_EQ(shownLevel(three, "doorwayLeft"), 2);
    EXPECT_EQ(shownLevel(three, "doorwayRight"), 5);
    EXPECT_EQ(shownLevel(three, "doorwayMiddle"), 5) << "a doorway without a label still shows";
    EXPECT_EQ(three.GetGoodsByDoorwayName("doorwayleft"), nullptr) << "names compare exactly";
    EXPECT_EQ(three.GetGoodsByDoorwayName("Door"), nullptr);
    EXPECT_EQ(three.GetGoodsByDoorwayName(""), nullptr);
}

TEST_F(DoorTest, RaisingAgainGivesTheSamePlacementAndScale) {
    // A second door whose items sit turned in a scaled holder, with offsets per level.
    Door& placed = addDoor(nullptr, "Placed");
    placed.node().setLocalPosition({4, 0, 30});
    engine::Node& leftHolder = *placed.node().find("Holder doorwayLeft");
    leftHolder.setLocalScale({2, 2, 2});
    placed.doorwayInfos[0].showItem->setLocalPosition({0, 0.5f, 0});
    placed.doorwayInfos[0].showItem->setLocalEulerAngles({0, 30, 0});
    // Level lv reads index lv - 1. Level 2 is thus moved up by 0.2, turned by 10 degrees and given
    // an extra scale of 0.2.
    for (int lv = 1; lv <= kTop; ++lv) {
        placed.goodsPosOffsets.push_back({0, 0.1f * lv, 0});
        placed.goodsAngleOffsets.push_back({0, 5.0f * lv, 0});
        placed.goodsScaleOffsets.push_back(0.1f * lv);
    }
    // Read before the first raising, which destroys the placeholder.
    const Vec3 recordedPos = placed.doorwayInfos[0].showItem->position();
    frames(1);

    placed.Appear(false, 2, 3);
    // 30 frames are half a second, so the rise is over and the world positions below are those at
    // rest.
    frames(30);
    const engine::Node* first = placed.GetGoodsByDoorwayName("doorwayLeft");
    ASSERT_NE(first, nullptr);
    // Position and rotation are kept as copies, because the raisings below replace the item they
    // were read from.
    const Vec3 pos = first->position();
    const engine::Quat rot = first->rotation();
    expectNear(leftHolder.localScale(), Vec3(2.0f * 1.2f), "holder scale: recorded x (1 + 0.2)");
    expectNear(first->eulerAngles(), {0, 40, 0}, "recorded angles + level 2's offset");
    // The item was placed before the holder took its extra scale, which moves it away from
    // the holder's origin by that factor.
    const Vec3 origin = leftHolder.position();
    // The 0.2 for level 2 is added first and then scaled with the rest: an item recorded 1 above
    // the holder's origin ends at (1 + 0.2) x 1.2 = 1.44 above it.
    expectNear(pos, origin + (recordedPos + Vec3(0, 0.2f, 0) - origin) * 1.2f, "position");

    // A raising with other levels comes in between to show factors that pile up. The holder would
    // then end at 2 x 1.2 x 1.5 x 1.2 = 4.32 and not at 2.4.
    placed.Appear(false, 5, 1);
    frames(30);
    placed.Appear(false, 2, 3);
    frames(30);
    const engine::Node* again = placed.GetGoodsByDoorwayName("doorwayLeft");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    expectNear(again->position(), pos, "same place");
    // Compared by angle, since two quaternions of opposite sign stand for the same rotation.
    EXPECT_NEAR(engine::angleBetween(again->rotation(), rot), 0.0f, 1e-2f);
    expectNear(leftHolder.localScale(), Vec3(2.0f * 1.2f), "same holder scale");
}

TEST_F(DoorTest, EachRaisingReplacesTheShownItemsButNotOneTheRunnerTook) {
    // A Ref turns false once its object is destroyed, which a plain pointer could not tell.
    engine::Ref<engine::Node> placeholder = door.doorwayInfos[0].showItem;
    door.Appear(false, 1, 2);
    frames(1);
    EXPECT_FALSE(placeholder) << "the placeholder goes with the first raising";

    engine::Ref<engine::Node> taken(door.GetGoodsByDoorwayName("doorwayLeft"));
    // This is the item of the right doorway, the one that stays behind in its holder.
    engine::Ref<engine::Node> left(door.GetGoodsByDoorwayName("doorwayRight"));
    // Moving the node under the hand is all that taking means here. Nothing else tells the door
    // about it.
    taken->setParent(hand);  // the runner takes the left item
    door.Appear(false, 1, 2);
    frames(1);
    ASSERT_TRUE(taken) << "the runner's item stays the runner's";
    EXPECT_EQ(taken->parent(), hand);
    EXPECT_FALSE(left) << "the item left in its doorway is replaced";
    const engine::Node* shown = door.GetGoodsByDoorwayName("doorwayLeft");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->parent(), &holder("doorwayLeft"));
    EXPECT_EQ(holder("doorwayLeft").childCount(), 1);
}

TEST_F(DoorTest, ALevelWithoutGoodsShowsNothingInItsDoorway) {
    // Covers both ends: levels count from 1, so 0 lies below the first and kTop + 1 lies past the
    // last.
    door.Appear(false, kTop + 1, 0);
    frames(1);
    EXPECT_EQ(door.GetGoodsByDoorwayName("doorwayLeft"), nullptr);
    EXPECT_EQ(door.GetGoodsByDoorwayName("doorwayRight"), nullptr);
    // The placeholder goes even though no goods take its place.
    EXPECT_EQ(holder("doorwayLeft").childCount(), 0);
    EXPECT_EQ(door.doorwayInfos[0].showItemNameText->text, "");
}

TEST_F(DoorTest, TheFirstDoorShowsTheLevelsStartingGoodsNeverYellow) {
    Level& level = addLevel(2);
    level.genGoodLv = 4;
    level.GenYellowDoorGap = 0;  // every door yellow
    // Flag and settings must be in place before the first frame, in which door 0 rises. The gap of
    // 0 alone would make it yellow, so the green frames below come from the flag.
    doors[0]->isFristDoor = true;
    frames(1);
    EXPECT_EQ(shownLevel(*doors[0], "doorwayLeft"), 4);
    EXPECT_EQ(shownLevel(*doors[0], "doorwayRight"), 4);
    EXPECT_EQ(frameMaterial(*doors[0], "doorwayLeft"), green) << "empty hands: level 4 is better";
    EXPECT_EQ(frameMaterial(*doors[0], "doorwayRight"), green);

    doors[0]->sceneObject().setActive(false);
    frames(1);
    EXPECT_EQ(frameMaterial(*doors[1], "doorwayLeft"), yellow) << "later doors follow the level";
}

}  // namespace
