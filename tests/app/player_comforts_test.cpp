#include <gtest/gtest.h>

#include "app/player_comforts.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/pause.h"
#include "engine/platform/pause_feed.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The window's feed as a person at it would drive it: away and back, with a tap to continue.
TEST(PlayerComforts, FocusLostHoldsGameTimeAndSoundsUntilATap) {
    engine::Engine engine;
    engine::Audio& audio = engine::Audio::of(engine);
    app::holdSoundsWhilePaused(engine);
    app::holdSoundsWhilePaused(engine);  // once is enough; a second call adds nothing
    engine.pause().allow(true);
    engine::PauseFeed feed(engine.pause());
    engine.tick(kFrame);
    const double stoppedAt = engine.time().time();

    feed.windowChanged(engine::WindowChange::FocusLost);
    engine.tick(kFrame);
    EXPECT_TRUE(audio.paused());
    EXPECT_EQ(engine.time().time(), stoppedAt);

    EXPECT_TRUE(feed.fingerDown(0));
    EXPECT_FALSE(audio.paused());
    engine.tick(kFrame);
    EXPECT_GT(engine.time().time(), stoppedAt);

    EXPECT_TRUE(feed.keyDown(engine::Key::P) && feed.keyUp(engine::Key::P));
    EXPECT_TRUE(audio.paused()) << "P pauses the sounds with the game";
    feed.keyDown(engine::Key::Space);
    EXPECT_FALSE(audio.paused());
}

}  // namespace
