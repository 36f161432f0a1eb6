#pragma once

#include <memory>
#include <string>

namespace engine {

class Input;
class Pause;

/// How to open the game window.
struct WindowOptions {
    /// Drawable size in pixels; portrait.
    int width = 540;
    int height = 960;
    std::string title = "Hammer Run";
    /// Render without any display (SDL's offscreen video driver): screenshots, tests, benches.
    bool offscreen = false;
    /// Wait for the display's refresh on swap (a visible window only).
    bool vsync = true;
};

/// An SDL2 window with a current OpenGL ES 3.0 context. One per process: SDL's video subsystem
/// lives as long as the window.
class Window {
  public:
    /// Opens the window and makes its context current; null with `error` set when there is no
    /// display, no GLES 3 driver, or the window cannot be made.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// The size the GL default framebuffer has, in pixels.
    int drawableWidth() const;
    int drawableHeight() const;
    bool offscreen() const { return offscreen_; }
    /// Whether the window was opened to wait for the display's refresh.
    bool vsync() const { return vsync_; }
    /// Refreshes per second of the display the window is on; 0 when the display does not say.
    int refreshRate() const;
    /// Refreshes each swap waits for (0: none); false when the driver refuses, and then the
    /// swap does not wait. Offscreen windows have no refresh and refuse anything but 0.
    bool setSwapInterval(int interval);
    void setTitle(const std::string& title);

    /// From now on the window's focus, minimising, hiding and the app's trips to the background
    /// pause the game, as do Escape and P; a key, tap or click continues (see PauseFeed). An
    /// offscreen window has nobody at it and never pauses. `pause` must outlive the window's
    /// calls to pollEvents.
    void feedPause(Pause& pause);

    /// Handles every pending window event: mouse buttons and touches become fingers of `input`
    /// (pixels of the drawable, origin bottom-left; the mouse is finger 0, touches 1 and up),
    /// keys become key changes. Returns false once the window was asked to close.
    bool pollEvents(Input* input);
    /// Shows the frame drawn since the last swap.
    void swap();

  private:
    struct Impl;
    Window(std::unique_ptr<Impl> impl, bool offscreen, bool vsync);
    std::unique_ptr<Impl> impl_;
    bool offscreen_ = false;
    bool vsync_ = false;
};

}  // namespace engine
