#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_roster.h"

namespace engine {

class Button;
class SceneObject;
struct Finger;

/// Turns fingers into button clicks. A finger that goes down over a button and comes up over
/// the same button clicks it once (Button::click, so only an interactable button fires).
///
/// What a finger is over is decided as the UI draws (see buildUiDrawList): the last-drawn
/// object under it whose enabled Image or Text takes hits (raycastTarget), or that has an
/// enabled Button, wins, unless a canvas group above it lets fingers through
/// (blocksRaycasts false). Its nearest Button (on it or an ancestor) is the one pressed; a
/// blocking graphic with no button above it presses nothing.
///
///     UiPointer::of(engine);  // once; it listens to Input::of(engine) from then on
class UiPointer : public EngineSystem {
  public:
    explicit UiPointer(Engine& engine);

    /// The engine's pointer service, added (and listening) on first use.
    static UiPointer& of(Engine& engine);
    /// The engine's pointer service, or nullptr when none was added.
    static UiPointer* find(const Engine& engine) { return engine.findSystem<UiPointer>(); }

    /// The button a finger at `screen` (pixels, origin bottom-left) would press now, or null.
    /// It may be one that is not interactable: it takes the finger, but will not fire.
    Button* buttonAt(const Vec2& screen) const;
    /// The object that takes a finger at `screen`, or null.
    SceneObject* hitAt(const Vec2& screen) const;
    /// False when nothing at or below `root` could take a finger at `screen`, so neither
    /// hitAt nor buttonAt can answer with it or a button above it there: a look at one small
    /// sub-tree, where those two search every canvas.
    bool mayHitWithin(const SceneObject& root, const Vec2& screen) const;

    void onSceneUnloaded() override { pressed_.clear(); }

  private:
    struct Press {
        int finger;
        Ref<Button> button;
    };
    void fingerDown(const Finger& finger);
    void fingerUp(const Finger& finger);

    Engine& engine_;
    // Refreshed lazily from const lookups; it only saves searching, never changes an answer.
    mutable CanvasRoster canvases_;
    std::vector<Press> pressed_;
    Subscription downToken_;
    Subscription upToken_;
};

}  // namespace engine
