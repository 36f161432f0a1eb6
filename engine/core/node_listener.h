#pragma once

namespace engine {

class Node;

/// Told about changes to one node that a system keeps a copy of (the physics world keeps each
/// collider's pose in Bullet), so the system can bring only those nodes up to date instead of
/// walking all of them. A node has at most one listener.
class NodeListener {
  public:
    virtual ~NodeListener() = default;
    /// The node's world pose may have changed: called each time its pose version goes up, also
    /// when an ancestor moved. The node's cached world values are not recomputed yet.
    virtual void poseChanged(Node& node) = 0;
    /// The node's object took another layer.
    virtual void layerChanged(Node& node) = 0;
};

}  // namespace engine
