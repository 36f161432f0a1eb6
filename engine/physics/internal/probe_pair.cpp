/*
 * Bullet may report the probe as either object, so its address decides the side. The collider is
 * then looked up from the opposite object, with that object's own index.
 */
#include "engine/physics/internal/probe_pair.h"

#include "engine/physics/internal/physics_scene.h"

namespace engine {

ProbePair probePair(const PhysicsScene& scene, const btCollisionObject& probe,
                    const btCollisionObjectWrapper* object0, int index0,
                    const btCollisionObjectWrapper* object1, int index1) {
    ProbePair pair;
    pair.probeFirst = object0->getCollisionObject() == &probe;
    pair.other = pair.probeFirst ? scene.colliderAt(object1->getCollisionObject(), index1)
                                 : scene.colliderAt(object0->getCollisionObject(), index0);
    return pair;
}

}  // namespace engine
