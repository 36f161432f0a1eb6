/*
 * Opens real offscreen windows and checks their size, event polling and pause behaviour. Opening
 * can fail where no suitable driver exists, so a test that gets no window skips itself with the
 * error text instead of failing.
 */
#include "engine/platform/window.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/pause.h"
#include "engine/input/input.h"

namespace engine {
namespace {

TEST(Window, OffscreenWindowHasTheAskedDrawableSizeAndStaysOpen) {
    std::string error;
    auto window = Window::open({.width = 90, .height = 160, .offscreen = true}, error);
    if (!window)
        GTEST_SKIP() << "no GLES 3 driver here: " << error;
    EXPECT_TRUE(window->offscreen());
    EXPECT_EQ(window->drawableWidth(), 90);
    EXPECT_EQ(window->drawableHeight(), 160);
    Engine engine;
    EXPECT_TRUE(window->pollEvents(&Input::of(engine)));
    EXPECT_TRUE(window->pollEvents(nullptr));
    window->swap();
}

TEST(Window, AnOffscreenWindowHasNobodyAtItAndNeverPausesTheGame) {
    std::string error;
    auto window = Window::open({.width = 32, .height = 64, .offscreen = true}, error);
    if (!window)
        GTEST_SKIP() << error;
    Engine engine;
    // Feeding the pause state from an offscreen window must not grant permission to pause, and
    // without it the pause request below has no effect.
    window->feedPause(engine.pause());
    EXPECT_FALSE(engine.pause().allowed());
    engine.pause().pause(PauseCause::FocusLost);
    EXPECT_FALSE(engine.pause().paused());
}

TEST(Window, CanBeOpenedAgainAfterClosing) {
    // The first window is destroyed at the end of the loop body, before the second one opens.
    for (int i = 0; i < 2; ++i) {
        std::string error;
        auto window = Window::open({.width = 32, .height = 64, .offscreen = true}, error);
        if (!window)
            GTEST_SKIP() << error;
        EXPECT_EQ(window->drawableHeight(), 64);
    }
}

}  // namespace
}  // namespace engine
