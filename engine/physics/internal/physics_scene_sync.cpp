// PhysicsScene: bringing Bullet up to date with the scene before a step, and the scene with
// Bullet after it.
#include "engine/physics/internal/physics_scene.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

// With these values Bullet's plain group and mask test passes for any two scene objects, so the
// real choice is left to the proxy data.
constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMask = btBroadphaseProxy::AllFilter;
/// A kinematic node that jumps farther than this in one step is teleported, not swept (a sweep
/// would give it a huge velocity and fling what it touches).
constexpr float kTeleportDistance = 2.0f;

// The squared limit 1e-12 stands for a distance of 1e-6. Since q and -q are the same rotation, the
// sign of the dot product is dropped: a dot of -1 gives |-1| - 1 = 0 and counts as equal.
bool nearlySame(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-12f)
        return false;
    const btQuaternion qa = a.getRotation();
    const btQuaternion qb = b.getRotation();
    return std::abs(std::abs(qa.dot(qb)) - 1.0f) < 1e-7f;
}

// Counts ancestors: a root gives 0, its grandchild 2.
int depthOf(const Node& node) {
    int depth = 0;
    for (const Node* n = node.parent(); n; n = n->parent())
        ++depth;
    return depth;
}

}  // namespace

// Comparing versions keeps the usual frame cheap. After a real change the proxy data is recomputed
// first and Bullet is told second, because the refresh filters pairs by that data.
void PhysicsScene::checkLayerMatrix() {
    const std::uint64_t version = layers().collisionVersion();
    if (version == layerMasksVersion_)
        return;
    layerMasksVersion_ = version;
    // A change that ends where it started refreshes nothing.
    bool changed = false;
    for (int i = 0; i < LayerTable::kLayerCount; ++i) {
        const std::uint32_t mask = layers().collisionMask(i);
        std::uint32_t& known = layerMasks_[static_cast<std::size_t>(i)];
        if (mask != known) {
            known = mask;
            changed = true;
        }
    }
    if (!changed)
        return;
    for (auto& c : colliders_) {
        updateProxy(*c);
        if (c->object)
            refreshProxy(*c->object);
    }
    // A body's bits are merged from its children's layers, so bodies need their own pass; one
    // outside the world gets its pairs when it is added.
    for (auto& b : bodies_) {
        updateProxy(*b);
        if (b->inWorld)
            refreshProxy(*b->body);
    }
}

// Also null when the rigidbody has no slot, in which case the collider is treated as static.
BodySlot* PhysicsScene::findBody(const Collider& collider) const {
    Rigidbody* rb = collider.attachedRigidbody();
    return rb ? rb->slot_ : nullptr;
}

void PhysicsScene::resolveAttachments() {
    for (auto& c : colliders_) {
        // A mover acts as its own body, so it is not attached to a rigidbody.
        if (c->isMover)
            continue;
        BodySlot* body = findBody(*c->collider);
        if (body != c->body) {
            attach(*c, body);
            colliderQueue_.push(*c);
        }
    }
}

void PhysicsScene::attach(ColliderSlot& slot, BodySlot* body) {
    // Must run while slot.body still names the old body, whose compound may hold this collider.
    unplace(slot);
    if (slot.body)
        std::erase(slot.body->attached, &slot);
    slot.body = body;
    if (body)
        body->attached.push_back(&slot);
    slot.dirty = true;
}

