/*
 * Times single steps of a rope solver, and the rebuilding of the tube mesh drawn along a rope, on
 * small scenes built in code. Two fixtures each own an engine, set up colliders, generate a
 * blueprint, hand it to the rope, pin particles to colliders and tick for a second, so timing
 * starts from a settled rope. The benchmarks then call the solver or the renderer directly, which
 * keeps the rest of the engine's tick out of the figures. Pins come after the blueprint, since
 * they name its particles by solver index.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/kits/rope/particle_rope.h"
#include "engine/kits/rope/rope_blueprint.h"
#include "engine/kits/rope/rope_extruded_renderer.h"
#include "engine/kits/rope/rope_solver.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/primitive_mesh.h"

namespace {

/// A 100-particle cord pinned at one end 1 m over a floor, its far half lying on the floor, so
/// a step has pins, contacts and free particles; simulated for a second to settle first.
struct HangingCord {
    // Owns the scene that holds the cord; the plain pointer below leads into it and is good only
    // as long as this fixture lives.
    engine::Engine engine;
    engine::ParticleRope* rope = nullptr;

    explicit HangingCord(bool collisions) {
        auto& floor = engine.scene().createObject("Floor");
        // The box is 1 m thick about its centre, so its top face lies at -1.5 + 0.5 = -1.0, 1 m
        // under the hook at the origin.
        floor.node().setPosition({0, -1.5f, 0});
        floor.addComponent<engine::BoxCollider>().setSize({10, 1, 10});
        auto& hook = engine.scene().createObject("Hook");
        auto& hookCollider = hook.addComponent<engine::BoxCollider>();
        hookCollider.setSize({0.1f, 0.1f, 0.1f});

        auto bp = std::make_shared<engine::RopeBlueprint>(20.0f);
        // Laid out level along x and 4.95 long, which stays inside the floor's half width of 5, so
        // the free end comes down on the floor rather than past its edge.
        for (engine::Vec3 p : {engine::Vec3(0, 0, 0), engine::Vec3(4.95f, 0, 0)})
            bp->path().addControlPoint(p, {}, {}, {0, 1, 0}, 0.1f, 0.1f, 0.05f, 0, engine::Color(1),
                                       "");
        bp->generate();
        auto& o = engine.scene().createObject("Cord");
        rope = &o.addComponent<engine::ParticleRope>();
        rope->collisions = collisions;
        rope->setBlueprint(bp);
        engine::RopePinBatch batch;
        batch.addPin(rope->solverIndex(0), &hookCollider, {}, {1, 0, 0, 0}, 0, 0, INFINITY);
        // Must agree with the number of pins added: one here, two for the cord with a plug.
        batch.setActiveConstraintCount(1);
        rope->pinConstraints().addBatch(batch);
        rope->markPinConstraintsChanged();
        o.addComponent<engine::RopeExtrudedRenderer>();
        for (int i = 0; i < 60; ++i)
            engine.tick(1.0f / 60.0f);
    }
};

/// A TV's cord as the game has it: 30 particles from a socket inside a set of three convex
/// parts to a plug lying on a triangle-mesh road. Particles near the set touch the parts the
/// cord is pinned to, which the contacts must skip, and the rest lie on the road.
struct TvCord {
    engine::Engine engine;
    engine::ParticleRope* rope = nullptr;

    TvCord() {
        auto& road = engine.scene().createObject("Road");
        road.node().setLocalScale({4, 1, 4});
        road.addComponent<engine::MeshCollider>().setSharedMesh(
            engine::createPrimitiveMesh(engine::PrimitiveType::Plane));
        auto& tv = engine.scene().createObject("Tv");
        // The parts are placed relative to this, so the first sits at y = 0.3, where the cord's
        // first control point is, and the second at 0.3 - 0.2 = 0.1.
        tv.node().setPosition({0, 0.3f, 0});
        tv.addComponent<engine::Rigidbody>().setIsKinematic(true);
        engine::MeshCollider* socket = nullptr;
        for (engine::Vec3 at : {engine::Vec3(0, 0, 0), engine::Vec3(0, -0.2f, 0.05f),
                                engine::Vec3(0.1f, 0.15f, -0.1f)}) {
            auto& part = engine.scene().createObject("Part", &tv.node());
            part.node().setLocalPosition(at);
            part.node().setLocalScale({0.4f, 0.25f, 0.3f});
            auto& hull = part.addComponent<engine::MeshCollider>();
            hull.setConvex(true);
            hull.setSharedMesh(engine::createPrimitiveMesh(engine::PrimitiveType::Cube));
            // Keeps the first hull: the null of the first pass is replaced, later passes leave it
            // alone. The cord is pinned to that one part.
            socket = socket ? socket : &hull;
        }
        auto& plug = engine.scene().createObject("Plug");
        // The plug's box is 0.05 high, so its underside starts at 0.03 - 0.025 = 0.005, just clear
        // of the road at y = 0.
        plug.node().setPosition({1.2f, 0.03f, 0});
        plug.addComponent<engine::Rigidbody>().setMass(0.1f);
        plug.addComponent<engine::BoxCollider>().setSize({0.05f, 0.05f, 0.05f});

        auto bp = std::make_shared<engine::RopeBlueprint>(25.0f);
        for (engine::Vec3 p : {engine::Vec3(0, 0.3f, 0), engine::Vec3(1.2f, 0.03f, 0)})
            bp->path().addControlPoint(p, {}, {}, {0, 1, 0}, 0.1f, 0.1f, 0.03f, 0, engine::Color(1),
                                       "");
        bp->generate();
        auto& o = engine.scene().createObject("Cord");
        rope = &o.addComponent<engine::ParticleRope>();
        rope->setBlueprint(bp);
        engine::RopePinBatch batch;
        batch.addPin(rope->solverIndex(0), socket, {}, {1, 0, 0, 0}, 0, 0, INFINITY);
        // The plug stands at the second control point, so this pin starts out already met and does
        // not tug the cord.
        batch.addPin(rope->solverIndex(rope->particleCount() - 1),
                     plug.getComponent<engine::BoxCollider>(), {}, {1, 0, 0, 0}, 0, 0, INFINITY);
        batch.setActiveConstraintCount(2);
        rope->pinConstraints().addBatch(batch);
        rope->markPinConstraintsChanged();
        for (int i = 0; i < 60; ++i)
            engine.tick(1.0f / 60.0f);
    }
};

// Each pass carries on from the state the last one left, as nothing is reset between steps.
void BM_TvCordStep(benchmark::State& state) {
    TvCord cord;
    for (auto _ : state)
        cord.rope->solver()->step(0.02f, 8);
    state.counters["particles"] = cord.rope->particleCount();
}
BENCHMARK(BM_TvCordStep)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_RopeSolverStep(benchmark::State& state) {
    // With 0 the cord has no floor to lie on and hangs from the hook, so the two rows differ in
    // the cord's pose as well as in contact work.
    HangingCord cord(state.range(0) != 0);
    for (auto _ : state)
        cord.rope->solver()->step(0.02f, 8);
    state.counters["particles"] = cord.rope->particleCount();
}
BENCHMARK(BM_RopeSolverStep)
    ->ArgName("collisions")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The same cord with the main camera 50 m away looking elsewhere: after a second it sleeps,
// and a step costs only the check of whether it may go on sleeping.
void BM_RopeSolverStepFarOutOfView(benchmark::State& state) {
    HangingCord cord(true);
    auto& camera = cord.engine.scene().createObject("Camera");
    camera.setTag("MainCamera");
    camera.node().setPosition({0, 0, 50});
    camera.addComponent<engine::Camera>();
    // 60 steps of 0.02 s make 1.2 s of simulated time, past the second after which the cord
    // sleeps.
    for (int i = 0; i < 60; ++i)
        cord.rope->solver()->step(0.02f, 8);
    // A cord still awake would have its full step timed under the wrong name. No return is needed,
    // since the timed loop makes no passes once an error is set.
    if (!cord.rope->isAsleep())
        state.SkipWithError("the cord should sleep out of view");
    for (auto _ : state)
        cord.rope->solver()->step(0.02f, 8);
}
BENCHMARK(BM_RopeSolverStepFarOutOfView)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_RopeTubeRebuild(benchmark::State& state) {
    HangingCord cord(true);
    // The cord is not stepped between rebuilds, so each pass builds the tube from the same
    // particle positions.
    auto* renderer = cord.rope->sceneObject().getComponent<engine::RopeExtrudedRenderer>();
    for (auto _ : state)
        renderer->rebuild();
    state.counters["vertices"] = renderer->mesh()->vertexCount();
}
BENCHMARK(BM_RopeTubeRebuild)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
