/*
 * Builds the inner-edge map of a triangle mesh and installs the global Bullet callback that
 * corrects contact normals with it.
 */
#include "engine/physics/internal/triangle_edges.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

namespace engine {

namespace {

// Asks the object's own shape: during a mesh test the wrapper's shape is the single triangle being
// tested, not the mesh.
bool isTriangleMesh(const btCollisionObjectWrapper* wrap) {
    return wrap->getCollisionObject()->getCollisionShape()->getShapeType() ==
           TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

bool adjustEdgeContact(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA,
                       int indexA, const btCollisionObjectWrapper* b, int partB, int indexB) {
    // Bullet wants the mesh's wrapper first, with the mesh's part and triangle index, so the
    // arguments swap with the mesh's side.
    if (isTriangleMesh(b))
        btAdjustInternalEdgeContacts(cp, b, a, partB, indexB);
    else if (isTriangleMesh(a))
        btAdjustInternalEdgeContacts(cp, a, b, partA, indexA);
    return true;
}

}  // namespace

std::unique_ptr<btTriangleInfoMap> mapTriangleEdges(btBvhTriangleMeshShape& shape) {
    auto map = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(&shape, map.get());
    return map;
}

void useTriangleEdgeMaps() {
    gContactAddedCallback = &adjustEdgeContact;
}

}  // namespace engine
