/*
 * Pushes the non-kinematic fracture pieces within a radius away from a centre, at once or after a
 * delay waited out in a routine.
 */
#include "engine/kits/fracture/blast.h"

#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/kits/fracture/fracture_object.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

Routine goOffAfter(Ref<Blast> blast, float delaySeconds) {
    co_await seconds(delaySeconds);
    // The blast may be destroyed during the wait; the Ref then tests false.
    if (blast)
        blast->explode();
}

}  // namespace

void Blast::setOff(float delaySeconds) {
    startRoutine(*this, goOffAfter(Ref<Blast>(this), delaySeconds), "setOff");
}

void Blast::explode() {
    ++explosions_;
    // The negated test also catches NaN, and it keeps the division by radius below from meeting
    // zero.
    if (!(radius > 0.0f))
        return;
    // A positive lift puts the centre below the node, so pieces level with the node also fly
    // upward.
    const Vec3 centre = node().position() - kUp * lift;
    for (FractureObject* fracture : scene().findObjectsOfType<FractureObject>()) {
        for (SceneObject* piece : fracture->pieces()) {
            Rigidbody* body = piece->getComponent<Rigidbody>();
            if (!body || body->isKinematic() || !body->inWorld())
                continue;
            const Vec3 offset = body->position() - centre;
            const float distance = glm::length(offset);
            if (distance > radius)
                continue;
            // A piece right at the centre has no direction of its own: send it up.
            const Vec3 direction = distance > 1e-6f ? offset / distance : kUp;
            // The impulse fades linearly: force 10 and radius 4 give 7.5 at distance 1 and 0 at 4.
            body->addForce(direction * (force * (1.0f - distance / radius)), ForceMode::Impulse);
        }
    }
}

}  // namespace engine
