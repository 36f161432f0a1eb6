/*
 * Passes each call on to the shared tween, or skips it when the handle is empty. Setters return
 * the handle either way, so a chain needs no checks. Copies of a handle point to the same tween,
 * so an option set through one is seen through them all.
 */
#include "engine/tween/tween_handle.h"

#include <utility>

namespace engine {

TweenHandle& TweenHandle::setEase(Ease ease) {
    if (tween_)
        tween_->setEase(ease);
    return *this;
}

TweenHandle& TweenHandle::setDelay(float seconds) {
    if (tween_)
        tween_->setDelay(seconds);
    return *this;
}

TweenHandle& TweenHandle::setLoops(int loops, LoopType type) {
    if (tween_)
        tween_->setLoops(loops, type);
    return *this;
}

TweenHandle& TweenHandle::setSnapping(bool snapping) {
    if (tween_)
        tween_->setSnapping(snapping);
    return *this;
}

TweenHandle& TweenHandle::setRelative(bool relative) {
    if (tween_)
        tween_->setRelative(relative);
    return *this;
}

// The result of setFrom is dropped: a kind of tween without a from form ignores the call and the
// chain continues.
TweenHandle& TweenHandle::applyFrom(const TweenValue* start) {
    if (tween_)
        tween_->setFrom(start);
    return *this;
}

// Null stands for "no start value given", which is how setFrom tells this form from the overloads
// below.
TweenHandle& TweenHandle::from() {
    return applyFrom(nullptr);
}

TweenHandle& TweenHandle::from(float start) {
    // The variant is a local, so the pointer passed on is valid only during the call.
    const TweenValue v = start;
    return applyFrom(&v);
}

TweenHandle& TweenHandle::from(const Vec2& start) {
    const TweenValue v = start;
    return applyFrom(&v);
}

TweenHandle& TweenHandle::from(const Vec3& start) {
    const TweenValue v = start;
    return applyFrom(&v);
}

TweenHandle& TweenHandle::from(const Vec4& start) {
    const TweenValue v = start;
    return applyFrom(&v);
}

TweenHandle& TweenHandle::onComplete(std::function<void()> callback) {
    if (tween_)
        tween_->setOnComplete(std::move(callback));
    return *this;
}

TweenHandle& TweenHandle::onUpdate(std::function<void()> callback) {
    if (tween_)
        tween_->setOnUpdate(std::move(callback));
    return *this;
}

void TweenHandle::kill() const {
    if (tween_)
        tween_->kill();
}

void TweenHandle::complete() const {
    if (tween_)
        tween_->complete();
}

void TweenHandle::pause() const {
    if (tween_)
        tween_->pause();
}

void TweenHandle::play() const {
    if (tween_)
        tween_->play();
}

}  // namespace engine