// Chooses the smallest update that will do: a rebuild when the shape, scale, trigger flag or body
// changed, new proxy data for a layer change, and otherwise just a new pose. The trigger flag and
// layer are compared on each sync, while body and scale are looked at only when the node's pose
// version moved.
void PhysicsScene::syncCollider(ColliderSlot& slot) {
    Collider& c = *slot.collider;
    const Node& node = c.node();
    if (c.isTrigger() != slot.isTriggerNow)
        slot.dirty = true;
    const unsigned version = node.poseVersion();
    const bool moved = !slot.poseKnown || version != slot.poseVersion;
    if (moved) {
        // The hierarchy may have changed with the pose.
        if (!slot.isMover) {
            BodySlot* body = findBody(c);
            if (body != slot.body)
                attach(slot, body);
        }
        // The shape was built for the old scale, so a new pose alone would leave it the wrong
        // size.
        if (node.lossyScale() != slot.scale)
            slot.dirty = true;
        slot.poseVersion = version;
        slot.poseKnown = true;
    }
    const int layer = c.sceneObject().layer();
    // A dirty slot is left out because rebuildCollider reads the layer itself.
    if (layer != slot.layer && !slot.dirty) {
        slot.layer = layer;
        updateProxy(slot);
        if (slot.object)
            refreshProxy(*slot.object);
        else if (slot.childIndex >= 0)
            markBodyDirty(*slot.body);  // the body's layer bits change
    }
    if (slot.dirty) {
        rebuildCollider(slot);
        return;
    }
    if (!moved)
        return;
    if (slot.object) {
        const btTransform pose = nodeTransform(slot);
        // Told of a move that ended where the last sync of this step put it (a parent moved
        // and back, a pose written again): Bullet already has that pose and box.
        if (slot.hasBody && world_->placedThisStepAt(*slot.object, pose))
            return;
        slot.object->setWorldTransform(pose);
        // A static object gets both poses and so shows no motion. One with a body keeps its old
        // interpolation pose, and Bullet derives its velocity from the difference.
        if (!slot.hasBody)
            slot.object->setInterpolationWorldTransform(pose);
        world_->placeAabb(*slot.object);
    } else if (slot.childIndex >= 0) {
        const btTransform local = childTransform(slot);
        // When the body's node carries the collider along, the local pose stays the same but for
        // rounding; the tolerance keeps that from touching the compound.
        if (!nearlySame(local, slot.childTransform)) {
            slot.childTransform = local;
            slot.body->childPosesDirty = true;
            bodyQueue_.push(*slot.body);
        }
    }
}

void PhysicsScene::rebuildCollider(ColliderSlot& slot) {
    // The old Bullet object or compound child still points at the shape in slot.built, so it has
    // to go before that is replaced.
    unplace(slot);
    Collider& c = *slot.collider;
    const Node& node = c.node();
    slot.isTriggerNow = c.isTrigger();
    slot.layer = c.sceneObject().layer();
    slot.scale = node.lossyScale();
    slot.poseVersion = node.poseVersion();
    slot.poseKnown = true;
    const ColliderShape desc = c.shape();
    slot.built = slot.isMover ? buildMoverShape(desc.radius, desc.height, desc.center, slot.scale)
                              : shapes_.build(desc, slot.scale);
    slot.dirty = false;
    // Needs the layer and trigger flag stored above, and must precede placeStandalone, which reads
    // hasBody to choose the object's flags.
    updateProxy(slot);
    if (!slot.built.shape)
        return;  // nothing to collide with
    if (slot.built.triangleMesh && slot.body && !slot.body->rigidbody->isKinematic_)
        return;  // a triangle mesh cannot move under forces
    // Triggers and meshes need collision flags of their own, which children of one compound cannot
    // have, and a collider without a body has no compound to join. A solid box on a rigidbody, for
    // example, becomes a child.
    const bool standalone =
        slot.isMover || slot.isTriggerNow || slot.built.triangleMesh || !slot.body;
    if (standalone) {
        placeStandalone(slot);
    } else {
        slot.childTransform = childTransform(slot);
        slot.wantsChild = true;
        markBodyDirty(*slot.body);
    }
}

// Takes the collider out of Bullet, whichever way it was placed, and does nothing for one that is
// not placed. The body pointer stays, so a rebuild can place it on the same body again.
void PhysicsScene::unplace(ColliderSlot& slot) {
    if (slot.object) {
        world_->removeRigidBody(slot.object.get());
        slot.object.reset();
    }
    if (slot.childIndex >= 0)
        removeChild(slot);
    // A child still waiting for its body's rebuild has no index yet, so removeChild did not run
    // and the body is marked here.
    if (slot.wantsChild && slot.body)
        markBodyDirty(*slot.body);
    slot.wantsChild = false;
}

void PhysicsScene::removeChild(ColliderSlot& slot) {
    BodySlot& body = *slot.body;
    const int i = slot.childIndex;
    // Bullet moves the last child into the freed index; the list follows.
    body.compound->removeChildShapeByIndex(i);
    // Repeats Bullet's own swap so that list positions and child indices stay equal: removing
    // index 0 of A, B, C leaves C, B in both, and C gets childIndex 0.
    std::swap(body.children[static_cast<std::size_t>(i)], body.children.back());
    body.children.pop_back();
    if (i < static_cast<int>(body.children.size()))
        body.children[static_cast<std::size_t>(i)]->childIndex = i;
    slot.childIndex = -1;
    // A compound without children has an inverted box, its minimum above its maximum, so the body
    // goes back to its empty shape.
    if (body.children.empty())
        body.body->setCollisionShape(body.empty.get());
    else
        body.compound->recalculateLocalAabb();
    markBodyDirty(body);
}

