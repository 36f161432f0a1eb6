#include "engine/physics/collider.h"

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collision.h"
#include "engine/physics/internal/physics_scene.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

Collider::~Collider() {
    if (world_ && slot_)
        world_->removeCollider(*this);
}

void Collider::setIsTrigger(bool trigger) {
    if (isTrigger_ == trigger)
        return;
    isTrigger_ = trigger;
    shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    const PhysicsScene* world = physicsScene();
    if (!world)
        return findAttachedRigidbody();
    // Bodies join and leave only through the world, and only the hierarchy or a component
    // list can put another one above this collider.
    const std::uint64_t hierarchy = scene().hierarchyVersion();
    const std::uint64_t bodies = world->bodiesVersion();
    if (!bodyKnown_ || hierarchy != knownAtHierarchy_ || bodies != knownAtBodies_) {
        knownBody_ = findAttachedRigidbody();
        knownAtHierarchy_ = hierarchy;
        knownAtBodies_ = bodies;
        bodyKnown_ = true;
    }
    return knownBody_;
}

Rigidbody* Collider::findAttachedRigidbody() const {
    if (!joinsBodies())
        return nullptr;
    for (const Node* n = &node(); n; n = n->parent()) {
        // A disabled body counts as none; the search goes on upwards.
        if (Rigidbody* body = n->sceneObject().getComponent<Rigidbody>(); body && body->inWorld())
            return body;
    }
    return nullptr;
}

void Collider::onEnable() {
    PhysicsWorld::of(engine()).internals().addCollider(*this);
}

void Collider::onDisable() {
    if (world_)
        world_->removeCollider(*this);
}

void Collider::shapeChanged() {
    if (world_)
        world_->markDirty(*this);
}

SceneObject& Collision::sceneObject() const {
    return collider->sceneObject();
}

}  // namespace engine
