// Instantiating and destroying a 500-object template through the content loader.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/assets/template_parser.h"
#include "engine/core/engine.h"

namespace {

using namespace engine;

class Crate : public Component {
  public:
    float weight = 1.0f;
    Ref<SceneObject> neighbour;
    void update() override { weight += 0.0f; }
};

// A root with 499 descendants in rows of ten; every object has a Crate whose reference points at
// the row's first object.
std::string fiveHundredObjects() {
    std::string rows;
    for (int r = 0; r < 50; ++r) {
        std::string children;
        for (int c = 1; c < 10; ++c) {
            if (!children.empty())
                children += ",";
            children += R"({"name":"c)" + std::to_string(c) + R"(","position":[)" +
                        std::to_string(c) +
                        R"(,0,0],"components":[{"Crate":{"weight":2,"neighbour":"Root/r)" +
                        std::to_string(r) + R"("}}]})";
        }
        if (!rows.empty())
            rows += ",";
        rows += R"({"name":"r)" + std::to_string(r) + R"(","components":["Crate"],"children":[)" +
                children + "]}";
    }
    // 50 rows of 10 = 500, minus one row child to leave room for the root.
    rows.erase(rows.rfind(",{\"name\":\"c9\""), std::string::npos);
    rows += "]}";
    return R"({"name":"Root","children":[)" + rows + "]}";
}

void BM_InstantiateAndDestroy500(benchmark::State& state) {
    Engine e;
    ComponentRegistry registry;
    registry.add<Crate>("Crate", [](FieldTable<Crate>& f) {
        f.field("weight", &Crate::weight);
        f.field("neighbour", &Crate::neighbour);
    });
    const Template t = parseTemplate(fiveHundredObjects(), "bench.json", registry, e.layers());
    std::size_t objects = 0;
    for (auto _ : state) {
        SceneObject* root = instantiate(t, e.scene());
        objects = e.scene().objectCount();
        e.scene().destroy(*root);
        e.scene().flushDestroyed();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_InstantiateAndDestroy500)->Unit(benchmark::kMicrosecond);

}  // namespace
