#pragma once

namespace engine {

/// Shapes of a tween's progress over time. Each maps 0 to 0 and 1 to 1; the Back eases overshoot
/// in between, and the Bounce eases bounce off the end.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The ease a tween uses when none is named.
constexpr Ease kDefaultEase = Ease::OutQuad;

/// Eased progress for progress `t`; t is clamped to [0, 1] and both ends are returned exactly.
float evaluateEase(Ease ease, float t);

}  // namespace engine
