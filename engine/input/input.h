#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/input/finger.h"
#include "engine/input/input_frame.h"
#include "engine/input/input_source.h"
#include "engine/input/key.h"

namespace engine {

/// Fingers and keys. Whatever reports input (a window backend, a replay, a test script) pushes
/// finger samples and key changes; at frame step 4 they become this frame's finger events and
/// key states:
///
///     auto down = Input::of(engine).onFingerDown.subscribe([](const Finger& f) { ... });
///     if (Input::of(engine).getKeyDown(Key::A)) ...
///
/// Per finger and frame the events come in this order: down (the frame it touches), update
/// (every frame while it touches, the down frame included, with the movement since the previous
/// report), up (the frame it is lifted). A finger that touches and lifts within one frame gets
/// down and up only. Fingers are handled in the order they went down. Fingers are measured in
/// reference units (TouchSpace), with their screen pixels beside them (Finger).
class Input : public EngineSystem {
  public:
    explicit Input(Engine& engine) : engine_(engine) {}

    /// The engine's input service, added on first use.
    static Input& of(Engine& engine);
    /// The engine's input service, or nullptr when none was added.
    static Input* find(const Engine& engine) { return engine.findSystem<Input>(); }

    /// A finger touched the screen (step 4).
    Event<const Finger&> onFingerDown;
    /// Every frame while a finger touches the screen (step 4), after its down event.
    Event<const Finger&> onFingerUpdate;
    /// A finger left the screen (step 4).
    Event<const Finger&> onFingerUp;
    /// After the finger events of every frame: the frame's input, as samples that replay it
    /// (finger positions in reference units).
    Event<const InputFrame&> onFrame;

    /// Adds a source; sources feed in the order added, every frame.
    template <class T>
    T& addSource(std::unique_ptr<T> source) {
        T& ref = *source;
        sources_.push_back(std::move(source));
        return ref;
    }

    /// Reports a finger at `position` in reference units (TouchSpace; origin bottom-left):
    /// touching (`down`) or lifted there. May be called at any time; it takes effect at the next
    /// input step. The first touching report of an id puts a finger down; later ones move it.
    /// Replays and built-in players report this way, so their fingers are the same to the unit
    /// on every screen.
    void pushFinger(int id, Vec2 position, bool down);
    /// As pushFinger, at `screenPosition` in pixels of the screen as it is now (a window's
    /// mouse and touches); kept as the reference units they are at this screen size.
    void pushScreenFinger(int id, Vec2 screenPosition, bool down);
    /// Reports a key going down or up; takes effect at the next input step.
    void pushKey(Key key, bool down);

    /// Held during this frame.
    bool getKey(Key key) const { return held_[index(key)]; }
    /// Went down in this frame.
    bool getKeyDown(Key key) const { return pressed_[index(key)]; }
    /// Came up in this frame.
    bool getKeyUp(Key key) const { return released_[index(key)]; }

    /// Fingers touching the screen, in the order they went down.
    const std::vector<Finger>& fingers() const { return fingers_; }
    /// The touching finger with this id, or nullptr.
    const Finger* findFinger(int id) const;

    void processInput() override;

  private:
    struct KeySample {
        Key key;
        bool down;
    };
    static std::size_t index(Key key) { return static_cast<std::size_t>(key) % kKeyCount; }
    Finger* activeFinger(int id);
    void applyKeys(InputFrame& frame);
    void applyFingers(float dt);
    void raiseFingerEvents(InputFrame& frame);

    Engine& engine_;
    std::vector<std::unique_ptr<InputSource>> sources_;
    std::vector<FingerSample> pendingFingers_;
    std::vector<KeySample> pendingKeys_;
    std::vector<Finger> fingers_;
    std::array<bool, kKeyCount> held_{};
    std::array<bool, kKeyCount> pressed_{};
    std::array<bool, kKeyCount> released_{};
};

}  // namespace engine
