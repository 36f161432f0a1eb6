#pragma once

// Private to engine/physics: touching pairs found after each step, diffed against the last
// step's and delivered as Enter / Stay / Exit.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

class btPersistentManifold;

namespace engine {

class Component;
class PhysicsScene;
class SceneObject;
struct ColliderSlot;

class ContactTracker {
  public:
    /// Collects this step's touching pairs from Bullet's manifolds. Runs no game code.
    void gather(PhysicsScene& scene);
    /// Delivers the events of the last gather; handlers may change anything.
    void dispatch();
    /// Forgets every pair (the world is going away).
    void clear();

  private:
    enum class Event { Enter, Stay, Exit };

    struct Side {
        Ref<Collider> collider;
        Ref<Rigidbody> body;
        Vec3 velocity{0, 0, 0};
        bool reached = false;  // got Enter or Stay for this pair
    };
    struct Pair {
        std::uint64_t keyA = 0;  // serials, keyA < keyB
        std::uint64_t keyB = 0;
        Side a, b;
        bool trigger = false;
        std::uint32_t firstPoint = 0;
        std::uint32_t pointCount = 0;
        Vec3 impulseOnA{0, 0, 0};
    };
    struct Raw {
        std::uint64_t keyA, keyB;
        const btPersistentManifold* manifold;
        ColliderSlot* slotA;
        ColliderSlot* slotB;
        bool swapped;  // manifold body 0 is side B
    };
    struct SortKey {
        std::uint64_t keyA, keyB;
        std::uint32_t index;  // into raw_
    };

    /// Fills one side's handles, moved from last step's pair when there is one (`last`).
    static void takeSide(Side& side, Side* last, const ColliderSlot& slot);
    void addPoints(const Raw& raw, Pair& pair);
    void deliver(Event event, Pair& pair, const std::vector<ContactPoint>& points);
    /// True when a handler was called (game code ran).
    bool deliverSide(Event event, const Pair& pair, Side& self, Side& other, bool flip,
                     const std::vector<ContactPoint>& points);
    static bool isLive(Event event, const Side& side);
    void call(Event event, bool trigger, Component& component, Collider& other,
              Rigidbody* otherBody);
    /// The ContactHook bit of the hook that `event` calls.
    static unsigned hookOf(Event event, bool trigger);

    std::vector<Raw> raw_;
    std::vector<SortKey> order_;
    std::vector<Pair> current_;
    std::vector<Pair> previous_;
    std::vector<ContactPoint> points_;
    std::vector<ContactPoint> previousPoints_;
    std::vector<Component*> found_;  // this side's receivers, before any of them runs
    std::vector<Ref<Component>> receivers_;
    Collision collision_;
};

}  // namespace engine
