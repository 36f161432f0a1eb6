/*
 * Lays a UI rectangle out inside its parent's, working out size and anchor point afresh from the
 * parent chain whenever they are asked for. The node's local x, y and the stored offset describe
 * one position twice, and sync() reconciles them before the offset is read or changed. The setters
 * therefore sync first, alter their value, then place the node or lay out the children. That state
 * is mutable, so const reads such as anchoredPosition() can move the node.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/node.h"
#include "engine/core/scene_object.h"

namespace engine {

RectTransform* RectTransform::parentRectTransform() const {
    Node* parent = node().parent();
    return parent ? parent->sceneObject().getComponent<RectTransform>() : nullptr;
}

// Recurses upwards until a parent has no RectTransform. With a parent 400 wide, anchors 0 to 1 and
// sizeDelta -20, the width is 380, and a pivot of 0.5 puts x at -190.
Rect RectTransform::rect() const {
    const RectTransform* parent = parentRectTransform();
    const Vec2 parentSize = parent ? parent->rect().size() : Vec2(0.0f);
    const Vec2 size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::anchorReference() const {
    const RectTransform* parent = parentRectTransform();
    if (!parent)
        return Vec2(0.0f);
    const Rect p = parent->rect();
    return p.min() + glm::mix(anchorMin_, anchorMax_, pivot_) * p.size();
}

void RectTransform::writeNode(const Vec2& local) const {
    const Vec3& now = node().localPosition();
    node().setLocalPosition(Vec3(local, now.z));
    // Read back from the node, so that sync() compares like with like and doesn't take this write
    // for an outside move.
    written_ = Vec2(node().localPosition());
}

void RectTransform::sync() const {
    const Vec2 reference = anchorReference();
    const Vec2 local(node().localPosition());
    if (!synced_ || local != written_) {
        // First look, or the node was moved: the node is right.
        anchored_ = local - reference;
        written_ = local;
        synced_ = true;
    } else if (reference != reference_) {
        writeNode(reference + anchored_);
    }
    reference_ = reference;
}

Vec2 RectTransform::anchoredPosition() const {
    sync();
    return anchored_;
}

void RectTransform::setAnchoredPosition(const Vec2& position) {
    sync();
    anchored_ = position;
    writeNode(reference_ + anchored_);
}

void RectTransform::setAnchoredPositionX(float x) {
    setAnchoredPosition({x, anchoredPosition().y});
}

void RectTransform::setAnchoredPositionY(float y) {
    setAnchoredPosition({anchoredPosition().x, y});
}

void RectTransform::setAnchorMin(const Vec2& anchor) {
    setAnchors(anchor, anchorMax_);
}

void RectTransform::setAnchorMax(const Vec2& anchor) {
    setAnchors(anchorMin_, anchor);
}

void RectTransform::setAnchors(const Vec2& min, const Vec2& max) {
    sync();
    anchorMin_ = min;
    anchorMax_ = max;
    // The first sync() took in outside moves under the old anchors; this one sees the new
    // reference and moves the node. In a parent 200 wide with both pivots at 0.5, anchors going
    // from 0.5 to 1 shift the reference from 0 to 100, so an offset of 10 moves the node from 10
    // to 110.
    sync();
    layoutChildren();
}

void RectTransform::setPivot(const Vec2& pivot) {
    sync();
    pivot_ = pivot;
    sync();
    layoutChildren();
}

void RectTransform::setSizeDelta(const Vec2& sizeDelta) {
    sync();
    sizeDelta_ = sizeDelta;
    // No second sync() is needed: the reference depends on the parent, the anchors and the pivot,
    // not on this size.
    layoutChildren();
}

void RectTransform::setSize(const Vec2& size) {
    const RectTransform* parent = parentRectTransform();
    const Vec2 parentSize = parent ? parent->rect().size() : Vec2(0.0f);
    setSizeDelta(size - parentSize * (anchorMax_ - anchorMin_));
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
    sync();
    const Rect r = rect();
    const Vec2 lo = r.min();
    const Vec2 hi = r.max();
    return {node().transformPoint({lo.x, lo.y, 0.0f}), node().transformPoint({lo.x, hi.y, 0.0f}),
            node().transformPoint({hi.x, hi.y, 0.0f}), node().transformPoint({hi.x, lo.y, 0.0f})};
}

bool RectTransform::containsScreenPoint(const Vec2& screen) const {
    sync();
    // Through the node's plane at its own depth, so rotation and scale are honoured.
    const Vec3 local = node().inverseTransformPoint(Vec3(screen, node().position().z));
    return rect().contains(Vec2(local));
}

// A child without a RectTransform ends the descent: rectangles below it count their parent as
// zero, so a change up here doesn't affect their layout.
void RectTransform::layoutChildren() {
    for (Node* child : node().children()) {
        if (RectTransform* rt = child->sceneObject().getComponent<RectTransform>()) {
            rt->sync();
            rt->layoutChildren();
        }
    }
}

}  // namespace engine
