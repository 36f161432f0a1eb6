/*
 * Prepares a ragdoll figure at start by setting joint projection and finding its handle, then on
 * pick-up turns the puppet limp and tweens the handle into place. The two halves are joined by
 * handPoint: without a handle the figure still goes limp, but nothing is moved.
 */
#include "game/props/ragdoll.h"

#include "engine/core/scene_object.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween_manager.h"
#include "game/flow/common.h"
#include "game/props/follow.h"

namespace game {

namespace {

/// The pelvis joint keeps whatever projection the template gave it.
constexpr const char* kPelvisJoint = "Bip001 Pelvis";
constexpr const char* kHandleName = "Sphere (1)";
constexpr float kIntoHandTime = 0.5f;

}  // namespace

void Ragdoll::start() {
    if (puppet)
        for (engine::ConfigurableJoint* joint :
             puppet->sceneObject().getComponentsInChildren<engine::ConfigurableJoint>())
            if (joint->sceneObject().name() != kPelvisJoint)
                joint->setProjectionMode(engine::JointProjectionMode::PositionAndRotation);
    // A handle already carried out of the figure (picked up before this first frame) is kept.
    if (engine::Node* handle = Common::seekChildByName(&node(), kHandleName))
        handPoint = engine::Ref<engine::Node>(handle);
}

void Ragdoll::PickUpByPlayer(engine::Node* /*hand*/) {
    if (puppet) {
        puppet->setMode(engine::PuppetMode::Active);
        puppet->setState(engine::PuppetState::Dead);
    }
    engine::Node* handle = handPoint.get();
    if (!handle)
        return;
    // Made kinematic before the tween starts, so that physics does not pull the handle away from
    // the tweened path.
    if (auto* body = handle->sceneObject().getComponent<engine::Rigidbody>())
        body->setIsKinematic(true);
    engine::Vec3 offset(0.0f);
    if (const Follow* follow = handle->sceneObject().getComponent<Follow>())
        offset = follow->offset;
    // The target is local to the handle's parent, so the handle must already hang under the hand.
    // A Follow offset of (0, 1, 0) gives the target (0, -1, 0); without Follow it is the parent's
    // origin.
    engine::TweenManager::of(engine()).localMove(*handle, engine::Vec3(0.0f) - offset,
                                                 kIntoHandTime);
}

}  // namespace game
