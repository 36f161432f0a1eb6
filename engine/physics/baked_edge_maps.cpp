/*
 * Gives triangle edge maps as plain values, by two routes. One builds the whole collision shape
 * and copies out the map it carries, or encodes that map as a file; the other decodes a file's
 * bytes against the key of the mesh's scaled triangles. Both routes end in contentsOf, so a
 * computed map and a decoded one can be compared directly with operator==.
 */
#include "engine/physics/baked_edge_maps.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>

#include "engine/physics/internal/edge_map_file.h"
#include "engine/physics/internal/shape_factory.h"
#include "engine/physics/internal/triangle_key.h"

namespace engine {

namespace {

// Copies everything out by value, so the result outlives the map and the shape that owns it.
EdgeMapContents contentsOf(const btTriangleInfoMap& map) {
    EdgeMapContents out;
    out.parameters = {map.m_convexEpsilon,         map.m_planarEpsilon,
                      map.m_equalVertexThreshold,  map.m_edgeDistanceThreshold,
                      map.m_maxEdgeAngleThreshold, map.m_zeroAreaThreshold};
    out.entries.reserve(static_cast<std::size_t>(map.size()));
    for (int i = 0; i < map.size(); ++i) {
        const btTriangleInfo& info = *map.getAtIndex(i);
        out.entries.push_back({map.getKeyAtIndex(i).getUid1(),
                               info.m_flags,
                               {info.m_edgeV0V1Angle, info.m_edgeV1V2Angle, info.m_edgeV2V0Angle}});
    }
    return out;
}

/// The shape the world builds over `arrays`, edge map computed.
struct Computed {
    TriangleKey key;
    BuiltShape shape;
    // The reference points into the shape, so it is good only while this object lives; callers
    // copy or encode the map before returning.
    const btTriangleInfoMap& map() const {
        return *static_cast<const btBvhTriangleMeshShape&>(*shape.shape).getTriangleInfoMap();
    }
};

std::optional<Computed> compute(const Mesh& mesh, const Vec3& scale) {
    TriangleArrays arrays = triangleArrays(mesh, scale);
    if (arrays.indices.empty())
        return std::nullopt;
    Computed out;
    // The key has to be taken first, because the next line moves the arrays away.
    out.key = triangleKey(arrays);
    out.shape = triangleShape(std::move(arrays));
    return out;
}

// Plain == would call a NaN unequal to itself and 0 equal to -0.
bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

}  // namespace

// Entries are compared by position, so two maps holding the same triangles in a different order
// are unequal.
bool operator==(const EdgeMapContents& a, const EdgeMapContents& b) {
    for (std::size_t i = 0; i < a.parameters.size(); ++i)
        if (!sameBits(a.parameters[i], b.parameters[i]))
            return false;
    if (a.entries.size() != b.entries.size())
        return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        const EdgeMapEntry& x = a.entries[i];
        const EdgeMapEntry& y = b.entries[i];
        if (x.triangle != y.triangle || x.flags != y.flags)
            return false;
        for (std::size_t k = 0; k < 3; ++k)
            if (!sameBits(x.edgeAngles[k], y.edgeAngles[k]))
                return false;
    }
    return true;
}

std::optional<EdgeMapContents> computeEdgeMap(const Mesh& mesh, const Vec3& scale) {
    const std::optional<Computed> computed = compute(mesh, scale);
    if (!computed)
        return std::nullopt;
    return contentsOf(computed->map());
}

std::optional<BakedEdgeFile> bakeEdgeMap(const Mesh& mesh, const Vec3& scale) {
    const std::optional<Computed> computed = compute(mesh, scale);
    if (!computed)
        return std::nullopt;
    // The key goes both into the name, to find the file, and into the encoding, for decodeEdgeMap
    // to be given the same key on reading.
    return BakedEdgeFile{edgeMapFileName(computed->key) + std::string(kEdgeMapExtension),
                         encodeEdgeMap(computed->key, computed->map())};
}

std::string resealEdgeMapFile(std::string bytes) {
    if (bytes.size() < 8)
        return bytes;
    const std::size_t body = bytes.size() - 8;
    const std::uint64_t seal = checksumBytes(bytes.data(), body);
    // The lowest byte goes first whatever the machine's byte order: a seal of 0x0102030405060708
    // is written as 08, 07 and so on to 01.
    for (std::size_t i = 0; i < 8; ++i)
        bytes[body + i] = static_cast<char>((seal >> (8 * i)) & 0xff);
    return bytes;
}

std::optional<EdgeMapContents> readEdgeMap(std::string_view bytes, const Mesh& mesh,
                                           const Vec3& scale) {
    const TriangleArrays arrays = triangleArrays(mesh, scale);
    if (arrays.indices.empty())
        return std::nullopt;
    // The key comes from the mesh after scaling, so a file baked under one scale is looked at with
    // a different key under another.
    const std::unique_ptr<btTriangleInfoMap> map = decodeEdgeMap(bytes, triangleKey(arrays));
    if (!map)
        return std::nullopt;
    return contentsOf(*map);
}

}  // namespace engine
