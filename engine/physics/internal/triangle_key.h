#pragma once

// Private to engine/physics: what tells one triangle mesh's content from another's.

#include <cstdint>

#include "engine/physics/internal/shape_factory.h"

namespace engine {

/// Two independent hashes of a mesh's scaled vertices and indices, and their lengths. The first
/// hash finds a shape in the cache (an exact comparison follows); all four together prove that a
/// file computed ahead belongs to these very triangles, where no exact comparison is possible.
/// The scale needs no field of its own: the vertices carry it.
struct TriangleKey {
    std::uint64_t hash = 0;
    std::uint64_t checksum = 0;
    std::uint32_t vertexFloats = 0;
    std::uint32_t indices = 0;

    friend bool operator==(const TriangleKey&, const TriangleKey&) = default;
};

/// The cache's hash alone: FNV-1a over the arrays' bytes.
std::uint64_t hashTriangles(const TriangleArrays& arrays);
TriangleKey triangleKey(const TriangleArrays& arrays);

/// A 64-bit checksum of `size` bytes, unlike FNV-1a in how it mixes: the second hash of a key,
/// and the seal at the end of a baked file.
std::uint64_t checksumBytes(const void* data, std::size_t size);

}  // namespace engine
