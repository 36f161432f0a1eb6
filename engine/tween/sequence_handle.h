#pragma once

#include <functional>
#include <memory>

#include "engine/tween/sequence.h"
#include "engine/tween/tween_handle.h"

namespace engine {

/// A handle to a sequence: a TweenHandle that also builds the timeline. Value-tween options
/// (ease, from, snapping, relative) do not apply to a sequence and are not offered.
class SequenceHandle : public TweenHandle {
  public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::shared_ptr<Sequence> sequence)
        : TweenHandle(std::move(sequence)) {}

    /// After everything added so far. Add a tween right after making it: one that has already
    /// advanced on its own, or is in another sequence, is refused and keeps playing alone.
    SequenceHandle& append(const TweenHandle& tween);
    /// Together with the step added last.
    SequenceHandle& join(const TweenHandle& tween);
    /// At `seconds` from the sequence's start.
    SequenceHandle& insert(float seconds, const TweenHandle& tween);
    SequenceHandle& appendInterval(float seconds);
    SequenceHandle& appendCallback(std::function<void()> callback);
    SequenceHandle& insertCallback(float seconds, std::function<void()> callback);

    SequenceHandle& setDelay(float seconds);
    /// `loops` < 0 loops for ever.
    SequenceHandle& setLoops(int loops, LoopType type = LoopType::Restart);
    SequenceHandle& onComplete(std::function<void()> callback);
    SequenceHandle& onUpdate(std::function<void()> callback);

    template <class... Args>
    SequenceHandle& setEase(Args&&...) = delete;
    template <class... Args>
    SequenceHandle& from(Args&&...) = delete;
    template <class... Args>
    SequenceHandle& setSnapping(Args&&...) = delete;
    template <class... Args>
    SequenceHandle& setRelative(Args&&...) = delete;

  private:
    Sequence* sequence() const { return static_cast<Sequence*>(tween_.get()); }
};

}  // namespace engine
