#pragma once

// Private to engine/physics: Bullet shapes made from meshes, kept for the next collider that
// asks for the same thing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/baked_shape_files.h"
#include "engine/physics/collider_shape.h"
#include "engine/physics/internal/shape_factory.h"
#include "engine/physics/physics_types.h"
#include "engine/render/mesh.h"

namespace engine {

/// Mesh shapes shared between colliders and kept across scene loads. A level's road is a new
/// mesh on every load but the same triangles as the last time its layout was played, so a
/// triangle mesh is found by its content (a hash, then an exact comparison); a hull is found by
/// its mesh's identity and version, and forgotten once that mesh is gone (a sliced piece's mesh
/// is new every time). Both lists are bounded, least recently used first out (and for hulls,
/// meshes built as primitives before real hulls).
class ShapeCache {
  public:
    /// The shape for `desc` under `scale`: shared when one was built for the same mesh, else
    /// built (and kept, for mesh kinds). Other kinds are built every time; they cost nothing.
    BuiltShape build(const ColliderShape& desc, const Vec3& scale);

    ShapeCacheStats stats() const;
    /// Where edge maps computed ahead are read from (or, for the tool that makes them, sent).
    void setBakedFiles(BakedShapeFiles files) { baked_ = std::move(files); }

  private:
    struct HullEntry {
        std::weak_ptr<const Mesh> mesh;
        const Mesh* identity = nullptr;
        std::uint64_t version = 0;
        Vec3 scale{1, 1, 1};
        std::shared_ptr<btCollisionShape> shape;
        std::uint64_t lastUse = 0;
        bool cheap = false;  // a primitive: dropped before any real hull
    };
    struct TriangleEntry {
        std::uint64_t hash = 0;
        BuiltShape shape;
        std::uint64_t lastUse = 0;
    };

    BuiltShape hull(const ColliderShape& desc, const Vec3& scale);
    BuiltShape triangles(const ColliderShape& desc, const Vec3& scale);
    BuiltShape freshTriangles(TriangleArrays arrays);
    void trimTriangles();

    std::vector<HullEntry> hulls_;
    std::vector<TriangleEntry> triangles_;
    std::uint64_t clock_ = 0;
    std::size_t built_ = 0;
    std::size_t reused_ = 0;
    std::size_t edgeMapsRead_ = 0;
    BakedShapeFiles baked_;
};

}  // namespace engine
