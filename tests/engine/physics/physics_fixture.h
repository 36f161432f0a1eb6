/*
 * Gives physics tests an engine they step by hand, short builders for boxes and bodies, and a
 * component that writes contact events as strings. A test builds objects, attaches logs with
 * logOn(), advances with step() and collects the events with take(). The logs write into one
 * vector held by the fixture, so events from several objects land in a single list in the order
 * they were delivered. The vector printer and matcher make failed vector checks readable and
 * tolerant of rounding.
 */
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace glm {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in glm's own namespace;
// elsewhere it would not be picked up for these vectors.
template <length_t L, class T, qualifier Q>
void PrintTo(const vec<L, T, Q>& v, std::ostream* os) {
    *os << "(";
    for (length_t i = 0; i < L; ++i)
        *os << (i ? ", " : "") << v[i];
    *os << ")";
}
}  // namespace glm

namespace engine::testing {

/// Every component within `tolerance` of the expected vector.
MATCHER_P2(Near3, expected, tolerance, "") {
    // Copying into a Vec3 fixes the type, so the subtraction below works per component whatever
    // expression the caller passed.
    const Vec3 e = expected;
    for (int i = 0; i < 3; ++i)
        if (std::abs(arg[i] - e[i]) > tolerance)
            return false;
    // The limit applies per axis and a difference equal to it still passes. With 0.001 on three
    // axes the total offset can reach about 0.0017.
    return true;
}

/// Logs every contact event as "<label>:<Event>:<other object's name>", and runs an optional
/// action inside chosen events (to destroy, deactivate or add things mid-dispatch).
class ContactLog : public Component {
  public:
    // Keeps a reference to the caller's vector, which must therefore outlive the component.
    ContactLog(std::vector<std::string>& log, std::string label)
        : log_(log), label_(std::move(label)) {}

    // Trigger and collision events share these: onEnter runs for both TriggerEnter and
    // CollisionEnter. An empty one means just log.
    std::function<void(Collider&)> onEnter, onStay, onExit;
    std::vector<Collision> collisions;  // copies of every collision event received

    void onTriggerEnter(Collider& other) override { record("TriggerEnter", other, onEnter); }
    void onTriggerStay(Collider& other) override { record("TriggerStay", other, onStay); }
    void onTriggerExit(Collider& other) override { record("TriggerExit", other, onExit); }
    void onCollisionEnter(const Collision& c) override { collision("CollisionEnter", c, onEnter); }
    void onCollisionStay(const Collision& c) override { collision("CollisionStay", c, onStay); }
    void onCollisionExit(const Collision& c) override { collision("CollisionExit", c, onExit); }

  private:
    // Logs before acting, because the action may destroy the other object, whose name is read
    // here, or this component itself.
    void record(const char* event, Collider& other, const std::function<void(Collider&)>& act) {
        log_.push_back(label_ + ":" + event + ":" + other.sceneObject().name());
        // Runs a copy, so the callable survives even if the action destroys this component or
        // assigns a new action to the member it came from.
        if (auto run = act)
            run(other);
    }
    void collision(const char* event, const Collision& c,
                   const std::function<void(Collider&)>& act) {
        // Stored before record() for the same reason: once the action has run, this component may
        // no longer exist.
        collisions.push_back(c);
        record(event, *c.collider, act);
    }

    std::vector<std::string>& log_;
    std::string label_;
};

/// An engine with its physics world, a contact log and builders for small scenes.
class PhysicsTest : public ::testing::Test {
  protected:
    std::vector<std::string> log;  // outlives the engine
    Engine engine;
    // A reference into the engine, so it has to be declared after it; the same goes for world.
    Scene& scene = engine.scene();
    PhysicsWorld& world = PhysicsWorld::of(engine);

    /// One frame of exactly one physics step.
    void step(int steps = 1) {
        for (int i = 0; i < steps; ++i)
            engine.tick(Time::kFixedDeltaTime);
    }
    // Hands over the events and leaves the vector empty, so the next check sees just what came
    // since. The vector object stays the same, which keeps the references in the ContactLogs
    // valid.
    std::vector<std::string> take() { return std::exchange(log, {}); }

    // The position is set after parenting and is in world space: a child placed at y 4 under a
    // parent at y 5 sits at y 4, not 9.
    SceneObject& object(const std::string& name, const Vec3& position, Node* parent = nullptr) {
        SceneObject& o = scene.createObject(name, parent);
        o.node().setPosition(position);
        return o;
    }
    BoxCollider& box(SceneObject& o, const Vec3& size = Vec3(1), bool trigger = false) {
        auto& c = o.addComponent<BoxCollider>();
        c.setSize(size);
        c.setIsTrigger(trigger);
        return c;
    }
    SceneObject& staticBox(const std::string& name, const Vec3& position,
                           const Vec3& size = Vec3(1), bool trigger = false) {
        SceneObject& o = object(name, position);
        box(o, size, trigger);
        return o;
    }
    /// A box with a body; gravity off unless asked, so tests place things exactly.
    SceneObject& bodyBox(const std::string& name, const Vec3& position, bool kinematic,
                         const Vec3& size = Vec3(1), bool trigger = false, bool gravity = false) {
        SceneObject& o = object(name, position);
        box(o, size, trigger);
        auto& rb = o.addComponent<Rigidbody>();
        rb.setIsKinematic(kinematic);
        rb.setUseGravity(gravity);
        return o;
    }
    // The label may differ from the object's name, which helps when one object carries several
    // logs.
    ContactLog& logOn(SceneObject& o, const std::string& label) {
        return o.addComponent<ContactLog>(log, label);
    }
    ContactLog& logOn(SceneObject& o) { return logOn(o, o.name()); }
};

}  // namespace engine::testing
