/*
 * Plays tweens, pauses and callbacks on one timeline by moving a play head over it. Adding a step
 * only records it and marks the layout dirty; loopDuration then works out start times, the play
 * order and the total length. renderLoop reads those results, so loopDuration has to run first
 * after a change. It carries the head through any skipped loops, forwards from event to event or
 * backwards in one sweep. Steps can kill the sequence while it plays, so killed() is checked again
 * after they run.
 */
#include "engine/tween/sequence.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

namespace engine {

namespace {
// The play head at the start of a forward loop sits before every step, so steps and callbacks
// at time 0 run.
constexpr double kBeforeStart = -std::numeric_limits<double>::infinity();
}  // namespace

Sequence::Sequence(Ref<Object> owner) : Tween(owner, static_cast<bool>(owner), 0.0f) {
    head_ = kBeforeStart;
}

// Refuses null, itself, a tween already nested or inactive, and one that has begun to play, since
// the sequence must drive its steps from their beginning.
bool Sequence::accepts(const std::shared_ptr<Tween>& tween) const {
    if (!tween || tween.get() == this || tween->nested_ || !tween->isActive())
        return false;
    if (tween->started_ || tween->elapsed_ > 0.0)
        return false;
    // A sequence that already contains this one, at whatever depth, would close a cycle and make
    // the recursive calls endless.
    if (const auto* inner = dynamic_cast<const Sequence*>(tween.get());
        inner && inner->holds(*this))
        return false;
    return true;
}

bool Sequence::holds(const Tween& tween) const {
    for (const Step& s : steps_) {
        if (!s.tween)
            continue;
        if (s.tween.get() == &tween)
            return true;
        if (const auto* inner = dynamic_cast<const Sequence*>(s.tween.get());
            inner && inner->holds(tween))
            return true;
    }
    return false;
}

void Sequence::add(Step step) {
    if (step.tween)
        step.tween->nested_ = true;
    steps_.push_back(std::move(step));
    layoutDirty_ = true;
}

bool Sequence::append(std::shared_ptr<Tween> tween) {
    if (!accepts(tween))
        return false;
    add({Kind::Tween, Place::After, 0.0, std::move(tween), nullptr});
    return true;
}

bool Sequence::join(std::shared_ptr<Tween> tween) {
    if (!accepts(tween))
        return false;
    add({Kind::Tween, Place::With, 0.0, std::move(tween), nullptr});
    return true;
}

bool Sequence::insert(float seconds, std::shared_ptr<Tween> tween) {
    if (!accepts(tween))
        return false;
    add({Kind::Tween, Place::At, std::max(0.0f, seconds), std::move(tween), nullptr});
    return true;
}

void Sequence::appendInterval(float seconds) {
    // An interval keeps its length in the field that holds the start time for inserted steps;
    // layout reads it back from there.
    add({Kind::Interval, Place::After, std::max(0.0f, seconds), nullptr, nullptr});
}

void Sequence::appendCallback(std::function<void()> callback) {
    if (!callback)
        return;
    add({Kind::Callback, Place::After, 0.0, nullptr,
         std::make_shared<const std::function<void()>>(std::move(callback))});
}

void Sequence::insertCallback(float seconds, std::function<void()> callback) {
    if (!callback)
        return;
    add({Kind::Callback, Place::At, std::max(0.0f, seconds), nullptr,
         std::make_shared<const std::function<void()>>(std::move(callback))});
}

// Walks the steps in the order they were added. Append 2 s, join 1 s, append 1 s gives starts 0,
// 0, 2 and length 3. Inserting a 1 s tween at 5 moves the end to 6, so the next appended step
// starts at 6. A join takes the start of whatever step came just before it, callbacks and
// intervals included.
void Sequence::layout() {
    layoutDirty_ = false;
    double end = 0.0;
    double previousStart = 0.0;
    for (Step& s : steps_) {
        switch (s.kind) {
            case Kind::Tween:
                s.length = s.tween->fullDuration();
                break;
            case Kind::Interval:
                s.length = s.at;
                break;
            case Kind::Callback:
                s.length = 0.0;
                break;
        }
        switch (s.place) {
            case Place::After:
                s.start = end;
                break;
            case Place::With:
                s.start = previousStart;
                break;
            case Place::At:
                s.start = s.at;
                break;
        }
        previousStart = s.start;
        end = std::max(end, s.start + s.length);
    }
    length_ = end;
    order_.resize(steps_.size());
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    // The sort is stable so that steps with equal starts run in the order they were added.
    std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
        return steps_[a].start < steps_[b].start;
    });
}

double Sequence::loopDuration() {
    // Laid out late so that options set on a step after it was appended still count.
    if (layoutDirty_)
        layout();
    return length_;
}

// Places the head where the loop begins: at the end for a backward loop, before everything for a
// forward one. A repeated Restart loop also rewinds its steps, latest start first, because they
// would otherwise still be marked completed and be skipped.
void Sequence::startLoop(int loop) {
    if (isBackward(loop)) {
        head_ = length_;
    } else {
        if (loop > 0 && loopType() == LoopType::Restart) {
            for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
                const Step& s = steps_[*it];
                if (s.tween && !s.tween->killed_)
                    s.tween->rewind();
            }
        }
        head_ = kBeforeStart;
    }
    loop_ = loop;
}

