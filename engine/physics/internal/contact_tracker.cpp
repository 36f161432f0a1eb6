#include "engine/physics/internal/contact_tracker.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_scene.h"

namespace engine {

namespace {

/// Solid colliders count as touching while their surfaces are closer than this (metres); a
/// resting body hovers within it. Triggers need a real overlap.
constexpr float kTouchSlop = 0.01f;

bool touches(const btPersistentManifold& m, float limit) {
    for (int j = 0; j < m.getNumContacts(); ++j)
        if (m.getContactPoint(j).getDistance() <= limit)
            return true;
    return false;
}

/// The components of `object` whose class handles the `hook` bit, in their order.
void addReceivers(SceneObject& object, unsigned hook, std::vector<Component*>& out) {
    for (const auto& c : object.components())
        if (c->contactHookMask() & hook)
            out.push_back(c.get());
}

}  // namespace

void ContactTracker::clear() {
    raw_.clear();
    order_.clear();
    current_.clear();
    previous_.clear();
    points_.clear();
    previousPoints_.clear();
    receivers_.clear();
    found_.clear();
}

void ContactTracker::gather(PhysicsScene& scene) {
    raw_.clear();
    btDispatcher& dispatcher = *scene.world().getDispatcher();
    const LayerTable& layers = scene.layers();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0)
            continue;
        // Every point of one manifold comes from the same pair of compound children.
        const btManifoldPoint& first = m->getContactPoint(0);
        ColliderSlot* s0 = scene.colliderAt(m->getBody0(), first.m_index0);
        ColliderSlot* s1 = scene.colliderAt(m->getBody1(), first.m_index1);
        if (!s0 || !s1 || s0 == s1)
            continue;
        if (s0->isTriggerNow && s1->isTriggerNow)
            continue;
        if (s0->collider->isDestroying() || s1->collider->isDestroying())
            continue;
        // The broadphase filters whole compounds; a body whose colliders sit on different
        // layers is checked per collider here.
        if (!layers.collides(s0->layer, s1->layer))
            continue;
        const bool trigger = s0->isTriggerNow || s1->isTriggerNow;
        if (!touches(*m, trigger ? 0.0f : kTouchSlop))
            continue;
        const bool swapped = s0->serial > s1->serial;
        raw_.push_back(Raw{swapped ? s1->serial : s0->serial, swapped ? s0->serial : s1->serial, m,
                           swapped ? s1 : s0, swapped ? s0 : s1, swapped});
    }
    // Manifolds of one pair stay in Bullet's order: raw_ is in that order, so its index breaks
    // ties. The order depends on the keys' sequence alone, and Bullet keeps its manifolds in
    // place from step to step: when the sequence repeats, so does last step's order.
    bool repeats = raw_.size() == order_.size();
    for (std::size_t k = 0; repeats && k < raw_.size(); ++k) {
        const SortKey& key = order_[k];
        const Raw& was = raw_[key.index];
        repeats = was.keyA == key.keyA && was.keyB == key.keyB;
    }
    if (!repeats) {
        order_.clear();
        for (std::size_t k = 0; k < raw_.size(); ++k)
            order_.push_back(SortKey{raw_[k].keyA, raw_[k].keyB, static_cast<std::uint32_t>(k)});
        std::sort(order_.begin(), order_.end(), [](const SortKey& x, const SortKey& y) {
            return std::tie(x.keyA, x.keyB, x.index) < std::tie(y.keyA, y.keyB, y.index);
        });
    }

    current_.clear();
    points_.clear();
    std::size_t old = 0;  // into previous_, which is in the same order
    for (std::size_t i = 0; i < order_.size();) {
        const Raw& r = raw_[order_[i].index];
        Pair& pair = current_.emplace_back();
        pair.keyA = r.keyA;
        pair.keyB = r.keyB;
        pair.trigger = r.slotA->isTriggerNow || r.slotB->isTriggerNow;
        const auto before = [&](const Pair& p) {
            return std::tie(p.keyA, p.keyB) < std::tie(pair.keyA, pair.keyB);
        };
        while (old < previous_.size() && before(previous_[old]))
            ++old;
        // A pair that stays hands its handles on; one that turned trigger (or back) still
        // needs its own for the Exit it gets.
        Pair* last = nullptr;
        if (old < previous_.size() && previous_[old].keyA == pair.keyA &&
            previous_[old].keyB == pair.keyB && previous_[old].trigger == pair.trigger)
            last = &previous_[old];
        takeSide(pair.a, last ? &last->a : nullptr, *r.slotA);
        takeSide(pair.b, last ? &last->b : nullptr, *r.slotB);
        pair.a.velocity = scene.velocityOf(*r.slotA);
        pair.b.velocity = scene.velocityOf(*r.slotB);
        pair.firstPoint = static_cast<std::uint32_t>(points_.size());
        // Several manifolds of one pair (speculative ones, say) merge into one event.
        for (; i < order_.size() && order_[i].keyA == pair.keyA && order_[i].keyB == pair.keyB; ++i)
            if (!pair.trigger)
                addPoints(raw_[order_[i].index], pair);
        pair.pointCount = static_cast<std::uint32_t>(points_.size()) - pair.firstPoint;
    }
    raw_.clear();
}

