#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class ParticleRope;
class Rigidbody;
}  // namespace engine

namespace game {

/// A TV set shown as goods in a doorway, with a power cord that ends in a plug. The cord is off
/// and the plug rides along under the TV until the door has stood for half a second; then the
/// cord comes on and the plug drops, hanging from the TV by the cord alone.
class Tv : public engine::Component {
  public:
    /// The plug's body: at first a kinematic child somewhere under the TV.
    engine::Ref<engine::Rigidbody> plugRig;
    /// The cord, disabled until it is switched on.
    engine::Ref<engine::ParticleRope> rope;

    ~Tv() override;

    /// Called by the door for every TV under it once the door has finished rising: 0.5 s later
    /// the cord comes on and the plug is let go. Deactivating, disabling or destroying the TV
    /// first cancels it.
    virtual void AppearRope();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    void SwitchCordOn();

    /// The plug was hidden with the TV (and comes back with it).
    bool plugHidden_ = false;
};

}  // namespace game
