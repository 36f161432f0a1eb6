/*
 * Plays one value between two stored ends. A plain tween fixes both ends in begin(); a from-tween
 * has them fixed earlier by setFrom(), so begin() leaves them alone. From then on renderLoop()
 * blends between them, and every value bound for the setter passes through write().
 */
#include "engine/tween/value_tween.h"

#include <cmath>
#include <type_traits>
#include <utility>

namespace engine {

namespace {

template <class T>
T blend(const T& a, const T& b, float t) {
    // This form returns a and b exactly at t = 0 and t = 1.
    return a * (1.0f - t) + b * t;
}

template <>
Quat blend<Quat>(const Quat& a, const Quat& b, float t) {
    return slerpUnclamped(a, b, t);
}

template <class T>
T offset(const T& base, const T& by) {
    return base + by;
}

// Quaternion products depend on order: with the base on the left, `by` turns about the base's own
// axes.
template <>
Quat offset<Quat>(const Quat& base, const Quat& by) {
    return base * by;
}

template <class T>
T snapped(const T& v) {
    if constexpr (std::is_same_v<T, float>) {
        return std::round(v);
    } else if constexpr (std::is_same_v<T, Quat>) {
        // Whole numbers mean nothing for a rotation.
        return v;
    } else {
        return glm::round(v);
    }
}

/// The value of a from() call as the tween's own type, if it converts.
template <class T>
std::optional<T> convertValue(const TweenValue& value) {
    if constexpr (std::is_same_v<T, Quat>) {
        if (const Vec3* euler = std::get_if<Vec3>(&value))
            return eulerToQuat(*euler);
        return std::nullopt;
    } else {
        if (const T* same = std::get_if<T>(&value))
            return *same;
        if constexpr (!std::is_same_v<T, float>) {
            if (const float* scalar = std::get_if<float>(&value))
                return T(*scalar);
        }
        return std::nullopt;
    }
}

}  // namespace

template <class T>
ValueTween<T>::ValueTween(Ref<Object> target, Getter getter, Setter setter, const T& end,
                          float duration)
    : Tween(std::move(target), true, duration),
      getter_(std::move(getter)),
      setter_(std::move(setter)),
      given_(end) {}

template <class T>
bool ValueTween<T>::setFrom(const TweenValue* start) {
    if (started() || killed() || !targetAlive())
        return false;
    std::optional<T> value;
    if (start) {
        value = convertValue<T>(*start);
        if (!value)
            return false;
    }
    // A second call must not read again: the target already shows the start written by the first,
    // so its own value would be lost.
    if (!isFrom_)
        original_ = getter_();
    isFrom_ = true;
    fromGiven_ = value;
    deriveFrom();
    write(start_);
    return true;
}

template <class T>
void ValueTween<T>::deriveFrom() {
    // With original_ 5, given_ 3 and relative on, setFrom(nullptr) plays from 8 to 5, while a from
    // value of 2 plays from 7 to 8.
    const auto place = [&](const T& v) { return relative() ? offset(original_, v) : v; };
    if (fromGiven_) {
        start_ = place(*fromGiven_);
        end_ = place(given_);
    } else {
        start_ = place(given_);
        end_ = original_;
    }
}

template <class T>
void ValueTween<T>::onOptionsChanged() {
    if (isFrom_ && !started() && !killed() && targetAlive()) {
        deriveFrom();
        write(start_);
    }
}

template <class T>
void ValueTween<T>::begin() {
    if (isFrom_)
        return;
    start_ = getter_();
    end_ = relative() ? offset(start_, given_) : given_;
}

template <class T>
void ValueTween<T>::renderLoop(int loop, double local, bool) {
    const float t = loopProgress(loop, local);
    // The ends skip the ease and the blend, so they land exactly whatever the ease returns there.
    if (t >= 1.0f) {
        write(end_);
    } else if (t <= 0.0f) {
        write(start_);
    } else {
        write(blend(start_, end_, evaluateEase(ease(), t)));
    }
}

template <class T>
void ValueTween<T>::write(const T& value) {
    // Rounding touches only what is written; start_ and end_ keep their fractions.
    setter_(snapping() ? snapped(value) : value);
}

// The template bodies live in this file, so another value type needs its own line here to link.
template class ValueTween<float>;
template class ValueTween<Vec2>;
template class ValueTween<Vec3>;
template class ValueTween<Vec4>;
template class ValueTween<Quat>;

}  // namespace engine