void ContactTracker::takeSide(Side& side, Side* last, const ColliderSlot& slot) {
    // Serials name one collider for good, so last step's handle of this side is to the same one.
    if (last)
        side.collider = std::move(last->collider);
    else
        side.collider = slot.collider;
    Rigidbody* body = slot.body ? slot.body->rigidbody : nullptr;
    if (last && last->body.get() == body)
        side.body = std::move(last->body);
    else
        side.body = body;
}

void ContactTracker::addPoints(const Raw& raw, Pair& pair) {
    const btPersistentManifold& m = *raw.manifold;
    for (int j = 0; j < m.getNumContacts(); ++j) {
        const btManifoldPoint& p = m.getContactPoint(j);
        if (p.getDistance() > kTouchSlop)
            continue;
        // Bullet's normal points from body 1 towards body 0; side A is body 0 unless swapped.
        Vec3 normal = toVec3(p.m_normalWorldOnB);
        if (raw.swapped)
            normal = -normal;
        ContactPoint c;
        c.point = toVec3((p.m_positionWorldOnA + p.m_positionWorldOnB) * 0.5f);
        c.normal = normal;
        c.separation = p.getDistance();
        points_.push_back(c);
        pair.impulseOnA += normal * p.getAppliedImpulse();
    }
}

void ContactTracker::dispatch() {
    auto less = [](const Pair& x, const Pair& y) {
        return std::tie(x.keyA, x.keyB) < std::tie(y.keyA, y.keyB);
    };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < current_.size() || j < previous_.size()) {
        if (j == previous_.size() || (i < current_.size() && less(current_[i], previous_[j]))) {
            deliver(Event::Enter, current_[i], points_);
            ++i;
        } else if (i == current_.size() || less(previous_[j], current_[i])) {
            deliver(Event::Exit, previous_[j], previousPoints_);
            ++j;
        } else if (current_[i].trigger != previous_[j].trigger) {
            // A collider turned trigger (or back): the old kind of contact ends, the new begins.
            deliver(Event::Exit, previous_[j], previousPoints_);
            deliver(Event::Enter, current_[i], points_);
            ++i;
            ++j;
        } else {
            current_[i].a.reached = previous_[j].a.reached;
            current_[i].b.reached = previous_[j].b.reached;
            deliver(Event::Stay, current_[i], points_);
            ++i;
            ++j;
        }
    }
    std::swap(previous_, current_);
    std::swap(previousPoints_, points_);
    current_.clear();
    points_.clear();
}

void ContactTracker::deliver(Event event, Pair& pair, const std::vector<ContactPoint>& points) {
    // Both sides' liveness holds until game code runs: side B asks again only after side A's
    // handlers were called.
    bool live = isLive(event, pair.a) && isLive(event, pair.b);
    const bool ran = live && deliverSide(event, pair, pair.a, pair.b, false, points);
    if (ran)
        live = isLive(event, pair.a) && isLive(event, pair.b);
    if (live)
        deliverSide(event, pair, pair.b, pair.a, true, points);
}

bool ContactTracker::isLive(Event event, const Side& side) {
    // A side is gone once its collider is destroyed or dying; for Enter and Stay also once it
    // left the world (disabled, deactivated) earlier in this dispatch.
    const Collider* c = side.collider.get();
    return c && !c->isDestroying() && (event == Event::Exit || c->inWorld());
}

