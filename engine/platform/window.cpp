#include "engine/platform/window.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/pause.h"
#include "engine/input/input.h"
#include "engine/platform/internal/sdl_keys.h"
#include "engine/platform/pause_feed.h"

namespace engine {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool mouseDown = false;
    std::optional<PauseFeed> pauseFeed;

    ~Impl() {
        if (context)
            SDL_GL_DeleteContext(context);
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    /// Window coordinates (points, origin top-left) to drawable pixels, origin bottom-left.
    Vec2 toScreen(float x, float y) const {
        int w = 0, h = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        const float sx = w > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f;
        const float sy = h > 0 ? static_cast<float>(dh) / static_cast<float>(h) : 1.0f;
        return {x * sx, static_cast<float>(dh) - y * sy};
    }
    /// Touch coordinates (0..1 of the window, origin top-left) to drawable pixels.
    Vec2 touchToScreen(float x, float y) const {
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        return {x * static_cast<float>(dw), (1.0f - y) * static_cast<float>(dh)};
    }
};

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
#ifndef __EMSCRIPTEN__
    if (options.offscreen) {
        // Must be chosen before the video subsystem starts; a caller's own choice wins.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
#endif
    // A browser has no offscreen driver: there a window for screenshots draws into the page's
    // canvas like any other, and is read back before the browser shows it.
    // Touches arrive as fingers of their own; SDL's mouse copies of them would be doubles.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // Load the GL library once more than SDL itself does, so closing the window leaves the
    // driver in memory until the process ends: unloading and reloading a GL driver mid-run gains
    // nothing, and a leak checker cannot follow the driver's own memory once it is gone.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        error = std::string("cannot load the GL library: ") + SDL_GetError();
        return nullptr;
    }
    if (!options.offscreen) {
        // With no display SDL falls back to its offscreen driver on its own; a window nobody
        // can see is not what a visible window was asked for.
        const std::string_view driver =
            SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver == "offscreen" || driver == "dummy") {
            error = "no display";
            return nullptr;
        }
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!options.offscreen)
        flags |= SDL_WINDOW_RESIZABLE;
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!impl->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    if (!options.offscreen)
        SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    const bool vsync = options.vsync && !options.offscreen;
    return std::unique_ptr<Window>(new Window(std::move(impl), options.offscreen, vsync));
}

Window::Window(std::unique_ptr<Impl> impl, bool offscreen, bool vsync)
    : impl_(std::move(impl)), offscreen_(offscreen), vsync_(vsync) {}

Window::~Window() = default;

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

int Window::refreshRate() const {
    const int display = SDL_GetWindowDisplayIndex(impl_->window);
    SDL_DisplayMode mode;
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
        return 0;
    return mode.refresh_rate;
}

bool Window::setSwapInterval(int interval) {
    if (offscreen_)
        return interval == 0;
    return SDL_GL_SetSwapInterval(interval) == 0;
}

void Window::setTitle(const std::string& title) {
    SDL_SetWindowTitle(impl_->window, title.c_str());
}

void Window::feedPause(Pause& pause) {
    if (offscreen_)
        return;
    impl_->pauseFeed.emplace(pause);
    pause.allow(true);
}

namespace {

/// The window changes that stop the game, or none.
std::optional<WindowChange> pausingChange(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return WindowChange::FocusLost;
        case SDL_WINDOWEVENT_MINIMIZED:
            return WindowChange::Minimised;
        case SDL_WINDOWEVENT_HIDDEN:
            return WindowChange::Hidden;
        default:
            return std::nullopt;
    }
}

/// The id a finger of `input` gets for an SDL touch: finger ids are device-wide numbers; 1 and
/// up keeps them clear of the mouse.
int touchFingerId(const SDL_TouchFingerEvent& event) {
    return 1 + static_cast<int>(event.fingerId & 0x3fffffff);
}

}  // namespace

bool Window::pollEvents(Input* input) {
    bool open = true;
    SDL_Event event;
    std::optional<PauseFeed>& pause = impl_->pauseFeed;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                if (pause)
                    pause->windowChanged(WindowChange::Background);
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                    open = false;
                else if (const auto change = pausingChange(event.window); change && pause)
                    pause->windowChanged(*change);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (event.button.which == SDL_TOUCH_MOUSEID ||
                    event.button.button != SDL_BUTTON_LEFT)
                    break;
                if (pause &&
                    (event.type == SDL_MOUSEBUTTONDOWN ? pause->fingerDown(0) : pause->fingerUp(0)))
                    break;
                impl_->mouseDown = event.type == SDL_MOUSEBUTTONDOWN;
                if (input)
                    input->pushScreenFinger(0,
                                            impl_->toScreen(static_cast<float>(event.button.x),
                                                            static_cast<float>(event.button.y)),
                                            impl_->mouseDown);
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which == SDL_TOUCH_MOUSEID || !impl_->mouseDown ||
                    (pause && pause->fingerMoved(0)))
                    break;
                if (input)
                    input->pushScreenFinger(0,
                                            impl_->toScreen(static_cast<float>(event.motion.x),
                                                            static_cast<float>(event.motion.y)),
                                            true);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const int id = touchFingerId(event.tfinger);
                if (pause) {
                    const bool toPause = event.type == SDL_FINGERDOWN ? pause->fingerDown(id)
                                         : event.type == SDL_FINGERUP ? pause->fingerUp(id)
                                                                      : pause->fingerMoved(id);
                    if (toPause)
                        break;
                }
                if (input) {
                    input->pushScreenFinger(id,
                                            impl_->touchToScreen(event.tfinger.x, event.tfinger.y),
                                            event.type != SDL_FINGERUP);
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (event.key.repeat)
                    break;
                const auto key = keyFromSdl(event.key.keysym.sym);
                const bool down = event.type == SDL_KEYDOWN;
                if (pause) {
                    // A key SDL has no name for in our table still answers the overlay.
                    const Key asked = key.value_or(Key::None);
                    if (down ? pause->keyDown(asked) : pause->keyUp(asked))
                        break;
                }
                if (input && key)
                    input->pushKey(*key, down);
                break;
            }
            default:
                break;
        }
    }
    return open;
}

void Window::swap() {
    SDL_GL_SwapWindow(impl_->window);
}

}  // namespace engine
