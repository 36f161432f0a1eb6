/*
 * Owns the Bullet world and ties colliders and rigidbodies to it through slots. Adding or changing
 * a component mostly fills a slot and queues it; prepare later works through the queues and does
 * the Bullet work, while removals act at once. A step runs prepare, simulates, lets constraint
 * owners react, writes poses back to the nodes and only then delivers contacts. Components keep
 * raw pointers to their slots and to this scene, so each removal path and the destructor must
 * clear them before the slot is freed.
 */
#include "engine/physics/internal/physics_scene.h"

#include <algorithm>
#include <utility>

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/internal/body_settings.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/constraint_owner.h"
#include "engine/physics/internal/triangle_edges.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

// Erases in constant time by moving the last element into the gap, so order is not kept: erasing
// index 1 of 4 puts the element from index 3 there and sets its index to 1. The item is destroyed,
// so references to it end here.
template <class T>
void eraseSwap(std::vector<std::unique_ptr<T>>& list, T& item) {
    const std::size_t i = item.index;
    if (i + 1 != list.size()) {
        list[i] = std::move(list.back());
        list[i]->index = i;
    }
    list.pop_back();
}

}  // namespace

PhysicsScene::PhysicsScene(Engine& engine)
    : engine_(engine),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<KinematicWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                              configuration_.get())) {
    world_->setGravity(toBt(gravity_));
    useTriangleEdgeMaps();
    // Static colliders that move get their box updated by the sync; the rest stay put.
    world_->setForceUpdateAllAabbs(false);
    world_->getPairCache()->setOverlapFilterCallback(&filter_);
    // Fills the copy of the layer matrix that updateProxy reads; checkLayerMatrix then only acts
    // when the table's version moves on.
    for (int i = 0; i < LayerTable::kLayerCount; ++i)
        layerMasks_[static_cast<std::size_t>(i)] = layers().collisionMask(i);
    layerMasksVersion_ = layers().collisionVersion();
}

PhysicsScene::~PhysicsScene() {
    // Constraint owners are called back while the bodies their constraints refer to still exist;
    // null selects every constraint.
    releaseConstraints(nullptr);
    contacts_.clear();
    // The nodes outlive the world: none may keep pointing at a watch.
    for (auto& entry : watches_) {
        NodeWatch& w = *entry.second;
        if (w.node.listener() == &w)
            w.node.setListener(nullptr);
    }
    watches_.clear();
    for (auto& s : colliders_) {
        if (s->object)
            world_->removeRigidBody(s->object.get());
        s->object.reset();
        s->collider->world_ = nullptr;
        s->collider->slot_ = nullptr;
    }
    for (auto& b : bodies_) {
        removeFromWorld(*b);
        b->rigidbody->world_ = nullptr;
        b->rigidbody->slot_ = nullptr;
    }
    // Compounds point at the colliders' shapes: bodies go first.
    bodies_.clear();
    colliders_.clear();
}

const LayerTable& PhysicsScene::layers() const {
    return engine_.layers();
}

// Components ------------------------------------------------------------------------------------

void PhysicsScene::addCollider(Collider& collider) {
    if (collider.slot_)
        return;
    auto slot = std::make_unique<ColliderSlot>();
    slot->collider = &collider;
    slot->index = colliders_.size();
    slot->isMover = dynamic_cast<CharacterMover*>(&collider) != nullptr;
    // Zero means no serial was given yet. A collider that is removed and added again keeps its
    // first serial.
    if (collider.serial_ == 0)
        collider.serial_ = nextSerial_++;
    slot->serial = collider.serial_;
    collider.slot_ = slot.get();
    collider.world_ = this;
    watchNode(collider.node(), *slot);
    colliderQueue_.push(*slot);  // built at the next sync
    colliders_.push_back(std::move(slot));
}

void PhysicsScene::removeCollider(Collider& collider) {
    ColliderSlot* slot = collider.slot_;
    if (!slot)
        return;
    // unplace needs slot->body to find the compound holding this child, so it runs before the slot
    // leaves the attached list. eraseSwap comes last because it destroys the slot.
    unplace(*slot);
    unwatchNode(*slot);
    if (slot->body)
        std::erase(slot->body->attached, slot);
    collider.slot_ = nullptr;
    eraseSwap(colliders_, *slot);
}

void PhysicsScene::markDirty(Collider& collider) {
    if (ColliderSlot* slot = collider.slot_) {
        slot->dirty = true;
        colliderQueue_.push(*slot);
    }
}

