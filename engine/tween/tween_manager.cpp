/*
 * Creates tweens, keeps them in one shared list and moves them each frame. The factories differ
 * mainly in the getter and setter they bind; nearly all of them end in add, which puts the tween
 * in the list and returns a handle. A tween later placed in a sequence is skipped here, since its
 * parent drives it. Killed, finished and nested tweens stay listed until compact runs, which must
 * not happen while a pass over the list is under way.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/tween/path_tween.h"
#include "engine/tween/sequence.h"
#include "engine/tween/value_tween.h"

namespace engine {

TweenManager::~TweenManager() = default;

// Creates the manager on first use, so an engine that never asks for one has none.
TweenManager& TweenManager::of(Engine& engine) {
    if (TweenManager* existing = find(engine))
        return *existing;
    return engine.addSystem(std::make_unique<TweenManager>());
}

// The list and the handle share ownership, so a tween goes on playing when the caller discards the
// handle.
TweenHandle TweenManager::add(std::shared_ptr<Tween> tween) {
    tweens_.push_back(tween);
    return TweenHandle(std::move(tween));
}

template <class T>
TweenHandle TweenManager::make(Ref<Object> target, std::function<T()> getter,
                               std::function<void(const T&)> setter, const T& end, float duration) {
    return add(std::make_shared<ValueTween<T>>(std::move(target), std::move(getter),
                                               std::move(setter), end, duration));
}

// type_identity_t keeps the getter and setter out of template deduction: T comes from `end` alone,
// and lambdas can then convert to std::function.
template <TweenableValue T>
TweenHandle TweenManager::to(Ref<Object> target, std::type_identity_t<std::function<T()>> getter,
                             std::type_identity_t<std::function<void(const T&)>> setter,
                             const T& end, float duration) {
    return make<T>(std::move(target), std::move(getter), std::move(setter), end, duration);
}

// The body of `to` lives in this source file, so other translation units link against these
// instantiations. A further value type needs its own line here.
template TweenHandle TweenManager::to<float>(Ref<Object>, std::function<float()>,
                                             std::function<void(const float&)>, const float&,
                                             float);
template TweenHandle TweenManager::to<Vec2>(Ref<Object>, std::function<Vec2()>,
                                            std::function<void(const Vec2&)>, const Vec2&, float);
template TweenHandle TweenManager::to<Vec3>(Ref<Object>, std::function<Vec3()>,
                                            std::function<void(const Vec3&)>, const Vec3&, float);
template TweenHandle TweenManager::to<Vec4>(Ref<Object>, std::function<Vec4()>,
                                            std::function<void(const Vec4&)>, const Vec4&, float);

namespace {

/// Getter and setter of one axis of a node's position; the setter keeps the other two axes as
/// they are at the moment of writing.
template <bool World>
std::function<float()> axisGetter(Node* n, int axis) {
    return [n, axis] { return (World ? n->position() : n->localPosition())[axis]; };
}

template <bool World>
std::function<void(const float&)> axisSetter(Node* n, int axis) {
    return [n, axis](const float& v) {
        // The position is read afresh on each write, so moveX and moveY can run on one node
        // together without undoing each other.
        Vec3 p = World ? n->position() : n->localPosition();
        p[axis] = v;
        if (World)
            n->setPosition(p);
        else
            n->setLocalPosition(p);
    };
}

}  // namespace

TweenHandle TweenManager::move(Node& node, const Vec3& end, float duration) {
    // The closures hold a plain pointer and do not check it. They rely on the node also being
    // passed as the target, which Tween tests before it renders.
    Node* n = &node;
    return make<Vec3>(
        node, [n] { return n->position(); }, [n](const Vec3& v) { n->setPosition(v); }, end,
        duration);
}

TweenHandle TweenManager::moveX(Node& node, float end, float duration) {
    return make<float>(node, axisGetter<true>(&node, 0), axisSetter<true>(&node, 0), end, duration);
}

TweenHandle TweenManager::moveY(Node& node, float end, float duration) {
    return make<float>(node, axisGetter<true>(&node, 1), axisSetter<true>(&node, 1), end, duration);
}

TweenHandle TweenManager::moveZ(Node& node, float end, float duration) {
    return make<float>(node, axisGetter<true>(&node, 2), axisSetter<true>(&node, 2), end, duration);
}

TweenHandle TweenManager::localMove(Node& node, const Vec3& end, float duration) {
    Node* n = &node;
    return make<Vec3>(
        node, [n] { return n->localPosition(); }, [n](const Vec3& v) { n->setLocalPosition(v); },
        end, duration);
}

TweenHandle TweenManager::localMoveX(Node& node, float end, float duration) {
    return make<float>(node, axisGetter<false>(&node, 0), axisSetter<false>(&node, 0), end,
                       duration);
}

TweenHandle TweenManager::localMoveY(Node& node, float end, float duration) {
    return make<float>(node, axisGetter<false>(&node, 1), axisSetter<false>(&node, 1), end,
                       duration);
}

TweenHandle TweenManager::localMoveZ(Node& node, float end, float duration) {
    return make<float>(node, axisGetter<false>(&node, 2), axisSetter<false>(&node, 2), end,
                       duration);
}

// The end is an orientation, not an amount of turning: 370 degrees about one axis ends the same
// way as 10. Use localRotateAdd when whole turns matter.
TweenHandle TweenManager::localRotate(Node& node, const Vec3& eulerDegrees, float duration) {
    Node* n = &node;
    return add(std::make_shared<ValueTween<Quat>>(
        Ref<Object>(node), [n] { return n->localRotation(); },
        [n](const Quat& q) { n->setLocalRotation(q); }, eulerToQuat(eulerDegrees), duration));
}

TweenHandle TweenManager::localRotateAdd(Node& node, float degrees, const Vec3& axis,
                                         float duration) {
    // The tweened value is the angle turned so far; the rotation it is added to is the one the
    // node has when the getter runs (once, when the tween takes its start value).
    Node* n = &node;
    // Shared because getter and setter are separate closures: the rotation stored by one must be
    // seen by the other.
    auto base = std::make_shared<Quat>(node.localRotation());
    return make<float>(
        node,
        [n, base] {
            *base = n->localRotation();
            return 0.0f;
        },
        [n, base, axis](const float& angle) {
            // Composed with the stored base, not the current rotation, so writes do not pile up:
            // angles 10 then 20 leave the node 20 from its base, not 30. The operand order
            // matters, as quaternion products do not commute.
            n->setLocalRotation(*base * angleAxis(angle, axis));
        },
        degrees, duration);
}

// As above, but the tweened value is three Euler angles, turned into a quaternion at each write
// and applied to the same stored base.
TweenHandle TweenManager::localRotateAdd(Node& node, const Vec3& eulerDegrees, float duration) {
    Node* n = &node;
    auto base = std::make_shared<Quat>(node.localRotation());
    return make<Vec3>(
        node,
        [n, base] {
            *base = n->localRotation();
            return Vec3(0.0f);
        },
        [n, base](const Vec3& angles) { n->setLocalRotation(*base * eulerToQuat(angles)); },
        eulerDegrees, duration);
}

TweenHandle TweenManager::scale(Node& node, const Vec3& end, float duration) {
    Node* n = &node;
    return make<Vec3>(
        node, [n] { return n->localScale(); }, [n](const Vec3& v) { n->setLocalScale(v); }, end,
        duration);
}

TweenHandle TweenManager::scale(Node& node, float end, float duration) {
    return scale(node, Vec3(end), duration);
}

TweenHandle TweenManager::movePath(Node& node, std::vector<Vec3> points, float duration,
                                   int samplesPerSegment) {
    return add(std::make_shared<PathTween>(node, std::move(points), duration, samplesPerSegment));
}

TweenHandle TweenManager::color(Ref<Object> target, std::function<Color()> getter,
                                std::function<void(const Color&)> setter, const Color& end,
                                float duration) {
    // The colour is tweened as a Vec4, so its w component is written too; alpha below changes w
    // alone.
    return make<Vec4>(std::move(target), std::move(getter), std::move(setter), end, duration);
}

TweenHandle TweenManager::alpha(Ref<Object> target, std::function<Color()> getter,
                                std::function<void(const Color&)> setter, float end,
                                float duration) {
    auto get = [getter] { return getter().w; };
    // Reads the colour again at each write, so changes made to the other three components during
    // the fade are kept.
    auto set = [getter, setter](const float& a) {
        Color c = getter();
        c.w = a;
        setter(c);
    };
    return make<float>(std::move(target), std::move(get), std::move(set), end, duration);
}

SequenceHandle TweenManager::sequence(Ref<Object> owner) {
    auto s = std::make_shared<Sequence>(std::move(owner));
    // Listed as a copy before the pointer is moved into the handle. The sequence is empty at this
    // point and must get its steps through the handle.
    tweens_.push_back(s);
    return SequenceHandle(std::move(s));
}

// Returns how many tweens were killed; an empty target gives 0.
int TweenManager::killTweensOf(Ref<Object> target) {
    Object* object = target.get();
    if (!object)
        return 0;
    std::vector<const Object*> targets{object};
    // A scene object's tweens may be bound to its node or to one of its components, so these count
    // as targets too. Passing just a node or a component does not widen the search to its scene
    // object.
    if (const auto* so = dynamic_cast<const SceneObject*>(object)) {
        targets.push_back(&so->node());
        for (const auto& c : so->components())
            targets.push_back(c.get());
    }
    int killed = 0;
    // Indexed: killing runs no game code, but stay safe against a list that grows.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        Tween& t = *tweens_[i];
        // Steps are left to their sequence's own killTargets; visiting them here as well could
        // bypass it.
        if (!t.isNested())
            killed += t.killTargets(targets);
    }
    return killed;
}

int TweenManager::killAll() {
    int killed = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        Tween& t = *tweens_[i];
        // kill() does nothing to a completed tween, so without this test such tweens would still
        // be counted. A sequence counts as one, whatever it holds.
        if (t.isNested() || !t.isActive())
            continue;
        t.kill();
        ++killed;
    }
    return killed;
}

// Paused tweens are included, because isActive ignores pausing; a sequence counts once and its
// steps do not.
int TweenManager::activeCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) {
        return !t->isNested() && t->isActive();
    }));
}

void TweenManager::advanceTweens(float dt) {
    // A counter, not a flag: if a callback calls advanceTweens again, the inner pass brings it
    // from 2 to 1 and leaves compacting to the outer one.
    ++advancing_;
    // Only the tweens that exist now: callbacks may add tweens (they wait for the next advance)
    // and kill or complete any tween; the list is compacted once everything has moved.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Points at the tween, not at the list's element, because a callback that adds a tween can
        // make the vector reallocate.
        Tween* t = tweens_[i].get();  // stays alive: nothing leaves the list during the pass
        t->advance(dt);
    }
    --advancing_;
    if (advancing_ == 0)
        compact();
}

// Kills every active tween, whatever its target. When called from a tween callback the list is
// still being walked, so removal waits for the end of that pass.
void TweenManager::onSceneUnloaded() {
    killAll();
    if (advancing_ == 0)
        compact();
}

// Only the list's share of ownership is dropped: handles can still hold a finished tween, and a
// sequence holds its steps. Erasing shifts later elements, which would make a running pass skip
// tweens or index past the end.
void TweenManager::compact() {
    std::erase_if(tweens_,
                  [](const std::shared_ptr<Tween>& t) { return t->isNested() || !t->isActive(); });
}

}  // namespace engine