void PhysicsScene::placeStandalone(ColliderSlot& slot) {
    // Zero mass keeps forces from moving the object; later poses come from syncCollider.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, slot.built.shape.get());
    auto object = std::make_unique<btRigidBody>(info);
    object->setUserPointer(static_cast<PhysicsProxy*>(&slot));
    // An object on a body or mover is kinematic, so Bullet expects it to move; the others are
    // static.
    int flags =
        slot.hasBody ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (slot.isTriggerNow)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (slot.built.triangleMesh)
        flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;  // smooth inner edges
    object->setCollisionFlags(flags);
    const btTransform pose = nodeTransform(slot);
    object->setWorldTransform(pose);
    object->setInterpolationWorldTransform(pose);
    world_->addRigidBody(object.get(), kGroup, kMask);
    // Bullet skips a pair when both objects are inactive, so a kinematic one is kept awake to be
    // tested against sleeping bodies too.
    if (slot.hasBody)
        object->forceActivationState(DISABLE_DEACTIVATION);
    slot.object = std::move(object);
}

void PhysicsScene::updateProxy(ColliderSlot& slot) {
    // Layer 3 gives the bit value 8. The layer also indexes layerMasks_, so it has to be below
    // kLayerCount.
    slot.layerBits = 1u << slot.layer;
    slot.meetsBits = layerMasks_[static_cast<std::size_t>(slot.layer)];
    slot.trigger = slot.isTriggerNow;
    // With its own address as bodyId a mover can meet any body. Since it is not dynamic,
    // proxiesMeet pairs a solid mover with triggers and dynamic bodies, but not with static
    // colliders or another solid mover.
    if (slot.isMover) {
        slot.bodyId = &slot;
        slot.hasBody = true;
        slot.dynamic = false;
    } else if (slot.body) {
        slot.bodyId = slot.body;
        slot.hasBody = true;
        slot.dynamic = !slot.body->rigidbody->isKinematic_;
    } else {
        slot.bodyId = nullptr;
        slot.hasBody = false;
        slot.dynamic = false;
    }
}

// Merges the layers of all children: layers 1 and 3 give 2 | 8 = 10. The result is coarse, as one
// matching child is enough to let the whole body pair. The trigger flag is left alone because
// triggers do not become children.
void PhysicsScene::updateProxy(BodySlot& slot) {
    std::uint32_t bits = 0;
    std::uint32_t meets = 0;
    for (const ColliderSlot* c : slot.children) {
        bits |= 1u << c->layer;
        meets |= layerMasks_[static_cast<std::size_t>(c->layer)];
    }
    slot.layerBits = bits;
    slot.meetsBits = meets;
    slot.dynamic = !slot.rigidbody->isKinematic_;
}

void PhysicsScene::refreshProxy(btCollisionObject& object) {
    // An object without a handle is not in the broadphase yet; its pairs are filtered when it is
    // added.
    if (object.getBroadphaseHandle())
        world_->refreshBroadphaseProxy(&object);
}

btTransform PhysicsScene::nodeTransform(const ColliderSlot& slot) const {
    const Node& node = slot.collider->node();
    // A mover stays upright: only the node's position is used, not its rotation.
    if (slot.isMover)
        return btTransform(btQuaternion::getIdentity(), toBt(node.position())) * slot.built.offset;
    return toBt(node.position(), node.rotation()) * slot.built.offset;
}

btTransform PhysicsScene::childTransform(const ColliderSlot& slot) const {
    const Node& own = slot.collider->node();
    const Node& bodyNode = slot.body->rigidbody->node();
    // On the body's own node the node poses would cancel out, so the offset is returned directly
    // without rounding from the inverse.
    if (&own == &bodyNode)
        return slot.built.offset;
    const btTransform body = toBt(bodyNode.position(), bodyNode.rotation());
    // Expresses the collider's pose in the body's space: with no rotation or offset, a body at x =
    // 5 and a collider at x = 7 give 2.
    return body.inverse() * nodeTransform(slot);
}