void Sequence::renderLoop(int loop, double local, bool fireCallbacks) {
    // A request for an earlier loop than the current one starts over at loop 0 and plays up to it.
    if (loop_ < 0 || loop < loop_)
        startLoop(0);
    while (loop_ < loop) {
        // Loops skipped over by a long step still play out, callbacks and all.
        playTo(isBackward(loop_) ? 0.0 : length_, fireCallbacks);
        if (killed())
            return;
        startLoop(loop_ + 1);
    }
    // In a backward loop time runs down from the end: length 3 and local 1 put the head at 2.
    playTo(isBackward(loop) ? length_ - local : local, fireCallbacks);
}

// Moves the head either way. Forward goes in hops, so a callback at 1 runs before a tween is taken
// past 1 even when the head jumps from 0 to 4. Backward visits tweens from the latest start to the
// earliest and runs no callbacks.
void Sequence::playTo(double head, bool fireCallbacks) {
    if (head >= head_) {
        // One long advance still runs things in the order of their times: stop at every
        // callback and every step's end on the way.
        while (!killed()) {
            const double next = nextEvent(head, fireCallbacks);
            playForwardTo(next, fireCallbacks);
            if (next >= head)
                break;
        }
        return;
    }
    for (std::size_t k = order_.size(); k-- > 0;) {
        const std::size_t i = order_[k];
        if (steps_[i].kind != Kind::Tween)
            continue;
        const double start = steps_[i].start;
        // Untouched when the head was still before it, or is still past its end.
        if (start >= head_ || head >= start + steps_[i].length)
            continue;
        const std::shared_ptr<Tween> step = steps_[i].tween;
        if (step->killed_)
            continue;
        // Cleared so that a later forward pass plays the step again. With the head going from 5 to
        // 2, a step spanning 1 to 3 is set to its local time 1.
        step->completed_ = false;
        step->goTo(std::max(head - start, 0.0), false);
        if (killed())
            return;
    }
    head_ = head;
}

// Finds the nearest stop strictly after the head, or limit if there is none. The strict test
// guarantees that each hop makes progress. Callbacks count only when they are to be fired, and
// tweens only until they are killed or completed.
double Sequence::nextEvent(double limit, bool fireCallbacks) const {
    double next = limit;
    for (const Step& s : steps_) {
        double at = 0.0;
        if (s.kind == Kind::Callback && fireCallbacks) {
            at = s.start;
        } else if (s.kind == Kind::Tween && !s.tween->killed_ && !s.tween->completed_) {
            at = s.start + s.length;
        } else {
            continue;
        }
        if (at > head_ && at < next)
            next = at;
    }
    return next;
}

void Sequence::playForwardTo(double head, bool fireCallbacks) {
    const double from = head_;
    // Moved before the steps run, with the old value kept in from to tell which callbacks are new.
    head_ = head;
    // Indexed: a callback may add steps (they join the timeline at the next layout).
    for (std::size_t k = 0; k < order_.size(); ++k) {
        const std::size_t i = order_[k];
        const double start = steps_[i].start;
        // order_ is sorted by start, so nothing after this step is due either.
        if (start > head)
            break;
        if (steps_[i].kind == Kind::Callback) {
            // A callback exactly at the old head ran in the previous hop. One at time 0 still runs
            // in a new loop, as the head then starts at minus infinity.
            if (fireCallbacks && start > from) {
                // A copy of the pointer keeps the function alive, and independent of steps_, which
                // may reallocate if the callback adds steps.
                const auto callback = steps_[i].callback;
                (*callback)();
            }
        } else if (steps_[i].kind == Kind::Tween) {
            const std::shared_ptr<Tween> step = steps_[i].tween;
            if (step->killed_ || step->completed_)
                continue;
            const double length = steps_[i].length;
            // Capped at the step's length, so a late head lands on its end. Once marked complete,
            // the step is skipped until a rewind or a backward pass clears it.
            if (step->goTo(std::min(head - start, length), fireCallbacks))
                step->markComplete(fireCallbacks);
        }
        if (killed())
            return;
    }
}

// Resets the steps from the latest start to the earliest. Loop -1 makes the next renderLoop begin
// again at loop 0.
void Sequence::rewind() {
    completed_ = false;
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        const Step& s = steps_[*it];
        if (s.tween && !s.tween->killed_)
            s.tween->rewind();
    }
    loop_ = -1;
    head_ = kBeforeStart;
}

// The steps go down with their sequence, including nested sequences and what they hold.
void Sequence::onKilled() {
    for (Step& s : steps_)
        if (s.tween)
            s.tween->kill();
}

// A match on the sequence's own target kills it whole and counts as 1, however many steps it has.
// Otherwise the steps are searched and their counts added up. Steps killed that way stay in the
// timeline, so the others keep their start times.
int Sequence::killTargets(const std::vector<const Object*>& targets) {
    if (!killable())
        return 0;
    if (target() && std::find(targets.begin(), targets.end(), target()) != targets.end()) {
        kill();
        return 1;
    }
    int killed = 0;
    for (Step& s : steps_)
        if (s.tween)
            killed += s.tween->killTargets(targets);
    return killed;
}

}  // namespace engine
