// One physics step of a small arena (50 static boxes, 20 rolling balls, 10 trigger boxes), run
// through the engine (a whole Engine::tick of one fixed step, with contact events delivered to
// components) and by plain Bullet on the same shapes, in the same program.
//
// BM_EngineStep and BM_BulletStep time each alone; BM_EngineVersusBullet interleaves samples of
// both and reports the median step of each (thread CPU time) and their ratio (engine / Bullet).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace {

using namespace engine;

constexpr float kStep = 0.02f;
constexpr int kKickEvery = 50;  // steps; keeps the balls rolling (and awake)

struct Box {
    Vec3 position;
    Vec3 size;
};

struct Arena {
    std::vector<Box> statics;   // 50
    std::vector<Box> triggers;  // 10
    std::vector<Vec3> balls;    // 20, radius 0.4
};

Arena makeArena() {
    Arena a;
    a.statics.push_back({{0, -0.5f, 0}, {24, 1, 24}});
    a.statics.push_back({{12.5f, 1, 0}, {1, 2, 24}});
    a.statics.push_back({{-12.5f, 1, 0}, {1, 2, 24}});
    a.statics.push_back({{0, 1, 12.5f}, {24, 2, 1}});
    a.statics.push_back({{0, 1, -12.5f}, {24, 2, 1}});
    for (int i = 0; a.statics.size() < 50; ++i)  // pillars on a grid
        a.statics.push_back({{-9.0f + 3.0f * static_cast<float>(i % 7), 1,
                              -9.0f + 3.0f * static_cast<float>(i / 7)},
                             {0.8f, 2, 0.8f}});
    for (int i = 0; i < 10; ++i)
        a.triggers.push_back(
            {{-7.5f + 3.0f * static_cast<float>(i % 5), 1, i < 5 ? -4.5f : 4.5f}, {2, 2, 2}});
    for (int i = 0; i < 20; ++i)
        a.balls.push_back(
            {-9.0f + 1.5f * static_cast<float>(i % 10) + 0.75f, 0.4f, i < 10 ? -1.5f : 1.5f});
    return a;
}

/// The same "random" kick for ball i at kick k, in both worlds.
Vec3 kick(int ball, int k) {
    std::uint32_t h = static_cast<std::uint32_t>(ball * 7919 + k * 104729) * 2654435761u;
    const float angle = static_cast<float>(h % 3600) * 0.1f;
    return Vec3(std::cos(glm::radians(angle)), 0, std::sin(glm::radians(angle))) * 4.0f;
}

class Tally : public Component {
  public:
    int events = 0;
    void onTriggerEnter(Collider&) override { ++events; }
    void onTriggerStay(Collider&) override { ++events; }
    void onTriggerExit(Collider&) override { ++events; }
    void onCollisionEnter(const Collision&) override { ++events; }
    void onCollisionStay(const Collision&) override { ++events; }
    void onCollisionExit(const Collision&) override { ++events; }
};

class EngineArena {
  public:
    EngineArena() {
        const Arena a = makeArena();
        PhysicsWorld::of(engine_);
        Scene& s = engine_.scene();
        for (const Box& b : a.statics) {
            auto& o = s.createObject("static");
            o.node().setPosition(b.position);
            o.addComponent<BoxCollider>().setSize(b.size);
        }
        for (const Box& b : a.triggers) {
            auto& o = s.createObject("trigger");
            o.node().setPosition(b.position);
            auto& c = o.addComponent<BoxCollider>();
            c.setSize(b.size);
            c.setIsTrigger(true);
            tallies_.push_back(&o.addComponent<Tally>());
        }
        for (const Vec3& p : a.balls) {
            auto& o = s.createObject("ball");
            o.node().setPosition(p);
            o.addComponent<SphereCollider>().setRadius(0.4f);
            bodies_.push_back(&o.addComponent<Rigidbody>());
            tallies_.push_back(&o.addComponent<Tally>());
        }
    }

    void step() {
        if (steps_ % kKickEvery == 0)
            for (std::size_t i = 0; i < bodies_.size(); ++i)
                bodies_[i]->setVelocity(kick(static_cast<int>(i), steps_ / kKickEvery));
        engine_.tick(kStep);
        ++steps_;
    }

