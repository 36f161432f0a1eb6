/*
 * Binds the field names used in scenes to the setters of the physics components, so a loaded value
 * passes through the same clamping and world updates as a call from code. One entry point
 * registers the enums and then the component types, each with a lambda that fills that type's
 * field table. Most fields name a setter directly, while constraints and the two velocities go
 * through small lambdas. Colliders share one helper for the field they have in common.
 */
#include "engine/physics/register_physics.h"

#include <memory>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh.h"

namespace engine {

namespace {

// T is the concrete collider whose table is being filled. The setter pointer belongs to Collider,
// so this fits only types derived from it.
template <class T>
void triggerField(FieldTable<T>& f) {
    f.setter("isTrigger", &Collider::setIsTrigger);
}

// The strings are the spellings a scene has to use; renaming one breaks scenes that hold the old
// spelling.
void registerEnums(ComponentRegistry& r) {
    r.addEnum<CollisionDetectionMode>(
        "CollisionDetectionMode",
        {{"Discrete", CollisionDetectionMode::Discrete},
         {"Continuous", CollisionDetectionMode::Continuous},
         {"ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic},
         {"ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative}});
    // Single axes and the combined values sit side by side because a body takes a list of them,
    // merged bit by bit.
    r.addEnum<RigidbodyConstraints>("RigidbodyConstraints",
                                    {{"None", RigidbodyConstraints::None},
                                     {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
                                     {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
                                     {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
                                     {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
                                     {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
                                     {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
                                     {"FreezePosition", RigidbodyConstraints::FreezePosition},
                                     {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
                                     {"FreezeAll", RigidbodyConstraints::FreezeAll}});
}

}  // namespace

void registerPhysicsComponents(ComponentRegistry& registry) {
    registerEnums(registry);
    registry.add<Rigidbody>("Rigidbody", [](FieldTable<Rigidbody>& f) {
        // Out-of-range numbers are not rejected here: setMass raises zero or a negative mass to
        // 1e-7, and the two drag setters raise negatives to 0.
        f.setter("mass", &Rigidbody::setMass);
        f.setter("drag", &Rigidbody::setDrag);
        f.setter("angularDrag", &Rigidbody::setAngularDrag);
        f.setter("useGravity", &Rigidbody::setUseGravity);
        f.setter("isKinematic", &Rigidbody::setIsKinematic);
        f.setter("freezeRotation", &Rigidbody::setFreezeRotation);
        // The list becomes one mask by OR: FreezePositionY with FreezeRotation locks height and
        // all turning, and an empty list gives None. The result replaces the whole mask, so a
        // freezeRotation applied earlier is lost unless the list repeats it, whereas
        // freezeRotation applied later leaves the position bits alone.
        f.setter<std::vector<RigidbodyConstraints>>(
            "constraints", [](Rigidbody& body, const std::vector<RigidbodyConstraints>& list) {
                RigidbodyConstraints all = RigidbodyConstraints::None;
                for (RigidbodyConstraints c : list)
                    all = all | c;
                body.setConstraints(all);
            });
        f.setter("collisionDetectionMode", &Rigidbody::setCollisionDetectionMode);
        // A body's motion when it enters the world: a thrown or launched prop starts moving
        // without code (after isKinematic in a file, which clears them).
        f.setter<Vec3>("velocity", [](Rigidbody& body, Vec3 v) { body.setVelocity(v); });
        f.setter<Vec3>("angularVelocity",
                       [](Rigidbody& body, Vec3 v) { body.setAngularVelocity(v); });
    });
    registry.add<BoxCollider>("BoxCollider", [](FieldTable<BoxCollider>& f) {
        triggerField(f);
        f.setter("center", &BoxCollider::setCenter);
        f.setter("size", &BoxCollider::setSize);
    });
    registry.add<SphereCollider>("SphereCollider", [](FieldTable<SphereCollider>& f) {
        triggerField(f);
        f.setter("center", &SphereCollider::setCenter);
        f.setter("radius", &SphereCollider::setRadius);
    });
    registry.add<CapsuleCollider>("CapsuleCollider", [](FieldTable<CapsuleCollider>& f) {
        triggerField(f);
        f.setter("center", &CapsuleCollider::setCenter);
        f.setter("radius", &CapsuleCollider::setRadius);
        f.setter("height", &CapsuleCollider::setHeight);
        f.setter("direction", &CapsuleCollider::setDirection);
    });
    registry.add<MeshCollider>("MeshCollider", [](FieldTable<MeshCollider>& f) {
        triggerField(f);
        f.setter("convex", &MeshCollider::setConvex);
        f.setter("sharedMesh", &MeshCollider::setSharedMesh);
    });
    // There is no triggerField call here, so a mover has no isTrigger field to set from a scene.
    registry.add<CharacterMover>("CharacterMover", [](FieldTable<CharacterMover>& f) {
        f.setter("center", &CharacterMover::setCenter);
        f.setter("radius", &CharacterMover::setRadius);
        f.setter("height", &CharacterMover::setHeight);
        f.setter("stepOffset", &CharacterMover::setStepOffset);
        f.setter("slopeLimit", &CharacterMover::setSlopeLimit);
        f.setter("skinWidth", &CharacterMover::setSkinWidth);
        f.setter("minMoveDistance", &CharacterMover::setMinMoveDistance);
    });
}

}  // namespace engine
