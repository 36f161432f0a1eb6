// Physics steps run through the engine (a whole Engine::tick of one fixed step, contact events
// delivered to components) and by plain Bullet on the same shapes, in the same program, like
// for like: the plain side holds each body's shape in a one-child compound as the engine does,
// takes the inertia from that compound, damps as the engine turns a drag into Bullet damping,
// and reads its contacts after every step (pairs diffed against the last step's, points read,
// each event handed to every listening object of its pair, as the engine hands it to both).
//
// Two worlds (argument 0 and 1):
//  0. an arena: 50 static boxes, 20 rolling balls, 10 trigger boxes;
//  1. a stretch of level: a triangle-mesh road, 12 convex pieces and 8 primitives (boxes,
//     spheres, capsules) sliding and resting on it, one ray and one sphere query every step.
//
// BM_EngineStep/N and BM_BulletStep/N time each alone; BM_EngineVersusBullet/N interleaves
// samples of both and reports the median step of each (thread CPU time) and their ratio
// (engine / Bullet; the goal is 1.05 at most).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh.h"
#include "physics/bench_worlds.h"
#include "physics/plain_contacts.h"

namespace {

using namespace engine;
using namespace bench;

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

std::shared_ptr<Mesh> meshOf(const std::vector<Vec3>& points,
                             const std::vector<std::uint32_t>& triangles) {
    auto mesh = std::make_shared<Mesh>();
    mesh->setPositions(points);
    mesh->setTriangles(triangles);
    return mesh;
}

class EngineWorld {
  public:
    explicit EngineWorld(const BenchWorld& w) : world_(w) {
        PhysicsWorld::of(engine_);
        Scene& s = engine_.scene();
        for (const Piece& p : w.statics)
            add(s.createObject("static"), p);
        for (const Piece& p : w.triggers) {
            SceneObject& o = s.createObject("trigger");
            add(o, p).setIsTrigger(true);
            tallies_.push_back(&o.addComponent<Tally>());
        }
        for (const Piece& p : w.bodies) {
            SceneObject& o = s.createObject("body");
            add(o, p);
            bodies_.push_back(&o.addComponent<Rigidbody>());
            tallies_.push_back(&o.addComponent<Tally>());
        }
    }

    void step() {
        if (steps_ % kKickEvery == 0)
            for (std::size_t i = 0; i < bodies_.size(); ++i)
                if (const auto v = world_.kick(static_cast<int>(i), steps_ / kKickEvery))
                    bodies_[i]->setVelocity(*v);
        if (world_.queries) {
            PhysicsWorld& physics = PhysicsWorld::of(engine_);
            const Probe probe = world_.probeAt(steps_);
            if (physics.raycast(probe.rayOrigin, Vec3(0, -1, 0), 20.0f))
                ++hits_;
            hits_ += static_cast<int>(physics.overlapSphere(probe.sphereCenter, 1.5f).size());
        }
        engine_.tick(kStep);
        ++steps_;
    }

    int events() const {
        int n = 0;
        for (const Tally* t : tallies_)
            n += t->events;
        return n;
    }
    int queryHits() const { return hits_; }

  private:
    Collider& add(SceneObject& o, const Piece& p) {
        o.node().setPosition(p.position);
        switch (p.kind) {
            case Piece::Kind::Box: {
                auto& c = o.addComponent<BoxCollider>();
                c.setSize(p.size);
                return c;
            }
            case Piece::Kind::Sphere: {
                auto& c = o.addComponent<SphereCollider>();
                c.setRadius(p.size.x);
                return c;
            }
            case Piece::Kind::Capsule: {
                auto& c = o.addComponent<CapsuleCollider>();
                c.setRadius(p.size.x);
                c.setHeight(p.size.y);
                return c;
            }
            case Piece::Kind::Hull:
            case Piece::Kind::Triangles: {
                auto& c = o.addComponent<MeshCollider>();
                c.setConvex(p.kind == Piece::Kind::Hull);
                c.setSharedMesh(meshOf(p.points, p.triangles));
                return c;
            }
        }
        return o.addComponent<BoxCollider>();
    }

    const BenchWorld& world_;
    Engine engine_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Tally*> tallies_;
    int steps_ = 0;
    int hits_ = 0;
};

/// Every object a probe touches (contactTest), as a game collects them.
struct TouchCollector : btCollisionWorld::ContactResultCallback {
    std::vector<const btCollisionObject*> found;
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        const btCollisionObject* other = a->getCollisionObject();
        if (other == probe)
            other = b->getCollisionObject();
        if (std::find(found.begin(), found.end(), other) == found.end())
            found.push_back(other);
        return 0;
    }
    const btCollisionObject* probe = nullptr;
};

