// Finding a service through the engine, as components do every frame and physics step
// (PhysicsWorld::of, Input::of, EventLog::find ...). The engine holds the services the headless
// game adds, in the game's order, so the world and the camera registry sit near the back.
#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>

#include "engine/assets/content_service.h"
#include "engine/core/engine.h"
#include "engine/core/warnings.h"
#include "engine/input/input.h"
#include "engine/kits/analytics.h"
#include "engine/kits/camera_rig/virtual_camera_registry.h"
#include "engine/kits/event_log.h"
#include "engine/physics/physics_world.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/ui_pointer.h"

namespace {

using namespace engine;

void addGameServices(Engine& e) {
    e.addSystem(std::make_unique<EventLog>(e));
    e.addSystem(std::make_unique<Analytics>(std::make_unique<MemoryAnalyticsSink>()));
    e.addSystem(std::make_unique<TweenManager>());
    e.addSystem(std::make_unique<Input>(e));
    e.addSystem(std::make_unique<UiPointer>(e));
    e.addSystem(std::make_unique<PhysicsWorld>(e));
    e.addSystem(std::make_unique<Warnings>(std::cerr));
    e.addSystem(std::make_unique<VirtualCameraRegistry>());
}

// ContentService is left out on purpose: the lookup that finds nothing.
template <class Service>
void BM_FindSystem(benchmark::State& state) {
    Engine e;
    addGameServices(e);
    for (auto _ : state) {
        Service* found = e.findSystem<Service>();
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK_TEMPLATE(BM_FindSystem, EventLog);
BENCHMARK_TEMPLATE(BM_FindSystem, PhysicsWorld);
BENCHMARK_TEMPLATE(BM_FindSystem, VirtualCameraRegistry);
BENCHMARK_TEMPLATE(BM_FindSystem, ContentService);

}  // namespace
