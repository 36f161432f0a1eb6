// PhysicsScene: hearing of changes as they happen, so a sync visits only what changed.
#include <algorithm>
#include <memory>
#include <utility>

#include "engine/core/node.h"
#include "engine/physics/internal/node_watch.h"
#include "engine/physics/internal/physics_scene.h"

namespace engine {

void NodeWatch::poseChanged(Node& /*node*/) {
    scene.nodeMoved(*this);
}

void NodeWatch::layerChanged(Node& /*node*/) {
    scene.nodeLayerChanged(*this);
}

// Nothing reads the new pose here. A move concerns both kinds of slot on the node, so both queues
// are fed.
void PhysicsScene::nodeMoved(NodeWatch& w) {
    for (ColliderSlot* c : w.colliders)
        colliderQueue_.push(*c);
    for (BodySlot* b : w.bodies)
        bodyQueue_.push(*b);
}

void PhysicsScene::nodeLayerChanged(NodeWatch& w) {
    // A body's layer bits come from its colliders, whose sync passes the change on.
    for (ColliderSlot* c : w.colliders)
        colliderQueue_.push(*c);
}

// Queues the body but leaves its `dirty` flag alone, unlike markBodyDirty.
void PhysicsScene::moveRequested(BodySlot& slot) {
    bodyQueue_.push(slot);
}

void PhysicsScene::markBodyDirty(BodySlot& slot) {
    slot.dirty = true;
    bodyQueue_.push(slot);
}

void PhysicsScene::watchNode(Node& node, ColliderSlot& slot) {
    std::unique_ptr<NodeWatch>& w = watches_[&node];
    // The first slot on a node creates its watch and installs it as listener; later colliders and
    // bodies join that same watch.
    if (!w) {
        w = std::make_unique<NodeWatch>(*this, node);
        node.setListener(w.get());
    }
    w->colliders.push_back(&slot);
    slot.watch = w.get();
}

void PhysicsScene::watchNode(Node& node, BodySlot& slot) {
    std::unique_ptr<NodeWatch>& w = watches_[&node];
    if (!w) {
        w = std::make_unique<NodeWatch>(*this, node);
        node.setListener(w.get());
    }
    w->bodies.push_back(&slot);
    slot.watch = w.get();
}

void PhysicsScene::unwatchNode(ColliderSlot& slot) {
    // Leaves the queue first, watched or not, so the queue is not left pointing at a slot that may
    // be about to go.
    colliderQueue_.drop(slot);
    // Clearing `slot.watch` as it is read makes a second unwatch find null and stop here.
    if (NodeWatch* w = std::exchange(slot.watch, nullptr)) {
        std::erase(w->colliders, &slot);
        releaseWatchIfEmpty(*w);
    }
}

void PhysicsScene::unwatchNode(BodySlot& slot) {
    bodyQueue_.drop(slot);
    if (NodeWatch* w = std::exchange(slot.watch, nullptr)) {
        std::erase(w->bodies, &slot);
        releaseWatchIfEmpty(*w);
    }
}

void PhysicsScene::releaseWatchIfEmpty(NodeWatch& w) {
    if (!w.empty())
        return;
    Node& node = w.node;
    // Another listener may have taken this one's place on the node; that one must stay.
    if (node.listener() == &w)
        node.setListener(nullptr);
    watches_.erase(&node);  // deletes `w`
}

}  // namespace engine
