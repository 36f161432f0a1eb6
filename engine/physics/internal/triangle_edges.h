#pragma once

// Private to engine/physics: contacts on a triangle mesh that ignore the edges between its
// triangles.

#include <memory>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

namespace engine {

/// The edge map for `shape`, which the shape points to and the caller keeps while the shape
/// lives. Without it a body resting across two of the road's flat triangles is nudged by the
/// edge between them every few steps (a contact normal off the vertical), and never sleeps.
std::unique_ptr<btTriangleInfoMap> mapTriangleEdges(btBvhTriangleMeshShape& shape);

/// Bullet's contact hook, set once: contacts with an object flagged CF_CUSTOM_MATERIAL_CALLBACK
/// whose shape has an edge map take the triangle's own normal at its inner edges.
void useTriangleEdgeMaps();

}  // namespace engine
