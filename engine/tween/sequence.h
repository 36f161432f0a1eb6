#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/tween/tween.h"

namespace engine {

/// A timeline of tweens, intervals and callbacks played as one tween. Steps go one after the
/// other (append), alongside the previous step (join) or at a set time (insert). A tween placed
/// in a sequence is driven by it alone; it takes its start value when the sequence reaches it,
/// and a Restart loop puts every step back to its start before playing again. Callbacks fire
/// when the play head passes them going forwards (never on the way back of a Yoyo loop).
/// A step whose target is destroyed drops out silently; the rest of the sequence plays on.
/// With an owner, the whole sequence dies silently with it.
class Sequence final : public Tween {
  public:
    explicit Sequence(Ref<Object> owner);

    /// False (and nothing changes) for a tween that is empty, already in a sequence, already
    /// advancing on its own, finished, or that is (or holds) this sequence.
    bool append(std::shared_ptr<Tween> tween);
    /// Starts with the step added last.
    bool join(std::shared_ptr<Tween> tween);
    /// Starts `seconds` after the sequence's start, whatever else is there.
    bool insert(float seconds, std::shared_ptr<Tween> tween);
    void appendInterval(float seconds);
    void appendCallback(std::function<void()> callback);
    void insertCallback(float seconds, std::function<void()> callback);

    /// Whether `tween` is a step of this sequence or of a sequence inside it.
    bool holds(const Tween& tween) const;

    int killTargets(const std::vector<const Object*>& targets) override;

  protected:
    double loopDuration() override;
    void renderLoop(int loop, double local, bool fireCallbacks) override;
    void rewind() override;
    void onKilled() override;

  private:
    enum class Kind { Tween, Callback, Interval };
    enum class Place { After, With, At };
    struct Step {
        Kind kind;
        Place place;
        double at = 0.0;  // the time asked for (At) or the interval's length
        std::shared_ptr<Tween> tween;
        std::shared_ptr<const std::function<void()>> callback;
        double start = 0.0;  // laid out
        double length = 0.0;
    };

    bool accepts(const std::shared_ptr<Tween>& tween) const;
    void add(Step step);
    void layout();
    void startLoop(int loop);
    void playTo(double head, bool fireCallbacks);
    /// The first callback time or step end after the play head and before `limit`, else limit.
    double nextEvent(double limit, bool fireCallbacks) const;
    void playForwardTo(double head, bool fireCallbacks);

    std::vector<Step> steps_;
    std::vector<std::size_t> order_;  // steps by start time, ties in the order added
    double length_ = 0.0;
    bool layoutDirty_ = false;
    int loop_ = -1;      // loop being played; -1 before the first
    double head_ = 0.0;  // play head within the loop
};

}  // namespace engine
