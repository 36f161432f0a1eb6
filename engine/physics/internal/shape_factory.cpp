/*
 * Turns a collider description and a scale into a Bullet shape plus the offset of its centre.
 * buildShape picks a builder by kind; convex meshes try a primitive fit before a real hull, and
 * triangle meshes go through triangleArrays and then triangleShape. Triangle shapes read their
 * vertex and index arrays in place, so the arrays travel with the shape. A result with a null
 * `shape` means there was nothing to build.
 */
#include "engine/physics/internal/shape_factory.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/triangle_edges.h"
#include "engine/physics/primitive_fit.h"

namespace engine {

namespace {

// Floor for radii and half extents, so a zero size or scale still gives a shape with some
// thickness.
constexpr float kMinExtent = 1e-4f;
constexpr float kBoxMargin = 0.04f;
constexpr float kHullMargin = 0.01f;

float maxAbs(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}

/// A margin Bullet keeps inside a box or cylinder: thin parts (a knob, a grille bar) would turn
/// inside out under the default.
float insideMargin(const Vec3& half) {
    // Half extents of 0.5, 0.5 and 0.02 give 0.25 * 0.02 = 0.005; from a smallest half extent of
    // 0.16 up, the result stays at 0.04.
    return std::min(kBoxMargin, 0.25f * std::min({half.x, half.y, half.z}));
}

std::unique_ptr<btCollisionShape> capsule(float radius, float height, int axis) {
    radius = std::max(radius, kMinExtent);
    // `height` counts the round caps, while Bullet wants only the straight part: height 2 with
    // radius 0.5 leaves 1. A height of 0.8 with that radius would go negative, so it becomes 0 and
    // the capsule is a ball.
    const float cylinder = std::max(height - 2.0f * radius, 0.0f);
    switch (axis) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        default:
            return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
}

void buildBox(const ColliderShape& d, const Vec3& s, BuiltShape& out) {
    // The absolute value lets a mirrored scale through: size 2 under scale -3 gives a half extent
    // of 3.
    const Vec3 half = glm::max(glm::abs(d.size * s) * 0.5f, Vec3(kMinExtent));
    auto box = std::make_unique<btBoxShape>(toBt(half));
    box->setMargin(insideMargin(half));
    out.shape = std::move(box);
}

void buildSphere(const ColliderShape& d, const Vec3& s, BuiltShape& out) {
    // A Bullet sphere cannot be stretched, so the largest axis wins: scale (1, -3, 2) multiplies
    // the radius by 3.
    const float k = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    out.shape = std::make_unique<btSphereShape>(std::max(d.radius * k, kMinExtent));
}

void buildCapsule(const ColliderShape& d, const Vec3& s, BuiltShape& out) {
    // An axis outside 0 to 2 goes to the nearer end, so the switch here and the one in capsule()
    // agree.
    const int axis = std::clamp(d.axis, 0, 2);
    float radiusScale = 1;
    float heightScale = 1;
    switch (axis) {
        case 0:
            radiusScale = maxAbs(s.y, s.z);
            heightScale = std::abs(s.x);
            break;
        case 2:
            // The cross-section must stay round, so the radius follows the larger of the two axes
            // across the capsule and the height follows the one along it.
            radiusScale = maxAbs(s.x, s.y);
            heightScale = std::abs(s.z);
            break;
        default:
            radiusScale = maxAbs(s.x, s.z);
            heightScale = std::abs(s.y);
            break;
    }
    out.shape = capsule(d.radius * radiusScale, d.height * heightScale, axis);
}

std::unique_ptr<btCollisionShape> primitiveShape(const PrimitiveFit& fit) {
    switch (fit.kind) {
        case PrimitiveFit::Kind::Box: {
            const Vec3 half = glm::max(fit.halfExtents, Vec3(kMinExtent));
            auto box = std::make_unique<btBoxShape>(toBt(half));
            box->setMargin(insideMargin(half));
            return box;
        }
        case PrimitiveFit::Kind::Sphere:
            return std::make_unique<btSphereShape>(std::max(fit.radius, kMinExtent));
        case PrimitiveFit::Kind::Capsule:
            // `cylinderHeight` is passed as the straight part, without taking the caps off as
            // capsule() does; this capsule always stands along Y.
            return std::make_unique<btCapsuleShape>(std::max(fit.radius, kMinExtent),
                                                    std::max(fit.cylinderHeight, 0.0f));
        case PrimitiveFit::Kind::Cylinder: {
            const Vec3 half = glm::max(fit.halfExtents, Vec3(kMinExtent));
            auto cylinder = std::make_unique<btCylinderShape>(toBt(half));
            cylinder->setMargin(insideMargin(half));
            return cylinder;
        }
    }
    return nullptr;
}

void buildHull(const ColliderShape& d, const Vec3& s, BuiltShape& out) {
    // The scale is part of the fit, so one mesh may be a primitive at one scale and need a hull at
    // another.
    if (const std::optional<PrimitiveFit> fit = fitPrimitive(*d.mesh, s)) {
        out.shape = primitiveShape(*fit);
        return;
    }
    const auto& positions = d.mesh->positions();
    if (positions.empty())
        return;
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounds update for each point; the single recalcLocalAabb() after
    // the loop must then follow, or the bounds would not cover the points.
    for (const Vec3& p : positions)
        hull->addPoint(toBt(p * s), false);
    hull->recalcLocalAabb();
    // Drops points that do not shape the hull, which makes later support queries cheaper. Eight
    // points or fewer, as in a box's corners, are kept as they are.
    if (positions.size() > 8)
        hull->optimizeConvexHull();
    hull->setMargin(kHullMargin);
    out.shape = std::move(hull);
}

void buildTriangles(const ColliderShape& d, const Vec3& s, BuiltShape& out) {
    // Fewer than three indices or no positions come back as empty arrays, and `out` then keeps its
    // null shape.
    TriangleArrays arrays = triangleArrays(*d.mesh, s);
    if (arrays.indices.empty())
        return;
    BuiltShape built = triangleShape(std::move(arrays));
    out.shape = std::move(built.shape);
    out.triangles = std::move(built.triangles);
    out.triangleMesh = true;
}

}  // namespace

// Bullet gets raw pointers into `arrays_`, not copies, so the vectors must not be resized or
// replaced while this object is in use. The arrays are moved in before their addresses are taken.
TriangleData::TriangleData(TriangleArrays arrays) : arrays_(std::move(arrays)) {
    btIndexedMesh mesh;
    mesh.m_numTriangles = static_cast<int>(arrays_.indices.size() / 3);
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(arrays_.indices.data());
    mesh.m_triangleIndexStride = 3 * sizeof(int);
    mesh.m_numVertices = static_cast<int>(arrays_.vertices.size() / 3);
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(arrays_.vertices.data());
    mesh.m_vertexStride = 3 * sizeof(btScalar);
    mesh.m_indexType = PHY_INTEGER;
    mesh.m_vertexType = PHY_FLOAT;
    addIndexedMesh(mesh, PHY_INTEGER);
}

namespace {

/// The box Bullet would work out for the triangles when it makes their shape: six passes over
/// every triangle, each taking the first corner farthest along one axis (then the margin of a
/// mesh, none). Done here in one pass with the same comparisons, the box, and so the tree built
/// in it, come out the same.
void premadeBox(const TriangleData& data) {
    const TriangleArrays& a = data.arrays();
    std::array<btVector3, 6> directions;
    std::array<btScalar, 6> best;
    std::array<btVector3, 6> corner;
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            btVector3 d(0, 0, 0);
            d[axis] = side == 0 ? 1 : -1;
            // Bullet turns the direction through an identity basis first: no -0 survives.
            const btMatrix3x3 identity = btMatrix3x3::getIdentity();
            const auto k = static_cast<std::size_t>(axis * 2 + side);
            directions[k] = d * identity;
            // Starts below any real dot product, so the first corner visited is taken for each
            // direction.
            best[k] = -BT_LARGE_FLOAT;
            corner[k] = btVector3(0, 0, 0);
        }
    }
    for (int index : a.indices) {
        const std::size_t at = static_cast<std::size_t>(index) * 3;
        const btVector3 v(a.vertices[at], a.vertices[at + 1], a.vertices[at + 2]);
        for (std::size_t k = 0; k < 6; ++k) {
            const btScalar dot = directions[k].dot(v);
            // Strictly greater, so on a tie the corner met first stays, even if a later one lies
            // equally far out.
            if (dot > best[k]) {
                best[k] = dot;
                corner[k] = v;
            }
        }
    }
    btVector3 lo, hi;
    for (int axis = 0; axis < 3; ++axis) {
        const auto k = static_cast<std::size_t>(axis * 2);
        // Adding the zero margin is not idle: it turns -0 into +0 for the upper bound, while
        // subtracting it leaves -0 alone in the lower one.
        hi[axis] = corner[k][axis] + btScalar(0);
        lo[axis] = corner[k + 1][axis] - btScalar(0);
    }
    data.setPremadeAabb(lo, hi);
}

}  // namespace

