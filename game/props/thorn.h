#pragma once

#include "engine/core/component.h"

namespace game {

/// A thorn patch on the road: a trigger collider tagged "Thorn" on this object and a row of
/// spikes as its direct children. It does nothing on its own; the runner calls Hide when it
/// touches the patch.
class Thorn : public engine::Component {
  public:
    /// Local units each spike sinks.
    static constexpr float kSinkDepth = 0.45f;
    /// Seconds a spike takes to sink.
    static constexpr float kSinkTime = 0.2f;
    /// Each spike starts sinking after a delay drawn from 0 to this many seconds.
    static constexpr float kMaxSinkDelay = 0.1f;

    /// Makes the patch harmless at once (its first collider is disabled) and lowers every spike
    /// by kSinkDepth from where it is when its own delay runs out, in an uneven ripple. The
    /// delays belong to the patch: deactivating or destroying it first cancels the sinking.
    void Hide();
};

}  // namespace game
