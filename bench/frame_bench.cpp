// One headless frame of a populated scene, and template instantiation.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/tween/tween_manager.h"

namespace {

using namespace engine;

// Turns its node on every update, which carries any child nodes round with it.
class Spinner : public Component {
  public:
    float angle = 0;
    void update() override {
        angle += 90.0f * engine().time().deltaTime();
        node().setLocalEulerAngles({0, angle, 0});
    }
};

class Idle : public Component {};

// 1,000 objects in a shallow tree; 200 carry an update hook and 50 run an endless tween.
void BM_HeadlessFrame(benchmark::State& state) {
    Engine e;
    auto& tweens = TweenManager::of(e);
    Scene& s = e.scene();
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 1000; ++i) {
        // Every tenth object is a root and the next nine are its children: object 37 hangs under
        // objects[30].
        Node* parent = i % 10 == 0 || objects.empty() ? nullptr : &objects[i - i % 10]->node();
        auto& o = s.createObject("o" + std::to_string(i), parent);
        o.node().setLocalPosition({float(i % 10), 0, float(i / 10)});
        o.addComponent<Idle>();
        objects.push_back(&o);
    }
    // Multiples of 5, so each of the 100 roots spins, and so does its fifth child.
    for (int i = 0; i < 200; ++i)
        objects[static_cast<std::size_t>(i * 5)]->addComponent<Spinner>();
    // Indices 1, 21 and so on up to 981 are never multiples of 5, so no tweened object is itself a
    // Spinner.
    for (int i = 0; i < 50; ++i) {
        Node& n = objects[static_cast<std::size_t>(i * 20 + 1)]->node();
        tweens.localMoveY(n, 2.0f, 1.0f).setLoops(-1, LoopType::Yoyo);
    }
    // Run once before timing, so that first-frame work stays out of the measured ticks.
    e.tick(1.0f / 60.0f);
    for (auto _ : state) {
        e.tick(1.0f / 60.0f);
    }
    state.counters["objects"] = static_cast<double>(s.objectCount());
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
