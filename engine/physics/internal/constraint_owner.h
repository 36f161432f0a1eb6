#pragma once

// Private to physics: what the physics scene asks of whoever keeps a Bullet constraint between
// two bodies (ConfigurableJoint).

namespace engine {

/// Keeps one Bullet constraint that the physics scene has in its world.
class ConstraintOwner {
  public:
    virtual ~ConstraintOwner() = default;

    /// The scene has just taken the constraint out of its world because one of its bodies is
    /// leaving (or the scene itself is going). The constraint must not be added again until
    /// both bodies are back; deleting it here is fine.
    virtual void constraintReleased() = 0;
    /// After every Bullet step of `dt` seconds, before the bodies' poses are written back to
    /// their nodes: the place to correct the bodies' poses. Must not add or remove constraints.
    virtual void afterStep(float /*dt*/) {}
};

}  // namespace engine
