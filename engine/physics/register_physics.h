#pragma once

namespace engine {

class ComponentRegistry;

/// Registers the physics components with their scene-set fields, and the enums they use:
///
/// | component | fields |
/// |---|---|
/// | Rigidbody | mass, drag, angularDrag, useGravity, isKinematic, freezeRotation, constraints
/// (list of FreezePositionX .. FreezeAll), collisionDetectionMode (Discrete, Continuous,
/// ContinuousDynamic, ContinuousSpeculative) |
/// | BoxCollider | isTrigger, center, size |
/// | SphereCollider | isTrigger, center, radius |
/// | CapsuleCollider | isTrigger, center, radius, height, direction (0 X, 1 Y, 2 Z) |
/// | MeshCollider | isTrigger, convex, sharedMesh (content name of a mesh) |
/// | CharacterMover | center, radius, height, stepOffset, slopeLimit, skinWidth, minMoveDistance |
void registerPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