// Vertices are flattened to three numbers each with the scale applied, and indices keep their
// order. ShapeCache hashes and compares these same arrays, so a change in layout or order changes
// what counts as the same mesh.
TriangleArrays triangleArrays(const Mesh& mesh, const Vec3& scale) {
    TriangleArrays out;
    const auto& positions = mesh.positions();
    std::vector<std::uint32_t> all = mesh.allTriangles();
    if (positions.empty() || all.size() < 3)
        return out;
    out.vertices.reserve(positions.size() * 3);
    for (const Vec3& p : positions) {
        const Vec3 q = p * scale;
        out.vertices.insert(out.vertices.end(), {q.x, q.y, q.z});
    }
    out.indices.assign(all.begin(), all.end());
    return out;
}

// `arrays` must hold at least one triangle; buildTriangles and the cache both check that before
// calling.
BuiltShape triangleShape(TriangleArrays arrays, std::unique_ptr<btTriangleInfoMap> baked) {
    BuiltShape out;
    out.triangles = std::make_shared<TriangleData>(std::move(arrays));
    // Must come before the shape is made: its constructor uses a premade box if there is one and
    // otherwise works out its own.
    premadeBox(*out.triangles);
    auto* mesh = new btBvhTriangleMeshShape(out.triangles.get(), true);
    std::shared_ptr<btTriangleInfoMap> edges;
    if (baked) {
        edges = std::move(baked);
        // Bullet stores just the raw pointer, so `edges` has to be kept alive by the deleter
        // below. A baked map also spares the work of mapTriangleEdges.
        mesh->setTriangleInfoMap(edges.get());
    } else {
        edges = mapTriangleEdges(*mesh);
    }
    // The shape reads the triangles and its edge map until it goes, wherever the last copy of
    // it is dropped.
    out.shape = std::shared_ptr<btCollisionShape>(
        mesh, [triangles = out.triangles, edges](btCollisionShape* shape) { delete shape; });
    out.triangleMesh = true;
    return out;
}

