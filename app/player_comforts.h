#pragma once

namespace engine {
class Engine;
class Window;
}  // namespace engine

namespace app {

struct Options;

/// What a person at a visible window gets beyond the game itself: the game pauses when the
/// window loses focus, is minimised or hidden, the app goes to the background, or Escape or P
/// is pressed, and the sounds hold while it is paused; a game pad's rumble plays the light
/// impacts. Headless and screenshot runs have nobody at the window and get none of it.
void connectPlayerComforts(engine::Engine& engine, engine::Window& window);

/// --show-settings and --show-pause, on the scene just loaded: the panel open, the overlay
/// drawn over a game that keeps running.
void showForPictures(engine::Engine& engine, const Options& options);

/// Keeps the engine's sounds held while it is paused; added once, by connectPlayerComforts or a
/// test.
void holdSoundsWhilePaused(engine::Engine& engine);

}  // namespace app