void PhysicsScene::addBody(Rigidbody& body) {
    if (body.slot_)
        return;
    auto slot = std::make_unique<BodySlot>();
    slot->rigidbody = &body;
    slot->index = bodies_.size();
    // The slot's address is the body's identity: attached colliders copy it, and proxiesMeet
    // rejects two equal ids.
    slot->bodyId = slot.get();
    slot->hasBody = true;
    // Bullet wants a shape at construction; this one serves whenever the body has no compound
    // children.
    slot->empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, slot->empty.get());
    slot->body = std::make_unique<btRigidBody>(info);
    // The cast to the base matters: proxyOf turns the void pointer straight back into a
    // PhysicsProxy, so it must hold that address.
    slot->body->setUserPointer(static_cast<PhysicsProxy*>(slot.get()));
    const Node& node = body.node();
    const btTransform pose = toBt(node.position(), node.rotation());
    slot->body->setWorldTransform(pose);
    slot->body->setInterpolationWorldTransform(pose);
    applySettings(*slot);
    if (!body.isKinematic_) {
        slot->body->setLinearVelocity(toBt(body.velocity_));
        slot->body->setAngularVelocity(toBt(body.angularVelocity_));
    }
    body.slot_ = slot.get();
    body.world_ = this;
    watchNode(body.node(), *slot);
    bodyQueue_.push(*slot);  // built at the next sync
    bodies_.push_back(std::move(slot));
    // A new body can become the attached body of colliders already in the scene, so prepare has to
    // resolve them again.
    attachmentsDirty_ = true;
    ++bodiesVersion_;
}

void PhysicsScene::removeBody(Rigidbody& body) {
    BodySlot* slot = body.slot_;
    if (!slot)
        return;
    // Saves the velocities in the component before the Bullet body goes, so addBody can restore
    // them if the body comes back.
    if (!body.isKinematic_) {
        body.velocity_ = toVec3(slot->body->getLinearVelocity());
        body.angularVelocity_ = toVec3(slot->body->getAngularVelocity());
    }
    // The Bullet body dies with its slot: no constraint may keep pointing at it.
    releaseConstraints(slot->body.get());
    removeFromWorld(*slot);
    // The compound goes with the slot, so children are not removed from it one by one. Each
    // collider forgets its place and is queued to be rebuilt, by then attached to another body or
    // to none.
    for (ColliderSlot* c : slot->attached) {
        if (c->object)
            world_->removeRigidBody(c->object.get());
        c->object.reset();
        c->childIndex = -1;
        c->wantsChild = false;
        c->body = nullptr;
        c->dirty = true;
        colliderQueue_.push(*c);
    }
    slot->attached.clear();
    slot->children.clear();
    unwatchNode(*slot);
    body.slot_ = nullptr;
    eraseSwap(bodies_, *slot);
    attachmentsDirty_ = true;
    ++bodiesVersion_;
}

// The body is out of the world while its flag and settings change, and returns only if it was in
// before; one not built yet still waits for its first sync.
void PhysicsScene::applyKinematic(BodySlot& slot) {
    const bool wasIn = slot.inWorld;
    removeFromWorld(slot);
    btRigidBody& b = *slot.body;
    if (slot.rigidbody->isKinematic_) {
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        // Bullet derives a kinematic body's velocity from the gap between these two poses, so
        // making them equal starts it at rest.
        b.setInterpolationWorldTransform(b.getWorldTransform());
    }
    applySettings(slot);
    b.activate(true);
    if (wasIn)
        addToWorld(slot);
    // Compound children need nothing of their own here. A mesh may gain or lose its right to exist
    // and is rebuilt, while other standalone objects only need new proxy data.
    for (ColliderSlot* c : slot.attached) {
        if (c->built.triangleMesh) {
            c->dirty = true;  // allowed on kinematic bodies only
            colliderQueue_.push(*c);
        } else if (c->object) {
            updateProxy(*c);
            refreshProxy(*c->object);
        }
    }
}

// Frame -----------------------------------------------------------------------------------------

void PhysicsScene::prepare() {
    // Comes first because the rebuilds below read the layer masks through updateProxy.
    checkLayerMatrix();
    if (attachmentsDirty_) {
        attachmentsDirty_ = false;
        // Has to run before the collider queue is taken, since it pushes every collider whose body
        // changed.
        resolveAttachments();
    }
    // Colliders first: they can leave their body to rebuild.
    colliderQueue_.takeInOrder(collidersToSync_);
    for (ColliderSlot* c : collidersToSync_)
        syncCollider(*c);
    // Taken after the colliders are synced, because their rebuilds queue the bodies whose
    // compounds must change.
    bodyQueue_.takeInOrder(bodiesToSync_);
    for (BodySlot* b : bodiesToSync_)
        syncBody(*b);
}

