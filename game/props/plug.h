#pragma once

#include "engine/core/component.h"

namespace game {

/// The plug at the end of a TV's cord: whenever it hits or rubs against something it throws
/// sparks, at most once every `genSparkInterval1` seconds.
class Plug : public engine::Component {
  public:
    /// The shortest time between two spark effects, seconds.
    float genSparkInterval1 = 0.2f;

    /// Starts one spark effect under the plug unless the last one is too recent.
    void GenSparkEffect();
    /// Seconds left before the next spark may start (0 or below: ready).
    float RemainTime() const { return genSparkRemainTime; }

    void update() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onCollisionStay(const engine::Collision& collision) override;

  private:
    /// GenSparkEffect's work; true when a spark effect started.
    bool startSpark();

    float genSparkRemainTime = 0.0f;
};

}  // namespace game
