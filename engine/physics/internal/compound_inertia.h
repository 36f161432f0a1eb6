#pragma once

// Private to engine/physics: a body's inertia from the solids it is made of.

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <LinearMath/btVector3.h>

namespace engine {

/// The diagonal of the inertia tensor about the children's common centre of mass, with the
/// mass spread over them by their volume, as the colliders' solids give it. Bullet's own
/// compound inertia is that of the children's bounding box, which makes a ball half again as
/// hard to spin as a ball is. The terms off the diagonal (a lopsided item) are left out, since
/// the body keeps its node's axes.
btVector3 compoundInertia(const btCompoundShape& compound, btScalar mass);

/// A solid's volume (its bounding box for a hull or anything else without a formula).
btScalar shapeVolume(const btCollisionShape& shape);

}  // namespace engine