bool ContactTracker::deliverSide(Event event, const Pair& pair, Side& self, Side& other, bool flip,
                                 const std::vector<ContactPoint>& points) {
    if (event == Event::Exit && !self.reached)
        return false;
    if (event != Event::Exit)
        self.reached = true;

    // Most colliders have nobody listening for this event: no receivers, no points to copy.
    const unsigned hook = hookOf(event, pair.trigger);
    SceneObject& own = self.collider->sceneObject();
    SceneObject* bodyObject = nullptr;
    if (Rigidbody* body = self.body.get(); body && &body->sceneObject() != &own)
        bodyObject = &body->sceneObject();
    const bool ownHears = (own.contactHookMask() & hook) != 0;
    const bool bodyHears = bodyObject && (bodyObject->contactHookMask() & hook) != 0;
    if (!ownHears && !bodyHears)
        return false;
    // Usually one component hears: found in one pass, listed only when there are more.
    Component* lone = nullptr;
    bool several = false;
    const auto scan = [&](SceneObject& object) {
        for (const auto& c : object.components()) {
            if (!(c->contactHookMask() & hook))
                continue;
            if (lone)
                several = true;
            else
                lone = c.get();
        }
    };
    if (ownHears)
        scan(own);
    if (bodyHears)
        scan(*bodyObject);
    if (!lone)
        return false;

    if (!pair.trigger) {
        collision_.contacts.clear();
        if (event != Event::Exit) {
            const auto first = points.begin() + pair.firstPoint;
            collision_.contacts.assign(first, first + pair.pointCount);
            if (flip)
                for (ContactPoint& c : collision_.contacts)
                    c.normal = -c.normal;
            collision_.impulse = flip ? -pair.impulseOnA : pair.impulseOnA;
        } else {
            collision_.impulse = Vec3(0, 0, 0);
        }
        collision_.relativeVelocity = other.velocity - self.velocity;
    }

    // No game code ran since the receivers were found: a lone one is called as it is.
    if (!several) {
        Component* c = lone;
        if (c->isDestroying() || !c->sceneObject().activeInHierarchy())
            return false;
        call(event, pair.trigger, *c, *other.collider, other.body.get());
        return true;
    }
    // An index loop over a list that no handler can reach; each entry is re-checked, and the
    // sides again once a handler may have run.
    found_.clear();
    if (ownHears)
        addReceivers(own, hook, found_);
    if (bodyHears)
        addReceivers(*bodyObject, hook, found_);
    receivers_.assign(found_.begin(), found_.end());
    bool ran = false;
    for (std::size_t k = 0; k < receivers_.size(); ++k) {
        if (ran && (!isLive(event, self) || !isLive(event, other)))
            return true;
        Component* c = receivers_[k].get();
        if (!c || c->isDestroying() || !c->sceneObject().activeInHierarchy())
            continue;
        call(event, pair.trigger, *c, *other.collider, other.body.get());
        ran = true;
    }
    return ran;
}

unsigned ContactTracker::hookOf(Event event, bool trigger) {
    using Hook = ContactHook;
    switch (event) {
        case Event::Enter:
            return contactHookBit(trigger ? Hook::TriggerEnter : Hook::CollisionEnter);
        case Event::Stay:
            return contactHookBit(trigger ? Hook::TriggerStay : Hook::CollisionStay);
        case Event::Exit:
            return contactHookBit(trigger ? Hook::TriggerExit : Hook::CollisionExit);
    }
    return kAllContactHooks;
}

void ContactTracker::call(Event event, bool trigger, Component& component, Collider& other,
                          Rigidbody* otherBody) {
    if (trigger) {
        switch (event) {
            case Event::Enter:
                component.onTriggerEnter(other);
                break;
            case Event::Stay:
                component.onTriggerStay(other);
                break;
            case Event::Exit:
                component.onTriggerExit(other);
                break;
        }
        return;
    }
    collision_.collider = &other;
    collision_.rigidbody = otherBody;
    switch (event) {
        case Event::Enter:
            component.onCollisionEnter(collision_);
            break;
        case Event::Stay:
            component.onCollisionStay(collision_);
            break;
        case Event::Exit:
            component.onCollisionExit(collision_);
            break;
    }
}

}  // namespace engine
