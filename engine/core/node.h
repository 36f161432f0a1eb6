#pragma once

#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class NodeListener;
class SceneObject;

/// A scene object's place in the hierarchy: parent, ordered children and a local pose. World
/// values are derived lazily and cached until this node or an ancestor changes.
class Node : public Object {
  public:
    explicit Node(SceneObject& owner) : owner_(&owner) {}
    ~Node() override;

    SceneObject& sceneObject() const { return *owner_; }

    // Hierarchy ---------------------------------------------------------------------------------
    Node* parent() const { return parent_; }
    /// Reparents (nullptr = scene root). With `keepWorldPose` the world pose stays as it was;
    /// otherwise the local pose stays. Refuses to make a node its own ancestor, and says so on
    /// the engine's warnings.
    void setParent(Node* newParent, bool keepWorldPose = true);
    const std::vector<Node*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Node* child(int index) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    /// A direct path of child names ("a/b/c"), each step among direct children; nullptr if absent.
    Node* find(std::string_view path) const;
    bool isChildOf(const Node& ancestor) const;
    Node* root();

    // Local pose --------------------------------------------------------------------------------
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(eulerToQuat(degrees)); }

    // World pose --------------------------------------------------------------------------------
    Vec3 position() const;
    Quat rotation() const;
    /// World scale approximated as the product of local scales (no skew).
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setEulerAngles(const Vec3& degrees) { setRotation(eulerToQuat(degrees)); }
    void setPositionAndRotation(const Vec3& p, const Quat& q);
    const Mat4& localToWorld() const;
    /// Kept until the world pose changes: UI hit tests and world-space setters ask for it again
    /// and again for nodes that did not move.
    Mat4 worldToLocal() const { return inverseWorld(); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 right() const { return rotation() * kRight; }

    /// Local point to world (scale, rotation and position applied).
    Vec3 transformPoint(const Vec3& p) const;
    Vec3 inverseTransformPoint(const Vec3& p) const;
    /// Local direction to world: rotation only, length kept.
    Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
    /// Local vector to world: scale and rotation, no position.
    Vec3 transformVector(const Vec3& v) const;

    /// Turns about `axis` by `degrees`, the axis in local space (default) or world space.
    void rotate(const Vec3& axis, float degrees, bool worldSpace = false);
    void translate(const Vec3& delta, bool worldSpace = false);
    /// Points +Z at `target` with +Y as close to `up` as possible.
    void lookAt(const Vec3& target, const Vec3& up = kUp);

    /// Bumped whenever this node's world pose may have changed (physics sync reads it).
    unsigned poseVersion() const { return poseVersion_; }
    /// Told each time the pose version goes up and when the object's layer changes; null for
    /// none. The listener must be cleared before it goes.
    NodeListener* listener() const { return listener_; }
    void setListener(NodeListener* listener) { listener_ = listener; }

  private:
    friend class SceneObject;
    friend class Scene;
    void markDirty();
    void update() const;
    const Mat4& inverseWorld() const;
    void detachFromParent();

    SceneObject* owner_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};

    mutable bool dirty_ = true;
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable bool inverseDirty_ = true;
    mutable Mat4 inverseWorld_{1.0f};
    mutable Vec3 worldScale_{1, 1, 1};
    unsigned poseVersion_ = 0;
    NodeListener* listener_ = nullptr;
};

}  // namespace engine
