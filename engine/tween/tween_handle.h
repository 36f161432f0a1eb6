#pragma once

#include <functional>
#include <memory>

#include "engine/core/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine {

/// What game code keeps of a tween: cheap to copy, safe to keep after the tween ended (it then
/// reports inactive and ignores every call). A default handle is empty; all its calls are no-ops.
/// The option setters chain: `manager.move(node, p, 0.5f).setEase(Ease::OutBack).setDelay(1)`.
class TweenHandle {
  public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<Tween> tween) : tween_(std::move(tween)) {}

    /// Default OutQuad.
    TweenHandle& setEase(Ease ease);
    /// Seconds before it starts; it takes its start value when the delay is over.
    TweenHandle& setDelay(float seconds);
    /// `loops` < 0 loops for ever.
    TweenHandle& setLoops(int loops, LoopType type = LoopType::Restart);
    /// Written values rounded to whole numbers.
    TweenHandle& setSnapping(bool snapping = true);
    /// The end value is an offset from the start value.
    TweenHandle& setRelative(bool relative = true);
    /// Jumps to the end value now and plays back to the current value.
    TweenHandle& from();
    /// Jumps to `start` now and plays to the end value. A float fills a whole vector; rotations
    /// take Euler angles in degrees.
    TweenHandle& from(float start);
    TweenHandle& from(const Vec2& start);
    TweenHandle& from(const Vec3& start);
    TweenHandle& from(const Vec4& start);
    /// Replaces the completion callback; it fires once the end value is written (and on
    /// complete()), never on kill() or when the target dies.
    TweenHandle& onComplete(std::function<void()> callback);
    /// Fires after every write.
    TweenHandle& onUpdate(std::function<void()> callback);

    /// Stops where it is, no callback.
    void kill() const;
    /// Jumps to the end value and fires onComplete (see Tween::complete for endless loops).
    void complete() const;
    void pause() const;
    void play() const;

    bool isActive() const { return tween_ && tween_->isActive(); }
    bool isPlaying() const { return tween_ && tween_->isPlaying(); }
    bool empty() const { return !tween_; }

    /// The tween itself, for engine code (sequences); null for an empty handle.
    const std::shared_ptr<Tween>& tween() const { return tween_; }

    friend bool operator==(const TweenHandle& a, const TweenHandle& b) {
        return a.tween_ == b.tween_;
    }

  protected:
    TweenHandle& applyFrom(const TweenValue* start);

    std::shared_ptr<Tween> tween_;
};

}  // namespace engine
