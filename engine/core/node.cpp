/*
 * Keeps the links and poses of the scene tree. Setters write only the local pose and mark the node
 * and its descendants dirty; a world value is worked out on the next read, which first brings the
 * ancestors up to date. World-space setters convert their argument into the parent's space and
 * store it as a local value. Changes to links or sibling order also raise version counters on the
 * scene, so new code that edits the lists directly has to raise them too.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <string>

#include "engine/core/node_listener.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/warnings.h"

namespace engine {

// Unlinks nothing: parent and children are plain pointers, so a node has to be taken out of the
// tree before it is destroyed.
Node::~Node() = default;

void Node::markDirty() {
    ++poseVersion_;
    // The listener runs before dirty_ is set, so a world value read inside poseChanged can still
    // be the old cached one.
    if (listener_)
        listener_->poseChanged(*this);
    // This holds because update() cleans the parent before the node, so a clean node never sits
    // under a dirty one. It also means that moving an ancestor again does not raise a descendant's
    // version until that descendant's world pose has been read.
    if (dirty_)
        return;  // descendants of a dirty node are dirty already
    dirty_ = true;
    for (Node* c : children_)
        c->markDirty();
}

void Node::update() const {
    if (!dirty_)
        return;
    // Translation × rotation × scale written out: the two general 4×4 products this replaces
    // only ever multiplied by ones and added zeros. Adding +0 keeps a -0 position reading +0, as
    // those products left it.
    const glm::mat3 turn = glm::mat3_cast(localRotation_);
    Mat4 local;
    local[0] = Vec4(turn[0] * localScale_.x, 0.0f);
    local[1] = Vec4(turn[1] * localScale_.y, 0.0f);
    local[2] = Vec4(turn[2] * localScale_.z, 0.0f);
    local[3] = Vec4(localPosition_ + Vec3(0.0f), 1.0f);
    if (parent_) {
        // The first of these calls updates the parent, and through it any dirty ancestors; the
        // other two find it clean.
        world_ = parent_->localToWorld() * local;
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
        worldScale_ = parent_->lossyScale() * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    // The inverse is only marked stale here; inverseWorld() computes it when somebody asks.
    inverseDirty_ = true;
    dirty_ = false;
}

Node* Node::child(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// A node without a parent is looked up among the scene's roots; -1 means the list does not hold
// it.
int Node::siblingIndex() const {
    const std::vector<Node*>& list = parent_ ? parent_->children_ : owner_->scene().roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Node::setSiblingIndex(int index) {
    std::vector<Node*>& list = parent_ ? parent_->children_ : owner_->scene().roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    list.erase(it);
    // The index counts positions with this node already taken out. In A, B, C, moving A to 1 gives
    // B, A, C, and moving it to 9 is clamped to 2 and gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    // Searches in scene-tree order can answer differently now.
    ++owner_->scene().hierarchyVersion_;
    ++owner_->scene().treeOrderVersion_;
}

// The walk starts at the node itself, so a node counts as its own child; setParent relies on that
// to refuse parenting a node to itself.
bool Node::isChildOf(const Node& ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == &ancestor)
            return true;
    return false;
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_)
        n = n->parent_;
    return n;
}

// At each step the first child with the name wins and there is no going back: with two children
// "a" of which only the second has a "b", "a/b" gives nullptr.
Node* Node::find(std::string_view path) const {
    const Node* current = this;
    while (current) {
        const std::size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        const Node* next = nullptr;
        for (Node* c : current->children_) {
            if (c->owner_->name() == step) {
                next = c;
                break;
            }
        }
        if (!next)
            return nullptr;
        if (slash == std::string_view::npos)
            return const_cast<Node*>(next);
        path.remove_prefix(slash + 1);
        current = next;
    }
    return nullptr;
}

// Leaves the node in neither a child list nor the root list and does not mark its pose dirty;
// setParent does both parts afterwards.
void Node::detachFromParent() {
    if (parent_) {
        std::erase(parent_->children_, this);
        parent_ = nullptr;
        ++owner_->scene().activationVersion_;
    } else {
        owner_->scene().removeRoot(*this);
    }
}

void Node::setParent(Node* newParent, bool keepWorldPose) {
    if (newParent == parent_)
        return;
    // A loop in the tree would make root(), isChildOf() and the walk over ancestors in update()
    // run without end.
    if (newParent && newParent->isChildOf(*this)) {
        Warnings::of(owner_->scene().engine())
            .once("setParent refused: \"" + owner_->name() + "\" cannot go under \"" +
                  newParent->sceneObject().name() + "\", which is itself or below it");
        return;
    }
    // World pose and activity must be read before the links change, since afterwards they would be
    // derived from the new parent.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    const bool wasActive = owner_->activeInHierarchy();

    detachFromParent();
    parent_ = newParent;
    ++owner_->scene().hierarchyVersion_;
    ++owner_->scene().treeOrderVersion_;
    ++owner_->scene().activationVersion_;
    if (newParent) {
        newParent->children_.push_back(this);
    } else {
        owner_->scene().addRoot(*this);
    }

    if (keepWorldPose) {
        if (newParent) {
            localPosition_ = newParent->inverseTransformPoint(worldPos);
            localRotation_ = glm::normalize(glm::inverse(newParent->rotation()) * worldRot);
            const Vec3 ps = newParent->lossyScale();
            // A world scale of 6 under a parent scale of 2 gives 3 locally. An axis on which the
            // parent's scale is 0 gets 0 rather than a division by zero.
            localScale_ =
                Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                     ps.z != 0 ? worldScale.z / ps.z : 0);
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    // Needed even when the local pose was left alone, because the same local values now give
    // another world pose.
    markDirty();
    // Runs last, when links and pose are both settled, and only if the new ancestors changed
    // whether the object is active.
    if (wasActive != owner_->activeInHierarchy())
        owner_->scene().refreshActivation(*owner_);
}

void Node::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    markDirty();
}

// Normalised on the way in, since the matrix built in update() is a pure rotation only for a unit
// quaternion.
void Node::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    markDirty();
}

void Node::setLocalScale(const Vec3& s) {
    localScale_ = s;
    markDirty();
}

Vec3 Node::position() const {
    update();
    return Vec3(world_[3]);
}

Quat Node::rotation() const {
    update();
    return worldRotation_;
}

Vec3 Node::lossyScale() const {
    update();
    return worldScale_;
}

const Mat4& Node::localToWorld() const {
    update();
    return world_;
}

void Node::setPosition(const Vec3& p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Node::setRotation(const Quat& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Node::setPositionAndRotation(const Vec3& p, const Quat& q) {
    // One change, told once: physics writes every moving body back this way each step. Neither
    // local value depends on this node's own pose, so computing both first changes nothing.
    if (parent_) {
        localPosition_ = parent_->inverseTransformPoint(p);
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    markDirty();
}

const Mat4& Node::inverseWorld() const {
    update();
    if (inverseDirty_) {
        inverseWorld_ = glm::inverse(world_);
        inverseDirty_ = false;
    }
    return inverseWorld_;
}

// The fourth component of 1 brings in the translation; transformVector passes 0 to leave it out.
Vec3 Node::transformPoint(const Vec3& p) const {
    return Vec3(localToWorld() * Vec4(p, 1.0f));
}

Vec3 Node::inverseTransformPoint(const Vec3& p) const {
    return Vec3(inverseWorld() * Vec4(p, 1.0f));
}

Vec3 Node::transformVector(const Vec3& v) const {
    return Vec3(localToWorld() * Vec4(v, 0.0f));
}

// Multiplying on the left turns about the world's axes, on the right about the node's own axes as
// they stand now.
void Node::rotate(const Vec3& axis, float degrees, bool worldSpace) {
    const Quat q = angleAxis(degrees, axis);
    if (worldSpace) {
        setRotation(q * rotation());
    } else {
        setLocalRotation(localRotation_ * q);
    }
}

void Node::translate(const Vec3& delta, bool worldSpace) {
    // A local delta is turned but not scaled: on an unrotated node of scale 2, a delta of (0, 0,
    // 1) moves it one world unit.
    setPosition(position() + (worldSpace ? delta : transformDirection(delta)));
}

void Node::lookAt(const Vec3& target, const Vec3& up) {
    const Vec3 dir = target - position();
    // A target at the node's own position gives no direction, so the rotation stays as it was.
    if (glm::length(dir) <= 1e-9f)
        return;
    setRotation(lookRotation(dir, up));
}

}  // namespace engine