void PhysicsScene::syncBody(BodySlot& slot) {
    if (slot.dirty) {
        rebuildBody(slot);
    } else {
        const Node& node = slot.rigidbody->node();
        const unsigned version = node.poseVersion();
        if (version != slot.poseVersion) {
            const btTransform pose = toBt(node.position(), node.rotation());
            slot.poseVersion = version;
            // The version differs only when something other than the write-back moved the node, so
            // a dynamic body is put there outright.
            if (slot.dynamic) {
                teleport(slot, pose);
            } else {
                // Measured from the pose Bullet last took as the start of a motion. A jump of 1.5
                // gives 2.25, below 4, and is swept; a jump of 3 gives 9, so both poses are set
                // and no velocity arises.
                const btVector3 jump =
                    pose.getOrigin() - slot.body->getInterpolationWorldTransform().getOrigin();
                slot.body->setWorldTransform(pose);
                if (jump.length2() > kTeleportDistance * kTeleportDistance)
                    slot.body->setInterpolationWorldTransform(pose);
                world_->placeAabb(*slot.body);
            }
        }
        // Only poses changed, not the set of children, so the compound is kept. Passing false puts
        // off the box, which is then computed once for all children.
        if (slot.childPosesDirty) {
            for (std::size_t i = 0; i < slot.children.size(); ++i)
                slot.compound->updateChildTransform(static_cast<int>(i),
                                                    slot.children[i]->childTransform, false);
            slot.compound->recalculateLocalAabb();
            slot.childPosesDirty = false;
            slot.body->activate();
            if (slot.inWorld)
                world_->placeAabb(*slot.body);
        }
    }
    // Handled last, so a requested move wins over the node's pose. Starting from the current
    // transform keeps the half that was not requested.
    if (slot.movePosition || slot.moveRotation) {
        btTransform pose = slot.body->getWorldTransform();
        if (slot.movePosition)
            pose.setOrigin(toBt(*slot.movePosition));
        if (slot.moveRotation)
            pose.setRotation(toBt(*slot.moveRotation));
        slot.movePosition.reset();
        slot.moveRotation.reset();
        if (slot.dynamic)
            teleport(slot, pose);
        else
            slot.body->setWorldTransform(pose);  // swept: Bullet derives the velocity
        // writeBack otherwise visits dynamic bodies only; this makes it carry the move to the node
        // of a kinematic one too.
        slot.writeMoveBack = true;
    }
}

void PhysicsScene::rebuildBody(BodySlot& slot) {
    // Removal drops the pairs and contact data that Bullet cached for the old shape.
    removeFromWorld(slot);
    for (ColliderSlot* c : slot.children)
        c->childIndex = -1;
    slot.children.clear();
    std::size_t count = 0;
    for (const ColliderSlot* c : slot.attached)
        count += c->wantsChild ? 1 : 0;
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(count));
    for (ColliderSlot* c : slot.attached) {
        if (!c->wantsChild)
            continue;
        // The index is the position the child is about to take in both the list and the compound;
        // colliderAt and removeChild depend on the two matching.
        c->childIndex = static_cast<int>(slot.children.size());
        slot.children.push_back(c);
        compound->addChildShape(c->childTransform, c->built.shape.get());
    }
    if (slot.children.empty())
        slot.body->setCollisionShape(slot.empty.get());
    else
        slot.body->setCollisionShape(compound.get());
    slot.compound = std::move(compound);  // the old one goes once the body has let go of it
    updateProxy(slot);
    applySettings(slot);
    const Node& node = slot.rigidbody->node();
    // When the node has not moved since the last sync, Bullet's pose is kept as it is.
    if (!slot.poseKnown || node.poseVersion() != slot.poseVersion) {
        const btTransform pose = toBt(node.position(), node.rotation());
        slot.body->setWorldTransform(pose);
        // A kinematic body that was placed before keeps its interpolation pose, so a move that
        // arrives together with a rebuild is still swept.
        if (slot.dynamic || !slot.poseKnown)
            slot.body->setInterpolationWorldTransform(pose);
        slot.poseVersion = node.poseVersion();
        slot.poseKnown = true;
    }
    addToWorld(slot);
    slot.body->activate();
    slot.dirty = false;
    slot.childPosesDirty = false;
}

