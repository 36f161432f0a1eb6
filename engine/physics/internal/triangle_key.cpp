#include "engine/physics/internal/triangle_key.h"

#include <cstring>

namespace engine {

namespace {

/// FNV-1a over 64-bit words: the arrays are long, and the comparison that follows a match is
/// exact, so speed matters more than spread.
std::uint64_t fnvBytes(const void* data, std::size_t size, std::uint64_t h) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        h = (h ^ word) * 0x100000001b3ull;
    }
    for (; i < size; ++i)
        h = (h ^ bytes[i]) * 0x100000001b3ull;
    return h;
}

/// Multiply, then fold the high bits down: a change in any byte reaches every bit of the state,
/// which FNV's single multiply per word does not.
std::uint64_t mixBytes(const void* data, std::size_t size, std::uint64_t h) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    const auto mix = [&h](std::uint64_t word) {
        h = (h ^ word) * 0x9e3779b97f4a7c15ull;
        h ^= h >> 29;
    };
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        mix(word);
    }
    std::uint64_t tail = 0;
    for (std::size_t k = 0; i + k < size; ++k)
        tail |= static_cast<std::uint64_t>(bytes[i + k]) << (8 * k);
    mix(tail ^ (static_cast<std::uint64_t>(size) << 56));
    return h;
}

}  // namespace

std::uint64_t hashTriangles(const TriangleArrays& a) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    h = fnvBytes(a.vertices.data(), a.vertices.size() * sizeof(btScalar), h);
    return fnvBytes(a.indices.data(), a.indices.size() * sizeof(int), h);
}

std::uint64_t checksumBytes(const void* data, std::size_t size) {
    return mixBytes(data, size, 0x243f6a8885a308d3ull);
}

TriangleKey triangleKey(const TriangleArrays& a) {
    TriangleKey key;
    key.hash = hashTriangles(a);
    std::uint64_t h =
        mixBytes(a.vertices.data(), a.vertices.size() * sizeof(btScalar), 0x243f6a8885a308d3ull);
    key.checksum = mixBytes(a.indices.data(), a.indices.size() * sizeof(int), h);
    key.vertexFloats = static_cast<std::uint32_t>(a.vertices.size());
    key.indices = static_cast<std::uint32_t>(a.indices.size());
    return key;
}

}  // namespace engine
