// The progress bar under the level text over a whole ride of the shipped first layout.
#include <gtest/gtest.h>

#include <memory>

#include "app/autoplay.h"
#include "game/ui/course_progress.h"
#include "tests/play/play_session.h"

using namespace game;

namespace {

using State = Actor::State;

// The cap of 7200 frames covers the whole ride up to the wall.
constexpr int kMaxFrames = 120 * 60;

TEST(CourseProgressRun, TheBarFillsAlongTheRideAndGoesAtTheWall) {
    play::ScratchDir dir;
    play::PlaySession session(play::shippedLayoutSession(dir.path(), 1, 1));
    session.addSource(std::make_unique<app::Autoplay>(session.engine, app::AutoplayPolicy::Better));
    session.load();
    session.frames(2);
    auto* bar = session.engine.scene().findObjectOfType<CourseProgress>(true);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->fill);
    EXPECT_TRUE(bar->shown());
    EXPECT_EQ(bar->progress(), 0.0f) << "nothing ridden before the first touch";

    float last = 0.0f;
    float highest = 0.0f;
    // A step back is remembered in a flag and checked once after the ride, so one fault doesn't
    // repeat its message on every frame.
    bool fell = false;
    const bool reachedWall = session.runUntil(
        [&] {
            // This check comes before the sampling, so the frame on which gliding starts is left
            // out and the bar is measured only during the ride.
            if (session.player().GetState() == State::Gliding)
                return true;
            // The small margin lets rounding pass: a drop from 0.5 to 0.4 counts as a fall, one of
            // less than a millionth doesn't.
            fell = fell || bar->progress() + 1e-6f < last;
            last = bar->progress();
            highest = std::max(highest, last);
            EXPECT_FLOAT_EQ(bar->fill->fillAmount(), last);
            return false;
        },
        kMaxFrames);
    ASSERT_TRUE(reachedWall);
    EXPECT_FALSE(fell) << "the bar never goes back";
    EXPECT_GT(highest, 0.95f) << "nearly full just before the wall";
    EXPECT_LE(highest, 1.0f);

    session.frames(1);
    EXPECT_FALSE(bar->shown()) << "gone once the runner reached the wall";
    // The second look, 120 frames later, catches a bar that hides at the wall and then comes back.
    session.frames(120);
    EXPECT_FALSE(bar->shown());
}

}  // namespace
