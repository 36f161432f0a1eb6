#pragma once

#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/tween/ease.h"

namespace engine {

/// How a tween with more than one loop starts each new loop.
enum class LoopType {
    Restart,  ///< jumps back to the start value and plays again
    Yoyo,     ///< plays backwards on every second loop
};

/// A start value handed to a from-tween; a float also fills every component of a vector tween,
/// and a Vec3 is read as Euler angles in degrees by a rotation tween.
using TweenValue = std::variant<float, Vec2, Vec3, Vec4>;

/// One animation on the tween clock: a value tween, a path or a sequence. Owned by shared
/// pointers (the manager's list, handles, a parent sequence); game code holds a TweenHandle.
///
/// Time: a tween waits out its delay once, then plays `loops` loops of `duration` seconds each.
/// When its time passes the end it writes its end value exactly, then fires onComplete.
/// A tween with a target (node, scene object or component) is killed silently, with no further
/// write and no callback, as soon as the target is destroyed.
class Tween {
  public:
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;
    virtual ~Tween();

    // Options (chained through TweenHandle). -----------------------------------------------------
    void setEase(Ease ease) { ease_ = ease; }
    Ease ease() const { return ease_; }
    /// Seconds to wait before the first loop; ignored once the tween has started.
    void setDelay(float seconds);
    float delay() const { return static_cast<float>(delay_); }
    /// `loops` < 0 plays for ever, 0 counts as 1. A tween inside a sequence plays an endless loop
    /// count only once, or the sequence could never move past it.
    void setLoops(int loops, LoopType type = LoopType::Restart);
    int loops() const { return loops_; }
    LoopType loopType() const { return loopType_; }
    /// Rounds every written value to whole numbers.
    void setSnapping(bool snapping);
    /// The end value is taken as an offset from the start value.
    void setRelative(bool relative);
    /// Turns this into a from-tween: see ValueTween. False when this kind of tween has no from
    /// form or the value does not fit it.
    virtual bool setFrom(const TweenValue* start);
    void setOnComplete(std::function<void()> callback);
    void setOnUpdate(std::function<void()> callback);

    /// Seconds per loop.
    float duration() const { return static_cast<float>(duration_); }

    // Control. ----------------------------------------------------------------------------------
    /// Stops where it is; no callback fires. Killing a sequence kills its steps.
    void kill();
    /// Jumps to the end and fires onComplete (for a sequence, every step still ahead runs, its
    /// callbacks included). An endless tween ends at the end of the loop it is in; for a Yoyo
    /// loop on its way back that is the start value. Asked from inside this tween's own
    /// callbacks, it happens as soon as the current advance returns. No effect on a tween inside
    /// a sequence (the sequence drives it).
    void complete();
    void pause() { paused_ = true; }
    void play() { paused_ = false; }

    /// Neither killed nor completed, and its target (if any) still exists.
    bool isActive() const { return !killed_ && !completed_ && targetAlive(); }
    bool isPlaying() const { return isActive() && !paused_; }
    /// True once the tween belongs to a sequence.
    bool isNested() const { return nested_; }
    /// The object this tween animates; empty for a sequence with no owner.
    Object* target() const { return target_.get(); }

    /// Frame step 7, called by the manager: moves a top-level tween by `dt` seconds.
    void advance(float dt);

    /// Kills this tween if it animates one of `targets` (for a sequence: if its owner is one of
    /// them, or else the steps that animate one); returns how many tweens it killed.
    virtual int killTargets(const std::vector<const Object*>& targets);

  protected:
    /// `hasTarget`: the tween dies with `target` (always for value tweens; a sequence may have
    /// no owner).
    Tween(Ref<Object> target, bool hasTarget, float duration);

    /// Seconds per loop (a sequence measures its steps).
    virtual double loopDuration() { return duration_; }
    /// Once, when the delay is over: the tween takes its start value.
    virtual void begin() {}
    /// Shows loop `loop` at `local` seconds into it (0..loopDuration()).
    virtual void renderLoop(int loop, double local, bool fireCallbacks) = 0;
    /// Back to the start of the first loop, for a sequence that restarts a loop.
    virtual void rewind();
    virtual void onOptionsChanged() {}
    virtual void onKilled() {}

    bool targetAlive() const { return !hasTarget_ || static_cast<bool>(target_); }
    /// Odd loops of a Yoyo tween run backwards.
    bool isBackward(int loop) const { return loopType_ == LoopType::Yoyo && loop % 2 == 1; }
    /// Progress 0..1 through a loop, already turned around on a backward loop.
    float loopProgress(int loop, double local) const;
    bool started() const { return started_; }
    bool snapping() const { return snapping_; }
    bool relative() const { return relative_; }
    bool killed() const { return killed_; }
    /// Not killed yet, and not finished for good (a step of a sequence finishes every loop but
    /// plays again after a Restart, so it can still be killed).
    bool killable() const { return !killed_ && (!completed_ || nested_); }

  private:
    friend class Sequence;

    /// Puts the tween `time` seconds after it was started (delay included); true when that is
    /// at or past its end. The caller fires onComplete.
    bool goTo(double time, bool fireCallbacks);
    /// Loop count as played: an endless tween inside a sequence plays once.
    int effectiveLoops() const { return nested_ && loops_ < 0 ? 1 : loops_; }
    /// Delay plus every loop, an endless one counted once (its length inside a sequence).
    double fullDuration();
    void finishNow();
    void markComplete(bool fireCallbacks);
    void killSilently() { killed_ = true; }

    Ref<Object> target_;
    bool hasTarget_;
    double duration_;
    double delay_ = 0.0;
    double elapsed_ = 0.0;  // since creation, delay included (double: endless loops run long)
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = kDefaultEase;
    // Shared so a callback that replaces or kills its own tween does not free itself mid-call.
    std::shared_ptr<const std::function<void()>> onComplete_;
    std::shared_ptr<const std::function<void()>> onUpdate_;
    bool snapping_ = false;
    bool relative_ = false;
    bool started_ = false;
    bool completed_ = false;
    bool killed_ = false;
    bool paused_ = false;
    bool nested_ = false;
    bool busy_ = false;
    bool completeRequested_ = false;
};

}  // namespace engine
