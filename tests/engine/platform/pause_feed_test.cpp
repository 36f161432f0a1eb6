/*
 * Checks the feed that sits between window or input events and the game's pause state. Window
 * changes pause with a matching cause. Key and finger calls return true when the feed keeps the
 * event for itself and false when the game should get it. A release follows its own press,
 * whatever the pause state has become since, and nothing pauses until the pause object has been
 * allowed to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/pause.h"
#include "engine/input/key.h"
#include "engine/platform/pause_feed.h"

namespace {

using engine::Key;
using engine::PauseCause;
using engine::PauseFeed;
using engine::WindowChange;

constexpr float kFrame = 1.0f / 60.0f;

struct WindowCase {
    const char* name;
    WindowChange change;
    PauseCause cause;
};

TEST(PauseFeed, EveryWayOfLookingAwayPausesTheGame) {
    const WindowCase cases[] = {
        {"focus lost", WindowChange::FocusLost, PauseCause::FocusLost},
        {"minimised", WindowChange::Minimised, PauseCause::Minimised},
        {"hidden (a browser tab behind another)", WindowChange::Hidden, PauseCause::Background},
        {"the app in the background", WindowChange::Background, PauseCause::Background},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Pause pause;
        pause.allow(true);
        PauseFeed feed(pause);
        feed.windowChanged(c.change);
        EXPECT_TRUE(pause.paused());
        EXPECT_EQ(pause.cause(), c.cause);
    }
}

// The tap resumes the game at once, yet its move and lift arrive while the game is running. The
// feed must remember that finger until it lifts, or the game would get a lift without a press.
TEST(PauseFeed, FocusLostStopsGameTimeAndATapResumesWithoutReachingTheGame) {
    engine::Engine engine;
    engine.pause().allow(true);
    PauseFeed feed(engine.pause());
    engine.tick(kFrame);
    const double stoppedAt = engine.time().time();

    feed.windowChanged(WindowChange::FocusLost);
    for (int i = 0; i < 10; ++i)
        engine.tick(kFrame);
    EXPECT_EQ(engine.time().time(), stoppedAt);

    EXPECT_TRUE(feed.fingerDown(0)) << "the tap answers the overlay";
    EXPECT_FALSE(engine.pause().paused());
    EXPECT_TRUE(feed.fingerMoved(0));
    EXPECT_TRUE(feed.fingerUp(0)) << "and its lift is not a touch of the game either";
    engine.tick(kFrame);
    EXPECT_GT(engine.time().time(), stoppedAt);
    EXPECT_FALSE(feed.fingerDown(0)) << "the next tap plays";
}

struct KeyCase {
    Key key;
    bool pauses;
};

TEST(PauseFeed, EscapeAndPPauseAndAnyKeyContinues) {
    const KeyCase cases[] = {
        {Key::Escape, true}, {Key::P, true},      {Key::A, false},
        {Key::Space, false}, {Key::Enter, false}, {Key::Num0, false},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::string(engine::keyName(c.key)));
        engine::Pause pause;
        pause.allow(true);
        PauseFeed feed(pause);
        EXPECT_EQ(feed.keyDown(c.key), c.pauses);
        EXPECT_EQ(pause.paused(), c.pauses);
        EXPECT_EQ(feed.keyUp(c.key), c.pauses) << "the key's release goes where its press went";
        if (c.pauses) {
            EXPECT_EQ(pause.cause(), PauseCause::PlayerAsked);
        }

        // Reuses the same feed after a full press and release. For Escape and P the game is still
        // paused from the first half, so this also shows that a second press continues instead of
        // pausing again.
        pause.pause(PauseCause::FocusLost);
        EXPECT_TRUE(feed.keyDown(c.key)) << "while paused every key continues";
        EXPECT_FALSE(pause.paused());
        EXPECT_TRUE(feed.keyUp(c.key));
    }
}

TEST(PauseFeed, AFingerHeldWhenTheGamePausedStillLiftsInTheGame) {
    engine::Pause pause;
    pause.allow(true);
    PauseFeed feed(pause);
    EXPECT_FALSE(feed.fingerDown(3));
    // Finger 3 went down in the game before the pause, so its events keep going there, and neither
    // its move nor its lift counts as the touch that resumes.
    feed.windowChanged(WindowChange::FocusLost);
    EXPECT_FALSE(feed.fingerMoved(3));
    EXPECT_FALSE(feed.fingerUp(3)) << "the game must hear the lift or it would steer forever";
    EXPECT_TRUE(pause.paused()) << "only a new touch continues";
}

TEST(PauseFeed, WithoutPermissionNothingPausesAndEveryEventReachesTheGame) {
    engine::Pause pause;  // a headless run never allows it
    PauseFeed feed(pause);
    for (WindowChange change : {WindowChange::FocusLost, WindowChange::Minimised,
                                WindowChange::Hidden, WindowChange::Background})
        feed.windowChanged(change);
    EXPECT_FALSE(feed.keyDown(Key::Escape));
    EXPECT_FALSE(feed.keyDown(Key::P));
    EXPECT_FALSE(feed.fingerDown(0));
    EXPECT_FALSE(pause.paused());
}

}  // namespace
