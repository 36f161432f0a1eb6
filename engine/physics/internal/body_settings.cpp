#include "engine/physics/internal/body_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/compound_inertia.h"
#include "engine/physics/internal/slots.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

constexpr float kStep = 0.02f;
constexpr float kLinearSleep = 0.1f;
/// The angular threshold of a body whose radius of gyration is 1 m, and the most any body gets.
constexpr float kAngularSleep = 0.1f;
constexpr float kMaxAngularSleep = 0.5f;

/// Bullet damping for a drag: drag d scales the velocity by 1 / (1 + d dt) per step; Bullet
/// scales it by (1 - damping)^dt.
float dampingFor(float drag) {
    if (drag <= 0)
        return 0;
    const float perStep = 1.0f / (1.0f + drag * kStep);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / kStep), 0.0f, 1.0f);
}

/// Rest is judged by kinetic energy per kilogram, as the linear threshold does for a body that
/// does not turn (v^2 / 2 < 0.005): a turning body is at rest when w^2 I / (2 m) is below the
/// same, so a small item may turn faster than a large one. One fixed angular threshold kept
/// small goods awake for ever, their contacts on the road's triangles nudging them past it.
float angularSleepFor(const btVector3& inertia, float mass) {
    const float largest = std::max({inertia.x(), inertia.y(), inertia.z()}) / mass;
    if (!(largest > 0.0f))
        return kAngularSleep;
    return std::clamp(kLinearSleep / std::sqrt(largest), kAngularSleep, kMaxAngularSleep);
}

}  // namespace

void applyBodySettings(BodySlot& slot, const Vec3& gravity) {
    const Rigidbody& rb = *slot.rigidbody;
    btRigidBody& b = *slot.body;
    const bool kinematic = rb.isKinematic();
    int flags = b.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.setCollisionFlags(flags);
    float angularSleep = kAngularSleep;
    if (kinematic) {
        b.setMassProps(0, btVector3(0, 0, 0));
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        const float mass = std::max(rb.mass(), 1e-7f);
        btVector3 inertia(0, 0, 0);
        if (slot.children.empty())
            inertia = btVector3(1, 1, 1) * (0.1f * mass);
        else if (rb.sceneObject().getComponent<ConfigurableJoint>())
            // A jointed limb keeps Bullet's bounding-box estimate, which the figure's joints
            // were tuned with: with a true ball's inertia its head swings the light limbs up
            // past the handle and through the road.
            slot.compound->calculateLocalInertia(mass, inertia);
        else
            inertia = compoundInertia(*slot.compound, mass);
        b.setMassProps(mass, inertia);
        angularSleep = angularSleepFor(inertia, mass);
        if (b.getActivationState() == DISABLE_DEACTIVATION)
            b.forceActivationState(ACTIVE_TAG);
    }
    b.updateInertiaTensor();
    if (rb.useGravity() && !kinematic) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(toBt(gravity));
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    b.setDamping(dampingFor(rb.drag()), dampingFor(rb.angularDrag()));
    const RigidbodyConstraints c = rb.constraints();
    auto freeAxis = [&](RigidbodyConstraints bit) { return hasConstraint(c, bit) ? 0.0f : 1.0f; };
    b.setLinearFactor(btVector3(freeAxis(RigidbodyConstraints::FreezePositionX),
                                freeAxis(RigidbodyConstraints::FreezePositionY),
                                freeAxis(RigidbodyConstraints::FreezePositionZ)));
    b.setAngularFactor(btVector3(freeAxis(RigidbodyConstraints::FreezeRotationX),
                                 freeAxis(RigidbodyConstraints::FreezeRotationY),
                                 freeAxis(RigidbodyConstraints::FreezeRotationZ)));
    b.setSleepingThresholds(kLinearSleep, angularSleep);
    if (rb.collisionDetectionMode() != CollisionDetectionMode::Discrete && !kinematic) {
        // Clamp motion (and add speculative contacts) once a step moves the body farther than
        // about half its thinnest extent.
        float smallest = 0.25f;
        if (!slot.children.empty()) {
            btVector3 lo, hi;
            slot.compound->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 half = (hi - lo) * 0.5f;
            smallest = std::max(std::min({half.x(), half.y(), half.z()}), 0.01f);
        }
        b.setCcdMotionThreshold(smallest);
        b.setCcdSweptSphereRadius(0.8f * smallest);
    } else {
        b.setCcdMotionThreshold(0);
        b.setCcdSweptSphereRadius(0);
    }
    slot.dynamic = !kinematic;
}

}  // namespace engine