void PhysicsScene::step(float dt) {
    prepare();
    // The solver alters velocities at contacts, so the values from before the step are kept for
    // velocityOf.
    for (auto& b : bodies_)
        b->preStepVelocity = b->body->getLinearVelocity();
    {
        const BulletTimer timed(stats_.stepSeconds, stats_.steps);
        // With zero substeps Bullet simulates one step of exactly dt instead of cutting time into
        // fixed slices.
        world_->stepSimulation(dt, 0, dt);
    }
    ++steps_;
    if (!constraints_.empty()) {
        // Walks a copy, because an owner may add or remove constraints in afterStep and that would
        // invalidate the iterators.
        constraintPass_ = constraints_;
        for (const ConstraintEntry& e : constraintPass_)
            e.owner->afterStep(dt);
    }
    writeBack();
    contacts_.gather(*this);
    contacts_.dispatch();
}

PhysicsStats PhysicsScene::stats() const {
    return stats_;
}

void PhysicsScene::addConstraint(btTypedConstraint& constraint, ConstraintOwner& owner) {
    world_->addConstraint(&constraint, true);
    constraints_.push_back({&constraint, &owner});
}

void PhysicsScene::removeConstraint(btTypedConstraint& constraint) {
    const auto it =
        std::find_if(constraints_.begin(), constraints_.end(),
                     [&](const ConstraintEntry& e) { return e.constraint == &constraint; });
    if (it == constraints_.end())
        return;
    world_->removeConstraint(&constraint);
    constraints_.erase(it);
}

btRigidBody* PhysicsScene::bulletBody(const Rigidbody& body) {
    return body.slot_ ? body.slot_->body.get() : nullptr;
}

void PhysicsScene::releaseConstraints(const btRigidBody* body) {
    // Owners may delete their constraint in the callback: take each out of the list first.
    for (std::size_t i = constraints_.size(); i-- > 0;) {
        // A callback may remove further constraints. With three entries, if releasing entry 2 also
        // removes entry 1, one is left: index 1 is skipped and entry 0 comes next.
        if (i >= constraints_.size())
            continue;
        const ConstraintEntry e = constraints_[i];
        if (body && &e.constraint->getRigidBodyA() != body &&
            &e.constraint->getRigidBodyB() != body)
            continue;
        world_->removeConstraint(e.constraint);
        constraints_.erase(constraints_.begin() + static_cast<std::ptrdiff_t>(i));
        e.owner->constraintReleased();
    }
}

void PhysicsScene::setGravity(const Vec3& gravity) {
    gravity_ = gravity;
    world_->setGravity(toBt(gravity));
    for (auto& b : bodies_)
        applySettings(*b);
}

ColliderSlot* PhysicsScene::colliderAt(const btCollisionObject* object, int childIndex) const {
    PhysicsProxy* proxy = proxyOf(object);
    if (!proxy)
        return nullptr;
    if (proxy->kind == PhysicsProxy::Kind::Collider)
        return static_cast<ColliderSlot*>(proxy);
    const auto* body = static_cast<BodySlot*>(proxy);
    if (body->children.empty())
        return nullptr;
    // An index that names no child, such as -1, or 3 in a compound of three, falls back to the
    // first child, so the caller still gets a collider of the right body.
    if (childIndex < 0 || childIndex >= static_cast<int>(body->children.size()))
        childIndex = 0;
    return body->children[static_cast<std::size_t>(childIndex)];
}

const ColliderSlot* PhysicsScene::slotOf(const Collider& collider) const {
    return collider.slot_;
}

Vec3 PhysicsScene::velocityOf(const ColliderSlot& slot) const {
    if (slot.isMover)
        return static_cast<const CharacterMover*>(slot.collider)->velocity();
    if (!slot.body)
        return Vec3(0, 0, 0);
    // A dynamic body reports its speed from before the last step, a kinematic one the velocity
    // Bullet holds now.
    if (slot.body->dynamic)
        return toVec3(slot.body->preStepVelocity);
    return toVec3(slot.body->body->getLinearVelocity());
}

void PhysicsScene::applySettings(BodySlot& slot) {
    applyBodySettings(slot, gravity_);
}

}  // namespace engine
