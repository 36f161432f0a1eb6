/*
 * Gathers pushed finger and key reports in pending lists and turns them into states and events
 * once per frame. processInput lets the sources push first, then applies keys, then fingers, then
 * raises the finger events, and ends with onFrame if the frame held any input. Reports pushed by a
 * listener land in the pending lists and wait for the next call.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <utility>

#include "engine/input/touch_space.h"

namespace engine {

Input& Input::of(Engine& engine) {
    if (Input* input = find(engine))
        return *input;
    return engine.addSystem(std::make_unique<Input>(engine));
}

void Input::pushFinger(int id, Vec2 position, bool down) {
    pendingFingers_.push_back({id, position, down});
}

// Converted at once, so a resize between this call and the input step does not change the units.
void Input::pushScreenFinger(int id, Vec2 screenPosition, bool down) {
    const TouchSpace space(engine_.screenWidth(), engine_.screenHeight());
    pushFinger(id, space.toUnits(screenPosition), down);
}

// index() wraps values modulo kKeyCount, so the two markers are dropped here before they can reach
// a real key's slot.
void Input::pushKey(Key key, bool down) {
    if (key != Key::None && key != Key::Count)
        pendingKeys_.push_back({key, down});
}

const Finger* Input::findFinger(int id) const {
    for (const Finger& f : fingers_)
        if (f.id == id)
            return &f;
    return nullptr;
}

// Lifted fingers are passed over: if id 0 touches, lifts and touches again within one frame, the
// last report adds a second Finger instead of moving the lifted one.
Finger* Input::activeFinger(int id) {
    for (Finger& f : fingers_)
        if (f.id == id && !f.up)
            return &f;
    return nullptr;
}

void Input::processInput() {
    const Time& time = engine_.time();
    for (auto& source : sources_)
        source->feed(time.frameCount(), time.time(), *this);

    InputFrame frame;
    frame.frame = time.frameCount();
    // Keys go first, so finger listeners already see this frame's key states.
    applyKeys(frame);
    applyFingers(time.deltaTime());
    raiseFingerEvents(frame);
    if (!frame.empty())
        onFrame.invoke(frame);
}

void Input::applyKeys(InputFrame& frame) {
    pressed_.fill(false);
    released_.fill(false);
    const std::vector<KeySample> samples = std::exchange(pendingKeys_, {});
    for (const KeySample& s : samples) {
        const std::size_t i = index(s.key);
        // Only changes count, so a repeated down of a held key does nothing. Down and up within
        // one frame set both pressed_ and released_ and leave held_ false.
        if (s.down && !held_[i]) {
            held_[i] = true;
            pressed_[i] = true;
            frame.keysDown.push_back(s.key);
        } else if (!s.down && held_[i]) {
            held_[i] = false;
            released_[i] = true;
            frame.keysUp.push_back(s.key);
        }
    }
}

void Input::applyFingers(float dt) {
    for (Finger& f : fingers_) {
        f.age += dt;
        // Done once, before the samples, so several moves in a frame add up: x from 10 to 15 to 30
        // gives a delta of 20.
        f.lastPosition = f.position;
        f.down = false;
    }
    const std::vector<FingerSample> samples = std::exchange(pendingFingers_, {});
    for (const FingerSample& s : samples) {
        Finger* f = activeFinger(s.id);
        if (!f) {
            if (!s.down)
                continue;  // lifting a finger that never touched
            Finger added;
            added.id = s.id;
            added.position = added.lastPosition = added.startPosition = s.position;
            added.down = true;
            fingers_.push_back(added);
            continue;
        }
        f->position = s.position;
        if (!s.down)
            f->up = true;
    }
    // The pixels follow the units at this frame's screen size, so a window resized under a held
    // finger moves only its pixels.
    const TouchSpace space(engine_.screenWidth(), engine_.screenHeight());
    for (Finger& f : fingers_) {
        f.delta = f.position - f.lastPosition;
        f.screenPosition = space.toPixels(f.position);
        f.lastScreenPosition = space.toPixels(f.lastPosition);
        f.startScreenPosition = space.toPixels(f.startPosition);
        f.screenDelta = f.screenPosition - f.lastScreenPosition;
    }
}

void Input::raiseFingerEvents(InputFrame& frame) {
    // Listeners may push more input; that waits for the next frame, so fingers_ stays put here.
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        const Finger& f = fingers_[i];
        if (f.down) {
            // A finger that moved in its first frame is recorded as two samples, so a replay
            // restores both its start and its position.
            frame.fingers.push_back({f.id, f.startPosition, true});
            if (f.position != f.startPosition)
                frame.fingers.push_back({f.id, f.position, true});
        } else if (f.delta != Vec2(0, 0) && !f.up) {
            frame.fingers.push_back({f.id, f.position, true});
        }
        if (f.up)
            frame.fingers.push_back({f.id, f.position, false});

        if (f.down)
            onFingerDown.invoke(fingers_[i]);
        if (!fingers_[i].up)
            onFingerUpdate.invoke(fingers_[i]);
        else
            onFingerUp.invoke(fingers_[i]);
    }
    // Erased after the loop, so the indices stay valid and findFinger still finds a lifted finger
    // during its up event.
    std::erase_if(fingers_, [](const Finger& f) { return f.up; });
}

}  // namespace engine