/// Contacts on a flagged triangle mesh take the triangle's own normal at its inner edges, as
/// the engine's do (one global hook in Bullet: the engine sets one doing the same).
bool adjustEdgeContact(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA,
                       int indexA, const btCollisionObjectWrapper* b, int partB, int indexB) {
    const auto isTriangles = [](const btCollisionObjectWrapper* w) {
        return w->getCollisionObject()->getCollisionShape()->getShapeType() ==
               TRIANGLE_MESH_SHAPE_PROXYTYPE;
    };
    if (isTriangles(b))
        btAdjustInternalEdgeContacts(cp, b, a, partB, indexB);
    else if (isTriangles(a))
        btAdjustInternalEdgeContacts(cp, a, b, partA, indexA);
    return true;
}

/// The engine's rest rule: a turning body sleeps below the linear threshold's kinetic energy
/// per kilogram, so a small item may turn faster than 0.1 rad/s and still rest.
float angularSleepFor(const btVector3& inertia, float mass) {
    const float largest = std::max({inertia.x(), inertia.y(), inertia.z()}) / mass;
    if (!(largest > 0.0f))
        return 0.1f;
    return std::clamp(0.1f / std::sqrt(largest), 0.1f, 0.5f);
}

/// A piece's triangles as Bullet reads them in place, as the engine hands a mesh to Bullet.
struct TriangleArrays {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;
    explicit TriangleArrays(const Piece& p) : indices(p.triangles.begin(), p.triangles.end()) {
        for (const Vec3& q : p.points)
            vertices.insert(vertices.end(), {q.x, q.y, q.z});
        btIndexedMesh mesh;
        mesh.m_numTriangles = static_cast<int>(indices.size() / 3);
        mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
        mesh.m_triangleIndexStride = 3 * sizeof(int);
        mesh.m_numVertices = static_cast<int>(vertices.size() / 3);
        mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
        mesh.m_vertexStride = 3 * sizeof(btScalar);
        mesh.m_indexType = PHY_INTEGER;
        mesh.m_vertexType = PHY_FLOAT;
        array.addIndexedMesh(mesh, PHY_INTEGER);
    }
};

class BulletWorld {
  public:
    explicit BulletWorld(const BenchWorld& w)
        : world_(w),
          dispatcher_(&configuration_),
          bullet_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
        bullet_.setGravity(btVector3(0, -9.81f, 0));
        bullet_.setForceUpdateAllAabbs(false);
        gContactAddedCallback = &adjustEdgeContact;
        for (const Piece& p : w.statics)
            addStatic(p, btCollisionObject::CF_STATIC_OBJECT);
        // Triggers and bodies listen for their contacts, as the engine side's tallies do.
        for (const Piece& p : w.triggers)
            addStatic(
                p, btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE)
                .setUserIndex(PlainContacts::kListens);
        for (const Piece& p : w.bodies)
            addBody(p);
        poses_.resize(bodies_.size());
    }

    ~BulletWorld() {
        for (auto& o : objects_)
            bullet_.removeRigidBody(o.get());
    }

    void step() {
        if (steps_ % kKickEvery == 0)
            for (std::size_t i = 0; i < bodies_.size(); ++i)
                if (const auto v = world_.kick(static_cast<int>(i), steps_ / kKickEvery)) {
                    bodies_[i]->setLinearVelocity(btVector3(v->x, v->y, v->z));
                    bodies_[i]->activate();
                }
        if (world_.queries)
            query();
        bullet_.stepSimulation(kStep, 0, kStep);
        for (std::size_t i = 0; i < bodies_.size(); ++i)  // what a game reads back
            poses_[i] = bodies_[i]->getWorldTransform();
        contacts_.read(dispatcher_);
        ++steps_;
    }

    int events() const { return contacts_.events(); }
    int queryHits() const { return hits_; }

  private:
    void query() {
        const Probe probe = world_.probeAt(steps_);
        const btVector3 from(probe.rayOrigin.x, probe.rayOrigin.y, probe.rayOrigin.z);
        btCollisionWorld::ClosestRayResultCallback ray(from, from - btVector3(0, 20, 0));
        bullet_.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
        if (ray.hasHit())
            ++hits_;
        btSphereShape sphere(1.5f);
        btCollisionObject object;
        object.setCollisionShape(&sphere);
        object.setWorldTransform(btTransform(
            btQuaternion::getIdentity(),
            btVector3(probe.sphereCenter.x, probe.sphereCenter.y, probe.sphereCenter.z)));
        TouchCollector touching;
        touching.probe = &object;
        bullet_.contactTest(&object, touching);
        hits_ += static_cast<int>(touching.found.size());
    }

    btCollisionShape* shapeOf(const Piece& p) {
        std::unique_ptr<btCollisionShape> shape;
        switch (p.kind) {
            case Piece::Kind::Box: {
                const btVector3 half = btVector3(p.size.x, p.size.y, p.size.z) * 0.5f;
                auto box = std::make_unique<btBoxShape>(half);
                box->setMargin(std::min(0.04f, 0.25f * std::min({half.x(), half.y(), half.z()})));
                shape = std::move(box);
                break;
            }
            case Piece::Kind::Sphere:
                shape = std::make_unique<btSphereShape>(p.size.x);
                break;
            case Piece::Kind::Capsule:
                shape = std::make_unique<btCapsuleShape>(p.size.x, p.size.y - 2.0f * p.size.x);
                break;
            case Piece::Kind::Hull: {
                auto hull = std::make_unique<btConvexHullShape>();
                for (const Vec3& q : p.points)
                    hull->addPoint(btVector3(q.x, q.y, q.z), false);
                hull->recalcLocalAabb();
                if (p.points.size() > 8)
                    hull->optimizeConvexHull();
                hull->setMargin(0.01f);
                shape = std::move(hull);
                break;
            }
            case Piece::Kind::Triangles: {
                meshes_.push_back(std::make_unique<TriangleArrays>(p));
                auto road = std::make_unique<btBvhTriangleMeshShape>(&meshes_.back()->array, true);
                edges_.push_back(std::make_unique<btTriangleInfoMap>());
                btGenerateInternalEdgeInfo(road.get(), edges_.back().get());
                shape = std::move(road);
                break;
            }
        }
        shapes_.push_back(std::move(shape));
        return shapes_.back().get();
    }

    btRigidBody& addStatic(const Piece& p, int flags) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapeOf(p));
        auto o = std::make_unique<btRigidBody>(info);
        if (p.kind == Piece::Kind::Triangles)
            flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        o->setCollisionFlags(flags);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                         btVector3(p.position.x, p.position.y, p.position.z)));
        bullet_.addRigidBody(o.get());
        objects_.push_back(std::move(o));
        return *objects_.back();
    }

    void addBody(const Piece& p) {
        // The engine keeps a body's solid colliders in one compound.
        btCollisionShape* solid = shapeOf(p);
        auto compound = std::make_unique<btCompoundShape>(true, 1);
        compound->addChildShape(btTransform::getIdentity(), solid);
        // The solid's own inertia, as the engine gives a body of one collider (a compound's
        // is its bounding box's).
        btVector3 inertia;
        solid->calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, compound.get(), inertia);
        auto b = std::make_unique<btRigidBody>(info);
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                         btVector3(p.position.x, p.position.y, p.position.z)));
        b->setDamping(0, bulletDamping(kAngularDrag));
        b->setSleepingThresholds(0.1f, angularSleepFor(inertia, 1));
        b->setUserIndex(PlainContacts::kListens);
        bullet_.addRigidBody(b.get());
        bodies_.push_back(b.get());
        objects_.push_back(std::move(b));
        shapes_.push_back(std::move(compound));
    }

    const BenchWorld& world_;
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld bullet_;
    std::vector<std::unique_ptr<TriangleArrays>> meshes_;
    std::vector<std::unique_ptr<btTriangleInfoMap>> edges_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> objects_;
    std::vector<btRigidBody*> bodies_;
    std::vector<btTransform> poses_;
    PlainContacts contacts_;
    int steps_ = 0;
    int hits_ = 0;
};

