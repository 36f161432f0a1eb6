#pragma once

// Private to engine/physics: how the world hears that a node with colliders or a body moved.

#include <vector>

#include "engine/core/node_listener.h"

namespace engine {

class PhysicsScene;
struct BodySlot;
struct ColliderSlot;

/// Listens to one node on behalf of the slots on it, and queues them for the next sync when
/// the node moves or changes layer. Made with the first slot on the node and gone with the last.
struct NodeWatch final : NodeListener {
    NodeWatch(PhysicsScene& s, Node& n) : scene(s), node(n) {}

    void poseChanged(Node& moved) override;
    void layerChanged(Node& changed) override;
    bool empty() const { return colliders.empty() && bodies.empty(); }

    PhysicsScene& scene;
    Node& node;
    std::vector<ColliderSlot*> colliders;
    std::vector<BodySlot*> bodies;
};

}  // namespace engine
