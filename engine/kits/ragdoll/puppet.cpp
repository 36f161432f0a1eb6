/*
 * Switches a set of bones between kinematic and simulated, and drives their joints like muscles.
 * Mode and state are stored by the setters and pushed to bodies and joints by apply(), which also
 * runs on enabling. Before awake() the setters only record their value. start() captures the pose
 * that restorePose() later brings back.
 */
#include "engine/kits/ragdoll/puppet.h"

#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"

namespace engine {

void Puppet::setMode(PuppetMode mode) {
    const PuppetMode old = mode_;
    mode_ = mode;
    if (!awake_)
        return;
    // Restores before apply() makes the bones kinematic, so they freeze in the built pose rather
    // than wherever they fell.
    if (old == PuppetMode::Active && mode == PuppetMode::Disabled)
        restorePose();
    apply();
}

void Puppet::setState(PuppetState state) {
    state_ = state;
    if (awake_)
        apply();
}

std::vector<ConfigurableJoint*> Puppet::joints() const {
    return sceneObject().getComponentsInChildren<ConfigurableJoint>();
}

void Puppet::awake() {
    awake_ = true;
}

void Puppet::start() {
    builtPose_.clear();
    for (const Ref<Rigidbody>& bone : bones)
        if (bone)
            builtPose_.push_back(
                {bone, bone->node().localPosition(), bone->node().localRotation()});
}

void Puppet::onEnable() {
    apply();
}

void Puppet::apply() {
    const bool kinematic = mode_ == PuppetMode::Disabled;
    for (const Ref<Rigidbody>& bone : bones) {
        if (!bone)
            continue;
        bone->setIsKinematic(kinematic);
        if (!kinematic)
            bone->wakeUp();
    }
    // Zero torque in any state but Alive lets the joints go limp.
    const float torque = state_ == PuppetState::Alive ? muscleStrength : 0.0f;
    for (ConfigurableJoint* joint : joints())
        joint->setDrive(torque, muscleSpeed);
}

void Puppet::restorePose() {
    for (const BonePose& p : builtPose_) {
        if (!p.bone)
            continue;
        Node& n = p.bone->node();
        n.setLocalPosition(p.position);
        n.setLocalRotation(p.rotation);
        p.bone->setVelocity(Vec3(0));
        p.bone->setAngularVelocity(Vec3(0));
    }
}

}  // namespace engine