BuiltShape buildShape(const ColliderShape& desc, const Vec3& scale) {
    BuiltShape out;
    // The centre keeps the sign of the scale, though sizes drop it: centre (0, 1, 0) under scale
    // (1, -2, 1) moves to (0, -2, 0). It is set even when no shape results.
    out.offset.setOrigin(toBt(desc.center * scale));
    switch (desc.kind) {
        case ColliderShape::Kind::Box:
            buildBox(desc, scale, out);
            break;
        case ColliderShape::Kind::Sphere:
            buildSphere(desc, scale, out);
            break;
        case ColliderShape::Kind::Capsule:
            buildCapsule(desc, scale, out);
            break;
        case ColliderShape::Kind::ConvexMesh:
            if (desc.mesh)
                buildHull(desc, scale, out);
            break;
        case ColliderShape::Kind::TriangleMesh:
            if (desc.mesh)
                buildTriangles(desc, scale, out);
            break;
        case ColliderShape::Kind::None:
            break;
    }
    return out;
}

// Always an upright capsule: the 1 is the Y axis. With radius 0.5, height 2 and scale (1, 2, 3),
// the radius becomes 1.5 and the height 4, leaving a straight part of 1.
BuiltShape buildMoverShape(float radius, float height, const Vec3& center, const Vec3& scale) {
    BuiltShape out;
    out.offset.setOrigin(toBt(center * scale));
    out.shape = capsule(radius * maxAbs(scale.x, scale.z), height * std::abs(scale.y), 1);
    return out;
}

}  // namespace engine
