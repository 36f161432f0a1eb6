#pragma once

#include <functional>
#include <optional>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"

namespace engine {

/// Tweens one value of one target through a getter and a setter, from the value it has when
/// the tween starts (after its delay, as the value may still change while the tween waits) to
/// an end value. Quaternions take the shortest way round.
///
/// From-tweens: `setFrom(nullptr)` jumps to the end value at once and animates back to the value
/// the target had; `setFrom(&s)` jumps to `s` at once and animates to the end value. Either way
/// the value is read and written when setFrom is called, and again if relative or snapping
/// change before the tween starts.
///
/// Made for float, Vec2, Vec3, Vec4 (colours) and Quat; the getter runs exactly once, when the
/// tween takes its start value, and the setter only while the target exists.
template <class T>
class ValueTween final : public Tween {
  public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    ValueTween(Ref<Object> target, Getter getter, Setter setter, const T& end, float duration);

    bool setFrom(const TweenValue* start) override;

    /// Start and end as played (valid once the tween started or became a from-tween).
    const T& startValue() const { return start_; }
    const T& endValue() const { return end_; }

  protected:
    void begin() override;
    void renderLoop(int loop, double local, bool fireCallbacks) override;
    void onOptionsChanged() override;

  private:
    void deriveFrom();
    void write(const T& value);

    Getter getter_;
    Setter setter_;
    T given_;                     // the end value as given (an offset when relative)
    std::optional<T> fromGiven_;  // the start value given to setFrom, if any
    T original_{};                // what the target held when it became a from-tween
    T start_{};
    T end_{};
    bool isFrom_ = false;
};

extern template class ValueTween<float>;
extern template class ValueTween<Vec2>;
extern template class ValueTween<Vec3>;
extern template class ValueTween<Vec4>;
extern template class ValueTween<Quat>;

}  // namespace engine
