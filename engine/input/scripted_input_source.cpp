/*
 * Turns a list of timed steps into finger and key pushes. The builder calls only append steps.
 * Each feed first releases the keys tapped in the feed before, then advances the running moves,
 * then runs the steps that have come due. touching_ holds the last pushed point of each finger
 * that is down, which is where moves start and lifts happen.
 */
#include "engine/input/scripted_input_source.h"

#include <algorithm>
#include <utility>

#include "engine/input/input.h"

namespace engine {

ScriptedInputSource& ScriptedInputSource::add(Step step) {
    steps_.push_back(step);
    return *this;
}

ScriptedInputSource& ScriptedInputSource::fingerDown(When when, int id, Vec2 at) {
    return add({when, Kind::FingerDown, id, at});
}

ScriptedInputSource& ScriptedInputSource::moveFinger(When when, int id, Vec2 to, int frames) {
    return add({when, Kind::FingerMove, id, to, std::max(frames, 1)});
}

ScriptedInputSource& ScriptedInputSource::fingerUp(When when, int id) {
    return add({when, Kind::FingerUp, id});
}

ScriptedInputSource& ScriptedInputSource::drag(std::int64_t frame, int id, Vec2 from, Vec2 to,
                                               int frames) {
    frames = std::max(frames, 1);
    fingerDown(frame, id, from);
    // With frame 10 and 20 frames, the finger goes down in 10, moves in 11 to 30 and lifts in 31.
    moveFinger(frame + 1, id, to, frames);
    return fingerUp(frame + 1 + frames, id);
}

ScriptedInputSource& ScriptedInputSource::keyDown(When when, Key key) {
    return add({when, Kind::KeyDown, 0, {0, 0}, 1, key});
}

ScriptedInputSource& ScriptedInputSource::keyUp(When when, Key key) {
    return add({when, Kind::KeyUp, 0, {0, 0}, 1, key});
}

ScriptedInputSource& ScriptedInputSource::tapKey(When when, Key key) {
    return add({when, Kind::KeyTap, 0, {0, 0}, 1, key});
}

bool ScriptedInputSource::finished() const {
    return moves_.empty() && tapsToRelease_.empty() &&
           std::all_of(steps_.begin(), steps_.end(), [](const Step& s) { return s.done; });
}

void ScriptedInputSource::stepMove(Move& move, Input& input) {
    ++move.taken;
    const float t = static_cast<float>(move.taken) / static_cast<float>(move.frames);
    // The last step takes the target itself, so rounding cannot leave the finger beside it.
    const Vec2 p = move.taken >= move.frames ? move.to : move.from + (move.to - move.from) * t;
    touching_[move.id] = p;
    input.pushFinger(move.id, p, true);
}

void ScriptedInputSource::run(const Step& step, Input& input) {
    switch (step.kind) {
        case Kind::FingerDown:
            touching_[step.id] = step.point;
            input.pushFinger(step.id, step.point, true);
            break;
        case Kind::FingerMove: {
            auto it = touching_.find(step.id);
            // A finger that is not down cannot move; the step still counts as done.
            if (it == touching_.end())
                break;
            // A finger has one move at a time: a new one replaces the old and starts from the
            // point reached.
            std::erase_if(moves_, [&](const Move& m) { return m.id == step.id; });
            moves_.push_back({step.id, it->second, step.point, step.frames, 0});
            stepMove(moves_.back(), input);
            // A move of one frame is already complete and must not be stepped again by the next
            // feed.
            if (moves_.back().taken >= moves_.back().frames)
                moves_.pop_back();
            break;
        }
        case Kind::FingerUp: {
            auto it = touching_.find(step.id);
            if (it == touching_.end())
                break;
            std::erase_if(moves_, [&](const Move& m) { return m.id == step.id; });
            input.pushFinger(step.id, it->second, false);
            touching_.erase(it);
            break;
        }
        case Kind::KeyDown:
            input.pushKey(step.key, true);
            break;
        case Kind::KeyUp:
            input.pushKey(step.key, false);
            break;
        case Kind::KeyTap:
            input.pushKey(step.key, true);
            tapsToRelease_.push_back(step.key);
            break;
    }
}

void ScriptedInputSource::feed(std::int64_t frame, double time, Input& input) {
    // The list is emptied before any step runs, so a key tapped below stays down until the next
    // feed.
    for (Key k : std::exchange(tapsToRelease_, {}))
        input.pushKey(k, false);
    for (Move& m : moves_)
        stepMove(m, input);
    std::erase_if(moves_, [](const Move& m) { return m.taken >= m.frames; });
    for (Step& step : steps_) {
        if (step.done || !step.when.due(frame, time))
            continue;
        step.done = true;
        run(step, input);
    }
}

}  // namespace engine
