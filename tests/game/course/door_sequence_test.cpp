/*
 * Checks the order in which a level raises its doors, which levels of goods they offer and which
 * of them turn yellow. Each test builds a level with addLevel, steps the engine with frames and
 * plays the runner by switching the standing door off, which lets the next one rise in a later
 * frame. A door draws its random values while it is being raised, so a test that fixes them must
 * queue them before the frame of that rise. The usual order is queue, step, look, hide.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/kits/event_log.h"
#include "game/flow/common.h"
#include "tests/game/course/course_fixture.h"

using namespace game;

namespace {

using course_testing::CourseTest;
using course_testing::kTop;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Owns routines only: stands in for the runner, which hides a passed door from a routine.
class Passer : public engine::Component {};

class DoorSequenceTest : public CourseTest {
  protected:
    /// Lets every door rise in turn, passing each as soon as it stands; which were yellow.
    std::vector<bool> yellowPattern() {
        std::vector<bool> pattern;
        for (Door* door : doors) {
            frames(1);
            EXPECT_TRUE(door->sceneObject().activeSelf()) << door->sceneObject().name();
            pattern.push_back(frameMaterial(*door, "doorwayLeft") == yellow);
            door->sceneObject().setActive(false);
        }
        return pattern;
    }
    /// Passes the standing door and lets the next one rise.
    void passAndRise(int standing) {
        // Hiding comes before the step, so the level already finds the door gone in that frame and
        // one frame is enough for the next rise.
        doors[standing]->sceneObject().setActive(false);
        frames(1);
    }
};

TEST_F(DoorSequenceTest, OneDoorAtATimeEachRisingTheFrameAfterTheLastWasHidden) {
    addLevel(3);
    frames(1);
    EXPECT_THAT(activeDoors(), ElementsAre(0))
        << "the others hid themselves and the first rose on the first frame";
    frames(5);
    EXPECT_THAT(activeDoors(), ElementsAre(0)) << "a standing door keeps the next one down";

    // A routine hides the door after the level's own step of that frame, unlike a call made
    // between frames. The level still sees the door standing, so the next one rises a frame later
    // and no door stands in between.
    Passer& passer = scene().createObject("Passer").addComponent<Passer>();
    for (int next = 1; next <= 2; ++next) {
        engine::Ref<engine::SceneObject> passed(doors[next - 1]->sceneObject());
        TimingExtensions::Delay(passer, 0, [passed] { passed->setActive(false); });
        frames(1);
        EXPECT_THAT(activeDoors(), IsEmpty()) << "hidden after the level's frame step";
        frames(1);
        EXPECT_THAT(activeDoors(), ElementsAre(next));
    }

    doors[2]->sceneObject().setActive(false);
    // One frame is enough for a rise, so ten would also show a late one or a start over from door
    // 0.
    frames(10);
    EXPECT_THAT(activeDoors(), IsEmpty()) << "after the last door nothing rises";
}

TEST_F(DoorSequenceTest, YellowDoorsByGapAndByChance) {
    struct Case {
        const char* name;
        float probability;
        // -1 switches the gap off. A gap of n makes a door yellow once n plain doors have stood
        // since the last yellow one, so 2 gives doors 2 and 5, counted from 0.
        int gap;
        bool firstDoorFlagged;
        std::vector<float> draws;  // per door: the chance draw (only when probability > 0)
        std::vector<bool> yellow;
    };
    // In the restart case door 1 draws 0.1, below 0.5, and is yellow by chance. Doors 2 and 3 then
    // fill the gap of 2, and door 4 is yellow in spite of its draw of 0.9. In the flagged case
    // door 0 counts as the one plain door, so door 1 is yellow already.
    const Case cases[] = {
        {"no chance and no gap: never", 0, -1, false, {}, {false, false, false, false, false}},
        {"gap 0: always", 0, 0, false, {}, {true, true, true, true, true}},
        {"gap 2: every third", 0, 2, false, {}, {false, false, true, false, false, true, false}},
        {"a chance yellow restarts the gap count",
         0.5f,
         2,
         false,
         {0.9f, 0.1f, 0.9f, 0.9f, 0.9f, 0.9f},
         {false, true, false, false, true, false}},
        {"a draw equal to the chance is no yellow", 0.5f, -1, false, {0.5f, 0.49f}, {false, true}},
        {"the first door is never yellow but counts toward the gap",
         0,
         1,
         true,
         {},
         {false, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected pattern sets the number of doors. The settings below go in before any frame
        // is stepped, since door 0 rises in the first one.
        Level& level = addLevel(static_cast<int>(c.yellow.size()));
        level.GenYellowDoorProbability = c.probability;
        level.GenYellowDoorGap = c.gap;
        doors[0]->isFristDoor = c.firstDoorFlagged;
        // Each door draws its chance (when there is one), then the coin for the sides.
        std::vector<bool> pattern;
        for (std::size_t i = 0; i < c.yellow.size(); ++i) {
            // Cases without a chance queue nothing: the colour does not depend on the coin for the
            // sides.
            if (i < c.draws.size())
                engine.random().queueFloats({c.draws[i], 0.2f});
            frames(1);
            ASSERT_THAT(activeDoors(), ElementsAre(static_cast<int>(i)));
            pattern.push_back(frameMaterial(*doors[i], "doorwayLeft") == yellow);
            EXPECT_EQ(frameMaterial(*doors[i], "doorwayRight") == yellow, pattern.back());
            doors[i]->sceneObject().setActive(false);
        }
        EXPECT_EQ(pattern, c.yellow);
        // A value left over would also shift the draws of the next case.
        EXPECT_FALSE(engine.random().hasQueuedDraws()) << "one chance draw and one coin a door";
        // The old level must be gone before the next case, or its doors would go on rising beside
        // the new ones.
        scene().destroy(level.sceneObject());
        frames(1);
    }
}

TEST_F(DoorSequenceTest, OffersOneLevelBelowAndOneAboveTheGoodsInHand) {
    struct Case {
        const char* name;
        int held;  // 0: empty hands
        // Below 0.5 the lower level stands on the left, from 0.5 on the upper one does.
        float coin;
        int left, right;
    };
    // Holding 4 offers 3 and 5. At the ends the pair stays in range: level 1 has nothing below it
    // and gets 2 and 3, while the top has nothing above it and is offered again beside kTop - 1.
    const Case cases[] = {
        {"empty hands", 0, 0.2f, 1, 2},
        {"the first level", 1, 0.2f, 2, 3},
        {"a middle level", 4, 0.2f, 3, 5},
        {"just below the top", kTop - 1, 0.2f, kTop - 2, kTop},
        {"the top level", kTop, 0.2f, kTop - 1, kTop},
        {"a coin of 0.5 puts the upper level left", 4, 0.5f, 5, 3},
        {"a high coin, empty hands", 0, 1.0f, 2, 1},
        {"a coin of 0", 1, 0.0f, 2, 3},
    };
    Level& level = addLevel(1);
    // The door's first rise draws its coin here, before one is queued, so each coin below meets
    // the rise that follows its own HideDoor.
    frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hold(c.held);
        engine.random().queueFloats({c.coin});
        level.HideDoor();  // the door rises again next frame, with offers for the hand as it is
        frames(1);
        EXPECT_EQ(shownLevel(*doors[0], "doorwayLeft"), c.left);
        EXPECT_EQ(shownLevel(*doors[0], "doorwayRight"), c.right);
    }
}

TEST_F(DoorSequenceTest, HideDoorOffersTheLastShownDoorAgainAndNeverStepsBelowTheFirst) {
    Level& level = addLevel(3);
    level.HideDoor();  // index 0 stays 0; the doors go down before they have hidden themselves
    frames(1);
    EXPECT_THAT(activeDoors(), ElementsAre(0));
    frames(1);
    EXPECT_THAT(activeDoors(), ElementsAre(0)) << "a door raised before its first frame stays up";

    passAndRise(0);
    passAndRise(1);
    EXPECT_THAT(activeDoors(), ElementsAre(2));
    // No coin was queued for this rise, so the sides are open and only the sum of the pair is
    // checked.
    EXPECT_EQ(shownLevel(*doors[2], "doorwayLeft") + shownLevel(*doors[2], "doorwayRight"), 3)
        << "offers for empty hands: 1 and 2";

    hold(4);
    // With 4 in hand this coin gives 3 on the left and 5 on the right. The door showed 1 and 2
    // before, so the new levels prove a fresh offer.
    engine.random().queueFloats({0.2f});
    level.HideDoor();
    EXPECT_THAT(activeDoors(), IsEmpty()) << "every door goes at once";
    frames(1);
    EXPECT_THAT(activeDoors(), ElementsAre(2)) << "the door shown last, not the one before it";
    EXPECT_EQ(shownLevel(*doors[2], "doorwayLeft"), 3);
    EXPECT_EQ(shownLevel(*doors[2], "doorwayRight"), 5);

    doors[2]->sceneObject().setActive(false);
    frames(2);
    EXPECT_THAT(activeDoors(), IsEmpty());
    level.HideDoor();  // after the last door was passed, the last door again
    frames(1);
    EXPECT_THAT(activeDoors(), ElementsAre(2));
}

TEST_F(DoorSequenceTest, EveryRisingDoorIsRecordedWithWhatItShows) {
    const auto file = dir / "events.jsonl";
    // The log has to be in place before the first frame, because door 0 rises and is recorded in
    // it.
    engine.addSystem(std::make_unique<engine::EventLog>(engine, file));
    Level& level = addLevel(2);
    level.genGoodLv = 3;
    level.GenYellowDoorGap = 0;
    doors[0]->isFristDoor = true;
    // One coin a door, as no chance is set. Door 0 uses up 0.2 although both its sides show 3, and
    // 0.7 puts the upper level of door 1 on the left, giving 2 and 1.
    engine.random().queueFloats({0.2f, 0.7f});
    frames(1);
    passAndRise(0);

    std::vector<nlohmann::json> shown;
    // The engine is still alive here, so this relies on the events having reached the file
    // already.
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        auto event = nlohmann::json::parse(line);
        if (event["type"] == "door_shown")
            shown.push_back(event);
    }
    // Stops on a wrong count, since the lines below index the vector without a check.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]["door"], 0);
    EXPECT_EQ(shown[0]["left"], 3);
    EXPECT_EQ(shown[0]["right"], 3);
    EXPECT_EQ(shown[0]["yellow"], false) << "the first door shows genGoodLv, never yellow";
    EXPECT_EQ(shown[1]["door"], 1);
    EXPECT_EQ(shown[1]["left"], 2);
    EXPECT_EQ(shown[1]["right"], 1);
    EXPECT_EQ(shown[1]["yellow"], true);
}

}  // namespace
