// The game's JSON reader (depth-limited, every error one message) against nlohmann's own parse
// on a level-sized document, to show what the limit and the error handling cost.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/json_reader.h"

namespace {

// About the shape and size of a shipped level: 2000 objects with names, poses and components.
std::string levelSizedDocument() {
    std::string text = "[";
    for (int i = 0; i < 2000; ++i) {
        if (i > 0)
            text += ",\n";
        text += R"~({"name": "Coin ()~" + std::to_string(i) + R"~()", "position": [)~" +
                std::to_string(i * 0.25) + R"~(, 0.5, -3.75], "rotation": [0, 90, 0],)~" +
                R"~( "components": [{"Coin": {"value": 1, "spin": 180.5}}, "BoxCollider"],)~" +
                R"~( "children": [{"name": "mesh", "scale": 0.5}]})~";
    }
    return text + "]";
}

void BM_NlohmannParse(benchmark::State& state) {
    const std::string text = levelSizedDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, true, true));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMicrosecond);

void BM_ParseJson(benchmark::State& state) {
    const std::string text = levelSizedDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            engine::parseJson<nlohmann::ordered_json>(text, {.comments = true}));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseJson)->Unit(benchmark::kMicrosecond);

}  // namespace
