#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

/// How Rigidbody::addForce reads its vector.
enum class ForceMode {
    /// Newtons, applied over the next physics step (mass matters).
    Force,
    /// Metres per second squared over the next step (mass ignored).
    Acceleration,
    /// Newton-seconds, at once: velocity changes by impulse / mass.
    Impulse,
    /// Metres per second, at once: velocity changes by exactly the vector.
    VelocityChange,
};

/// How hard a body tries not to tunnel through thin colliders. Every continuous mode turns on
/// Bullet's swept-sphere motion clamping and speculative contacts for fast motion.
enum class CollisionDetectionMode {
    Discrete,
    Continuous,
    ContinuousDynamic,
    ContinuousSpeculative
};

/// Axes a body may not move along or turn about (world axes), as bits.
enum class RigidbodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasConstraint(RigidbodyConstraints set, RigidbodyConstraints c) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(c)) == static_cast<unsigned>(c);
}

/// Whether a query reports trigger colliders.
enum class QueryTriggers {
    /// As PhysicsWorld::queriesHitTriggers says (true unless changed).
    UseGlobal,
    Ignore,
    Collide,
};

/// Every layer.
constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
/// Every layer but 2, "Ignore Raycast": what a query uses when no mask is given.
constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);

/// Which sides of a CharacterMover touched something during its last move, as bits.
enum class CollisionFlags : unsigned { None = 0, Sides = 1, Above = 2, Below = 4 };

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasFlag(CollisionFlags set, CollisionFlags f) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(f)) != 0;
}

/// What the world's cache of mesh shapes has done since it was made: shapes built from a mesh,
/// shapes handed out again instead, and shapes it holds now; and of the triangle meshes built,
/// those whose edge map was read from a file computed ahead.
struct ShapeCacheStats {
    std::size_t built = 0;
    std::size_t reused = 0;
    std::size_t held = 0;
    std::size_t edgeMapsRead = 0;
};

}  // namespace engine