    int events() const {
        int n = 0;
        for (const Tally* t : tallies_)
            n += t->events;
        return n;
    }

  private:
    Engine engine_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Tally*> tallies_;
    int steps_ = 0;
};

class BulletArena {
  public:
    BulletArena()
        : dispatcher_(&configuration_),
          world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        world_.setForceUpdateAllAabbs(false);
        const Arena a = makeArena();
        auto addBox = [&](const Box& b, int flags) {
            shapes_.push_back(
                std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes_.back().get());
            auto o = std::make_unique<btRigidBody>(info);
            o->setCollisionFlags(flags);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                             btVector3(b.position.x, b.position.y, b.position.z)));
            world_.addRigidBody(o.get());
            objects_.push_back(std::move(o));
        };
        for (const Box& b : a.statics)
            addBox(b, btCollisionObject::CF_STATIC_OBJECT);
        for (const Box& b : a.triggers)
            addBox(b,
                   btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        ball_ = std::make_unique<btSphereShape>(0.4f);
        for (const Vec3& p : a.balls) {
            btVector3 inertia;
            ball_->calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, ball_.get(), inertia);
            auto b = std::make_unique<btRigidBody>(info);
            b->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            b->setDamping(0, 0.05f);
            b->setSleepingThresholds(0.1f, 0.1f);
            world_.addRigidBody(b.get());
            bodies_.push_back(b.get());
            objects_.push_back(std::move(b));
        }
        poses_.resize(bodies_.size());
    }

    ~BulletArena() {
        for (auto& o : objects_)
            world_.removeRigidBody(o.get());
    }

    void step() {
        if (steps_ % kKickEvery == 0)
            for (std::size_t i = 0; i < bodies_.size(); ++i) {
                const Vec3 v = kick(static_cast<int>(i), steps_ / kKickEvery);
                bodies_[i]->setLinearVelocity(btVector3(v.x, v.y, v.z));
                bodies_[i]->activate();
            }
        world_.stepSimulation(kStep, 0, kStep);
        for (std::size_t i = 0; i < bodies_.size(); ++i)  // what a game reads back
            poses_[i] = bodies_[i]->getWorldTransform();
        ++steps_;
    }

  private:
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::unique_ptr<btSphereShape> ball_;
    std::vector<std::unique_ptr<btRigidBody>> objects_;
    std::vector<btRigidBody*> bodies_;
    std::vector<btTransform> poses_;
    int steps_ = 0;
};

constexpr int kWarmUp = 100;

void BM_EngineStep(benchmark::State& state) {
    EngineArena arena;
    for (int i = 0; i < kWarmUp; ++i)
        arena.step();
    for (auto _ : state)
        arena.step();
    state.counters["events_per_step"] =
        static_cast<double>(arena.events()) / static_cast<double>(state.iterations() + kWarmUp);
}
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMicrosecond);

void BM_BulletStep(benchmark::State& state) {
    BulletArena arena;
    for (int i = 0; i < kWarmUp; ++i)
        arena.step();
    for (auto _ : state)
        arena.step();
}
BENCHMARK(BM_BulletStep)->Unit(benchmark::kMicrosecond);

/// This thread's CPU time in microseconds (a busy machine does not count against either side).
double threadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

template <class World>
double timeSteps(World& world, int steps) {
    const double start = threadMicros();
    for (int i = 0; i < steps; ++i)
        world.step();
    return (threadMicros() - start) / steps;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_EngineVersusBullet(benchmark::State& state) {
    constexpr int kSamples = 101;
    constexpr int kStepsPerSample = 50;
    for (auto _ : state) {
        EngineArena engineArena;
        BulletArena bulletArena;
        for (int i = 0; i < kWarmUp; ++i) {
            engineArena.step();
            bulletArena.step();
        }
        std::vector<double> engineTimes, bulletTimes;
        for (int s = 0; s < kSamples; ++s) {
            engineTimes.push_back(timeSteps(engineArena, kStepsPerSample));
            bulletTimes.push_back(timeSteps(bulletArena, kStepsPerSample));
        }
        const double e = median(engineTimes);
        const double b = median(bulletTimes);
        state.counters["engine_us"] = e;
        state.counters["bullet_us"] = b;
        state.counters["ratio"] = e / b;
    }
}
BENCHMARK(BM_EngineVersusBullet)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