void PhysicsScene::addToWorld(BodySlot& slot) {
    // Guards against adding twice; removeFromWorld has the matching check, and inWorld changes
    // only in these two methods.
    if (slot.inWorld)
        return;
    world_->addRigidBody(slot.body.get(), kGroup, kMask);
    slot.inWorld = true;
}

void PhysicsScene::removeFromWorld(BodySlot& slot) {
    if (!slot.inWorld)
        return;
    world_->removeRigidBody(slot.body.get());
    slot.inWorld = false;
}

void PhysicsScene::teleport(BodySlot& slot, const btTransform& pose) {
    // For a dynamic body this sets the interpolation pose as well, so the jump is not taken for
    // motion, and the velocity is kept.
    slot.body->setCenterOfMassTransform(pose);
    slot.body->activate();
    if (slot.inWorld)
        world_->placeAabb(*slot.body);
}

// Write-back ------------------------------------------------------------------------------------

void PhysicsScene::writeBack() {
    writeOrder_.clear();
    for (auto& b : bodies_) {
        if (!b->inWorld)
            continue;
        const bool active = b->dynamic && b->body->isActive();
        // A body that has just fallen asleep is written one last time so its node gets the resting
        // pose: active, active, asleep, asleep is written three times, not four.
        if (active || (b->dynamic && b->wasActive) || b->writeMoveBack)
            writeOrder_.push_back(b.get());
        b->wasActive = active;
    }
    // Parents first, so a nested body's world pose is set after the one above it moved. Most
    // steps move only root bodies: the order stands and nothing needs sorting (or allocating).
    const bool nested = writeOrder_.size() > 1 &&
                        std::any_of(writeOrder_.begin(), writeOrder_.end(), [](const BodySlot* b) {
                            return b->rigidbody->node().parent() != nullptr;
                        });
    if (nested) {
        std::vector<std::pair<int, BodySlot*>> byDepth;
        byDepth.reserve(writeOrder_.size());
        for (BodySlot* b : writeOrder_)
            byDepth.emplace_back(depthOf(b->rigidbody->node()), b);
        // Depths 2, 0, 1, 0 become 0, 0, 1, 2; bodies of equal depth keep their order from
        // bodies_.
        std::stable_sort(byDepth.begin(), byDepth.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        for (std::size_t i = 0; i < byDepth.size(); ++i)
            writeOrder_[i] = byDepth[i].second;
    }
    for (BodySlot* b : writeOrder_) {
        const btTransform& pose = b->body->getWorldTransform();
        b->rigidbody->node().setPositionAndRotation(toVec3(pose.getOrigin()),
                                                    toQuat(pose.getRotation()));
        b->writeMoveBack = false;
    }
    // Waits until every node is written, so the versions recorded are the final ones of this pass.
    for (BodySlot* b : writeOrder_)
        recordPoses(*b);
}

void PhysicsScene::recordPoses(BodySlot& slot) {
    // Read each pose before taking its version: a node left dirty would not bump its version
    // again when an ancestor moves, nor its children theirs when it moves. A node with neither
    // is told of every move of its own, so its pose can wait until someone reads it (the same
    // lazy update, the same values).
    const Node& node = slot.rigidbody->node();
    // Tells whether the node has no parent and no children, the case in which its pose can be left
    // to be computed on demand.
    const bool alone = !node.parent() && node.children().empty();
    if (!alone)
        (void)node.position();
    // Without this the next sync would take Bullet's own result for a move made by the game and
    // teleport the body.
    slot.poseVersion = node.poseVersion();
    // The nodes' listeners queued what the write-back moved; a sync would find nothing to do
    // for the body and its compound children unless something else changed too.
    if (!slot.dirty && !slot.childPosesDirty && !slot.movePosition && !slot.moveRotation)
        bodyQueue_.drop(slot);
    for (ColliderSlot* c : slot.attached) {
        // Standalone colliders stay queued, because their Bullet objects still have to follow the
        // node at the next prepare.
        if (c->childIndex < 0)
            continue;
        const Collider& collider = *c->collider;
        const Node& own = collider.node();
        if (!alone || &own != &node)
            (void)own.lossyScale();
        c->poseVersion = own.poseVersion();
        // Leaves the queue only if nothing else is pending; the trigger flag and layer are
        // compared just as syncCollider would.
        if (!c->dirty && c->isTriggerNow == collider.isTrigger() &&
            c->layer == collider.sceneObject().layer())
            colliderQueue_.drop(*c);
    }
}

}  // namespace engine