constexpr int kWarmUp = 100;

const BenchWorld& worldFor(const benchmark::State& state) {
    static const BenchWorld arena = makeArena();
    static const BenchWorld level = makeLevel();
    return state.range(0) == 0 ? arena : level;
}

template <class World>
void reportSide(benchmark::State& state, const World& world) {
    const double steps = static_cast<double>(state.iterations() + kWarmUp);
    state.counters["events_per_step"] = static_cast<double>(world.events()) / steps;
    state.counters["query_hits_per_step"] = static_cast<double>(world.queryHits()) / steps;
}

void BM_EngineStep(benchmark::State& state) {
    EngineWorld world(worldFor(state));
    for (int i = 0; i < kWarmUp; ++i)
        world.step();
    for (auto _ : state)
        world.step();
    reportSide(state, world);
}
BENCHMARK(BM_EngineStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BulletStep(benchmark::State& state) {
    BulletWorld world(worldFor(state));
    for (int i = 0; i < kWarmUp; ++i)
        world.step();
    for (auto _ : state)
        world.step();
    reportSide(state, world);
}
BENCHMARK(BM_BulletStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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
        EngineWorld engineWorld(worldFor(state));
        BulletWorld bulletWorld(worldFor(state));
        for (int i = 0; i < kWarmUp; ++i) {
            engineWorld.step();
            bulletWorld.step();
        }
        std::vector<double> engineTimes, bulletTimes;
        for (int s = 0; s < kSamples; ++s) {
            engineTimes.push_back(timeSteps(engineWorld, kStepsPerSample));
            bulletTimes.push_back(timeSteps(bulletWorld, kStepsPerSample));
        }
        const double e = median(engineTimes);
        const double b = median(bulletTimes);
        state.counters["engine_us"] = e;
        state.counters["bullet_us"] = b;
        state.counters["ratio"] = e / b;
        // The two sides should see the same world: similar event and hit counts.
        state.counters["engine_events"] = engineWorld.events();
        state.counters["bullet_events"] = bulletWorld.events();
        state.counters["engine_hits"] = engineWorld.queryHits();
        state.counters["bullet_hits"] = bulletWorld.queryHits();
    }
}
BENCHMARK(BM_EngineVersusBullet)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
