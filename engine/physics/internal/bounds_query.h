#pragma once

// Private to engine/physics: the broadphase box query behind overlapBounds and the sphere tests
// against the candidates it found.

#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include "engine/physics/internal/query_filter.h"
#include "engine/physics/query_results.h"

namespace engine {

class PhysicsScene;
struct ColliderSlot;

/// Collider slots the filter accepts whose Bullet object's broadphase box meets [min, max]: a
/// standalone collider itself, a body's compound every child. Unsorted; each slot once.
std::vector<ColliderSlot*> slotsInBounds(PhysicsScene& scene, const btVector3& min,
                                         const btVector3& max, QueryFilter filter);

/// The contacts of each probe with the candidates alone, probes in order and, per probe,
/// colliders in world order: the same contacts a contact test of the probe against the whole
/// world reports with those colliders, since a probe is tested only against objects whose
/// broadphase box meets its own, by the same narrow-phase algorithm.
std::vector<SphereContact> sphereContactsAmong(PhysicsScene& scene,
                                               const std::vector<SphereProbe>& probes,
                                               const std::vector<const ColliderSlot*>& candidates);

}  // namespace engine
