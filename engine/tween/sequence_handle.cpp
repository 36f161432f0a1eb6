/*
 * Forwards timeline building to the shared Sequence and option setting to the base handle, doing
 * nothing on an empty handle. A refused step leaves no trace here: the result of append, join or
 * insert is dropped and the chain goes on.
 */
#include "engine/tween/sequence_handle.h"

#include <utility>

namespace engine {

SequenceHandle& SequenceHandle::append(const TweenHandle& tween) {
    if (tween_)
        sequence()->append(tween.tween());
    return *this;
}

SequenceHandle& SequenceHandle::join(const TweenHandle& tween) {
    if (tween_)
        sequence()->join(tween.tween());
    return *this;
}

SequenceHandle& SequenceHandle::insert(float seconds, const TweenHandle& tween) {
    if (tween_)
        sequence()->insert(seconds, tween.tween());
    return *this;
}

SequenceHandle& SequenceHandle::appendInterval(float seconds) {
    if (tween_)
        sequence()->appendInterval(seconds);
    return *this;
}

SequenceHandle& SequenceHandle::appendCallback(std::function<void()> callback) {
    if (tween_)
        sequence()->appendCallback(std::move(callback));
    return *this;
}

SequenceHandle& SequenceHandle::insertCallback(float seconds, std::function<void()> callback) {
    if (tween_)
        sequence()->insertCallback(seconds, std::move(callback));
    return *this;
}

// This and the setters below only wrap the TweenHandle versions to return SequenceHandle&. Without
// them a chain such as setDelay(1).append(t) would not compile, because the base setter returns a
// TweenHandle&.
SequenceHandle& SequenceHandle::setDelay(float seconds) {
    TweenHandle::setDelay(seconds);
    return *this;
}

SequenceHandle& SequenceHandle::setLoops(int loops, LoopType type) {
    TweenHandle::setLoops(loops, type);
    return *this;
}

SequenceHandle& SequenceHandle::onComplete(std::function<void()> callback) {
    TweenHandle::onComplete(std::move(callback));
    return *this;
}

SequenceHandle& SequenceHandle::onUpdate(std::function<void()> callback) {
    TweenHandle::onUpdate(std::move(callback));
    return *this;
}

}  // namespace engine
