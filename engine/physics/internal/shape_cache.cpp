#include "engine/physics/internal/shape_cache.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>

#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/edge_map_file.h"
#include "engine/physics/internal/triangle_key.h"

namespace engine {

namespace {

/// Hulls of meshes still alive: a handful of content meshes, plus pieces that come and go.
constexpr std::size_t kMaxHulls = 64;
/// Triangle meshes kept after their colliders are gone: the road layouts, a few more.
constexpr std::size_t kMaxTriangleMeshes = 8;
/// And at most this many triangles among them, so a huge one-off mesh is not kept for long.
constexpr std::size_t kMaxKeptTriangles = 400000;

}  // namespace

BuiltShape ShapeCache::build(const ColliderShape& desc, const Vec3& scale) {
    if (desc.mesh && desc.kind == ColliderShape::Kind::ConvexMesh)
        return hull(desc, scale);
    if (desc.mesh && desc.kind == ColliderShape::Kind::TriangleMesh)
        return triangles(desc, scale);
    return buildShape(desc, scale);
}

BuiltShape ShapeCache::hull(const ColliderShape& desc, const Vec3& scale) {
    std::erase_if(hulls_, [](const HullEntry& e) { return e.mesh.expired(); });
    const Mesh* mesh = desc.mesh.get();
    BuiltShape out;
    out.offset.setOrigin(toBt(desc.center * scale));
    for (HullEntry& e : hulls_) {
        if (e.identity == mesh && e.version == mesh->version() && e.scale == scale) {
            e.lastUse = ++clock_;
            ++reused_;
            out.shape = e.shape;
            return out;
        }
    }
    BuiltShape fresh = buildShape(desc, scale);
    ++built_;
    if (!fresh.shape)
        return fresh;
    // A mesh that fits a box, ball or cylinder costs next to nothing to build again: those go
    // first. Out in plain turn, the built-in cube's many scales pushed out the hulls worth
    // keeping, such as a flattened ball's hull of 425 points, built anew at each of its scales
    // every time it was seen.
    const bool cheap = fresh.shape->getShapeType() != CONVEX_HULL_SHAPE_PROXYTYPE;
    if (hulls_.size() >= kMaxHulls) {
        auto first =
            std::min_element(hulls_.begin(), hulls_.end(), [](const auto& a, const auto& b) {
                if (a.cheap != b.cheap)
                    return a.cheap;
                return a.lastUse < b.lastUse;
            });
        hulls_.erase(first);
    }
    hulls_.push_back({desc.mesh, mesh, mesh->version(), scale, fresh.shape, ++clock_, cheap});
    return fresh;
}

BuiltShape ShapeCache::triangles(const ColliderShape& desc, const Vec3& scale) {
    TriangleArrays arrays = triangleArrays(*desc.mesh, scale);
    if (arrays.indices.empty())
        return {};
    const std::uint64_t hash = hashTriangles(arrays);
    BuiltShape out;
    for (TriangleEntry& e : triangles_) {
        if (e.hash == hash && e.shape.triangles->arrays() == arrays) {
            e.lastUse = ++clock_;
            ++reused_;
            out = e.shape;
            break;
        }
    }
    if (!out.shape) {
        out = freshTriangles(std::move(arrays));
        ++built_;
        triangles_.push_back({hash, out, ++clock_});
        trimTriangles();
    }
    out.offset.setOrigin(toBt(desc.center * scale));
    return out;
}

BuiltShape ShapeCache::freshTriangles(TriangleArrays arrays) {
    if (!baked_.read && !baked_.write)
        return triangleShape(std::move(arrays));
    const TriangleKey key = triangleKey(arrays);
    const std::string name = edgeMapFileName(key) + std::string(kEdgeMapExtension);
    std::unique_ptr<btTriangleInfoMap> edges;
    if (baked_.read && !baked_.write) {
        if (const std::optional<std::string> bytes = baked_.read(name))
            edges = decodeEdgeMap(*bytes, key);
    }
    if (edges)
        ++edgeMapsRead_;
    BuiltShape out = triangleShape(std::move(arrays), std::move(edges));
    if (baked_.write) {
        const auto& mesh = static_cast<const btBvhTriangleMeshShape&>(*out.shape);
        baked_.write(name, encodeEdgeMap(key, *mesh.getTriangleInfoMap()));
    }
    return out;
}

void ShapeCache::trimTriangles() {
    const auto kept = [this] {
        std::size_t count = 0;
        for (const TriangleEntry& e : triangles_)
            count += e.shape.triangles->arrays().indices.size() / 3;
        return count;
    };
    // The newest entry stays, however large: its collider is about to use it.
    while (triangles_.size() > 1 &&
           (triangles_.size() > kMaxTriangleMeshes || kept() > kMaxKeptTriangles)) {
        auto oldest =
            std::min_element(triangles_.begin(), triangles_.end() - 1,
                             [](const auto& a, const auto& b) { return a.lastUse < b.lastUse; });
        triangles_.erase(oldest);
    }
}

ShapeCacheStats ShapeCache::stats() const {
    return {built_, reused_, hulls_.size() + triangles_.size(), edgeMapsRead_};
}

}  // namespace engine
