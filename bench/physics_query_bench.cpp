// A ray cast right after one collider moved, in a world of N static boxes and a few kinematic
// carts (a level's shape: much that stands still, a little that moves), through the engine and
// by plain Bullet on the same boxes, in the same program.
//
// BM_EngineRay times the engine alone (move one box, cast one ray), BM_BulletRay plain Bullet
// doing the same (set the box's pose, update its bounds, ray test); BM_EngineVersusBulletRay
// interleaves samples of both and reports the median of each (thread CPU time) and their
// ratio, which stays flat as N grows when a query brings only what moved up to date.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace {

using namespace engine;

constexpr int kCarts = 20;
constexpr int kRowLength = 50;  // boxes per row of the grid

Vec3 boxPosition(int i) {
    return Vec3(2.0f * static_cast<float>(i % kRowLength), 0,
                2.0f * static_cast<float>(i / kRowLength));
}

/// Where the i-th query puts the box it moves: lifted a little and back, every other query.
Vec3 movedPosition(int box, int query) {
    return boxPosition(box) + Vec3(0, (query & 1) ? 0.25f : 0.0f, 0);
}

class EngineWorld {
  public:
    explicit EngineWorld(int boxes) : world_(PhysicsWorld::of(engine_)) {
        Scene& scene = engine_.scene();
        for (int i = 0; i < boxes; ++i) {
            SceneObject& o = scene.createObject("box");
            o.node().setPosition(boxPosition(i));
            o.addComponent<BoxCollider>();
            boxes_.push_back(&o.node());
        }
        for (int i = 0; i < kCarts; ++i) {
            SceneObject& cart = scene.createObject("cart");
            cart.node().setPosition(Vec3(3.0f * static_cast<float>(i), 5, -10));
            cart.addComponent<Rigidbody>().setIsKinematic(true);
            SceneObject& wheel = scene.createObject("wheel", &cart.node());
            wheel.node().setLocalPosition(Vec3(0, -0.5f, 0));
            wheel.addComponent<BoxCollider>();
        }
        engine_.tick(Time::kFixedDeltaTime);
    }

    bool query(int n) {
        const int box = n % static_cast<int>(boxes_.size());
        boxes_[static_cast<std::size_t>(box)]->setPosition(movedPosition(box, n));
        return world_.raycast(Vec3(-5, 0, 0), Vec3(1, 0, 0), 8.0f).has_value();
    }

  private:
    Engine engine_;
    PhysicsWorld& world_;
    std::vector<Node*> boxes_;
};

class BulletWorld {
  public:
    explicit BulletWorld(int boxes)
        : dispatcher_(&configuration_),
          world_(&dispatcher_, &broadphase_, &configuration_),
          shape_(btVector3(0.5f, 0.5f, 0.5f)) {
        world_.setForceUpdateAllAabbs(false);
        objects_.reserve(static_cast<std::size_t>(boxes + kCarts));
        for (int i = 0; i < boxes + kCarts; ++i) {
            const Vec3 p =
                i < boxes ? boxPosition(i) : Vec3(3.0f * static_cast<float>(i - boxes), 4.5f, -10);
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&shape_);
            o->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            world_.addCollisionObject(o.get());
            objects_.push_back(std::move(o));
        }
        boxes_ = boxes;
    }
    ~BulletWorld() {
        for (auto& o : objects_)
            world_.removeCollisionObject(o.get());
    }

    bool query(int n) {
        const int box = n % boxes_;
        const Vec3 p = movedPosition(box, n);
        btCollisionObject& o = *objects_[static_cast<std::size_t>(box)];
        o.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        world_.updateSingleAabb(&o);
        const btVector3 from(-5, 0, 0);
        const btVector3 to(3, 0, 0);
        btCollisionWorld::ClosestRayResultCallback hit(from, to);
        world_.rayTest(from, to, hit);
        return hit.hasHit();
    }

  private:
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_;
    btBoxShape shape_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    int boxes_ = 0;
};

void BM_EngineRay(benchmark::State& state) {
    EngineWorld world(static_cast<int>(state.range(0)));
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(world.query(n++));
}
BENCHMARK(BM_EngineRay)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

void BM_BulletRay(benchmark::State& state) {
    BulletWorld world(static_cast<int>(state.range(0)));
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(world.query(n++));
}
BENCHMARK(BM_BulletRay)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/// Mean seconds per query over one batch.
template <class World>
double batch(World& world, int& n) {
    constexpr int kQueries = 200;
    const double start = threadSeconds();
    for (int i = 0; i < kQueries; ++i)
        benchmark::DoNotOptimize(world.query(n++));
    return (threadSeconds() - start) / kQueries;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_EngineVersusBulletRay(benchmark::State& state) {
    const int boxes = static_cast<int>(state.range(0));
    EngineWorld engineWorld(boxes);
    BulletWorld bulletWorld(boxes);
    for (auto _ : state) {
        std::vector<double> engineTimes;
        std::vector<double> bulletTimes;
        int engineN = 0;
        int bulletN = 0;
        for (int round = 0; round < 31; ++round) {
            engineTimes.push_back(batch(engineWorld, engineN));
            bulletTimes.push_back(batch(bulletWorld, bulletN));
        }
        const double e = median(engineTimes);
        const double b = median(bulletTimes);
        state.counters["engine_us"] = e * 1e6;
        state.counters["bullet_us"] = b * 1e6;
        state.counters["ratio"] = e / b;
    }
}
BENCHMARK(BM_EngineVersusBulletRay)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
