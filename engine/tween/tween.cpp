/*
 * Turns elapsed time into a loop number and a position within that loop, and hands both to the
 * subclass to show. A top-level tween adds up frame steps in advance; goTo takes the start value
 * on first use, renders, then runs onUpdate if callbacks are wanted. Completion is marked
 * afterwards by the caller, so onComplete follows the last render. The target is checked before
 * and after rendering, because callbacks can destroy it.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

Tween::Tween(Ref<Object> target, bool hasTarget, float duration)
    : target_(std::move(target)), hasTarget_(hasTarget), duration_(std::max(0.0f, duration)) {}

Tween::~Tween() = default;

void Tween::setDelay(float seconds) {
    if (!started_)
        delay_ = std::max(0.0f, seconds);
}

// Stores -1 for endless, otherwise at least 1, so loops_ - 1 is a valid last loop index in
// finishNow.
void Tween::setLoops(int loops, LoopType type) {
    loops_ = loops < 0 ? -1 : std::max(loops, 1);
    loopType_ = type;
}

void Tween::setSnapping(bool snapping) {
    snapping_ = snapping;
    onOptionsChanged();
}

void Tween::setRelative(bool relative) {
    relative_ = relative;
    onOptionsChanged();
}

bool Tween::setFrom(const TweenValue*) {
    return false;
}

void Tween::setOnComplete(std::function<void()> callback) {
    onComplete_ =
        callback ? std::make_shared<const std::function<void()>>(std::move(callback)) : nullptr;
}

void Tween::setOnUpdate(std::function<void()> callback) {
    onUpdate_ =
        callback ? std::make_shared<const std::function<void()>>(std::move(callback)) : nullptr;
}

void Tween::kill() {
    if (!killable())
        return;
    killed_ = true;
    onKilled();
}

void Tween::complete() {
    if (!isActive() || nested_)
        return;
    // Finishing now would render again inside the callback's own render; advance picks the request
    // up once goTo has returned.
    if (busy_) {
        completeRequested_ = true;
        return;
    }
    finishNow();
}

void Tween::advance(float dt) {
    if (!isActive() || nested_ || paused_)
        return;
    elapsed_ += dt;
    busy_ = true;
    const bool atEnd = goTo(elapsed_, true);
    busy_ = false;
    if (!isActive())
        return;
    if (completeRequested_) {
        completeRequested_ = false;
        finishNow();
    } else if (atEnd) {
        markComplete(true);
    }
}

int Tween::killTargets(const std::vector<const Object*>& targets) {
    if (!killable() || !hasTarget_)
        return 0;
    if (std::find(targets.begin(), targets.end(), target_.get()) == targets.end())
        return 0;
    kill();
    return 1;
}

// started_ stays set, so replaying does not call begin again and the first start value is kept.
void Tween::rewind() {
    completed_ = false;
    if (started_ && !killed_ && targetAlive())
        renderLoop(0, 0.0, false);
}

float Tween::loopProgress(int loop, double local) const {
    const double length = duration_;
    // A zero-length loop counts as fully played. With a duration of 2, local 0.5 gives 0.25, or
    // 0.75 on a backward loop.
    float t = length > 0.0 ? static_cast<float>(std::clamp(local / length, 0.0, 1.0)) : 1.0f;
    if (isBackward(loop))
        t = 1.0f - t;
    return t;
}

bool Tween::goTo(double time, bool fireCallbacks) {
    if (!targetAlive()) {
        killSilently();
        return false;
    }
    double pos = time - delay_;
    if (pos < 0.0) {
        // Still waiting; a sequence playing backwards over the delay keeps the start value.
        if (!started_)
            return false;
        pos = 0.0;
    }
    if (!started_) {
        started_ = true;
        begin();
        if (killed_)
            return false;
    }
    const double length = loopDuration();
    const int loops = effectiveLoops();
    int loop = 0;
    double local = length;
    bool atEnd = false;
    // With length 1 and 3 loops, pos 2.5 gives loop 2 at 0.5, while pos 3 stays in loop 2 at its
    // full length instead of opening a loop 3 at 0.
    if (length <= 0.0 || (loops > 0 && pos >= length * loops)) {
        // A zero-length tween is over on its first advance, however many loops it was given.
        loop = std::max(loops, 1) - 1;
        atEnd = true;
    } else {
        loop = static_cast<int>(std::floor(pos / length));
        local = pos - loop * length;
    }
    renderLoop(loop, local, fireCallbacks);
    if (killed_)
        return false;
    if (fireCallbacks && onUpdate_) {
        const auto callback = onUpdate_;
        (*callback)();
    }
    // A callback may have destroyed the target outright: the tween then dies without onComplete.
    if (!targetAlive()) {
        killSilently();
        return false;
    }
    return atEnd && !killed_;
}

double Tween::fullDuration() {
    const int loops = effectiveLoops();
    return delay_ + loopDuration() * std::max(loops, 1);
}

void Tween::finishNow() {
    if (!targetAlive()) {
        killSilently();
        return;
    }
    busy_ = true;
    if (!started_) {
        started_ = true;
        begin();
    }
    if (!killed_) {
        const double length = loopDuration();
        int loop = loops_ - 1;
        if (loops_ < 0) {
            // Endless: finish the loop it is in.
            const double pos = elapsed_ - delay_;
            // With delay 1, length 2 and 5.5 seconds elapsed, pos is 4.5, so loop 2 is rendered at
            // its end.
            loop = length > 0.0 && pos > 0.0 ? static_cast<int>(std::floor(pos / length)) : 0;
        }
        renderLoop(loop, length, true);
    }
    busy_ = false;
    completeRequested_ = false;
    if (killed_)
        return;
    if (!targetAlive()) {
        killSilently();
        return;
    }
    markComplete(true);
}

void Tween::markComplete(bool fireCallbacks) {
    if (completed_ || killed_)
        return;
    // Set before the callback, so a complete() called from onComplete finds the tween inactive and
    // returns.
    completed_ = true;
    if (fireCallbacks && onComplete_) {
        const auto callback = onComplete_;
        (*callback)();
    }
}

}  // namespace engine
