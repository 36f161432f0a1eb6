#pragma once

// Private to engine/physics: a triangle mesh's edge map as a file, computed ahead and read back
// instead of computed at run time.

#include <memory>
#include <string>
#include <string_view>

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include "engine/physics/internal/triangle_key.h"

namespace engine {

/// The content name of the file baked for the triangles `key` names (without its extension).
std::string edgeMapFileName(const TriangleKey& key);
/// The extension of baked edge-map files.
inline constexpr std::string_view kEdgeMapExtension = ".edges";

/// `map`, computed for the triangles `key` names, as a file: little-endian throughout, a magic
/// and a format version, the Bullet version and the map's parameters it was computed with, the
/// key, then the entries in the map's own order: their triangles as runs of consecutive ones (a
/// road's map is a single run), their values as indices into a table of the distinct values
/// (a road's thousands of entries hold about six); last, a checksum of all that.
std::string encodeEdgeMap(const TriangleKey& key, const btTriangleInfoMap& map);

/// The map `bytes` hold, when they were baked for exactly the triangles `key` names, by this
/// Bullet, with a fresh map's parameters, and arrive whole; nullptr otherwise (a stale, foreign,
/// truncated or damaged file), so the caller computes the map as if there were no file. The
/// map it gives is the one the file was made from, entries inserted in the same order, so
/// lookups and the hash table's layout are the same as the computed map's.
std::unique_ptr<btTriangleInfoMap> decodeEdgeMap(std::string_view bytes, const TriangleKey& key);

}  // namespace engine
