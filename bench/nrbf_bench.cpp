// Reading the goods table: a 10,000-record Goods.bytes from memory through the game's loader,
// beside plain passes over the same bytes so the throughput has something to be compared with.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/assets/nrbf/nrbf_reader.h"
#include "game/flow/goods.h"
#include "tools/goods_table/goods_writer.h"

using namespace game;

namespace {

constexpr int kRecords = 10000;

std::vector<std::uint8_t> goodsBytes() {
    std::vector<Table::Goods> table;
    table.reserve(kRecords);
    for (int i = 1; i <= kRecords; ++i) {
        const float price = 10.0f * static_cast<float>(i);
        table.push_back({i, "Goods " + std::to_string(i), price, price * 0.8f, price * 2, 0.8f, 2,
                         2 + i % 5, 0.3f});
    }
    return Table::WriteGoodsBytes(table);
}

void setThroughput(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}

/// bytes -> std::vector<Table::Goods>: decoding the stream and mapping the graph.
void BM_GoodsLoadBytes(benchmark::State& state) {
    const auto bytes = goodsBytes();
    for (auto _ : state) {
        auto table = Table::Goods::LoadBytes(bytes);
        benchmark::DoNotOptimize(table.data());
    }
    setThroughput(state, bytes);
    state.counters["records"] = kRecords;
}
BENCHMARK(BM_GoodsLoadBytes);

/// Decoding alone, into the object graph.
void BM_NrbfReadGraph(benchmark::State& state) {
    const auto bytes = goodsBytes();
    for (auto _ : state) {
        auto graph = engine::readNrbf(bytes);
        benchmark::DoNotOptimize(graph.objects().data());
    }
    setThroughput(state, bytes);
}
BENCHMARK(BM_NrbfReadGraph);

/// Baseline: one byte-at-a-time checksum over the same bytes.
void BM_BaselineChecksum(benchmark::State& state) {
    const auto bytes = goodsBytes();
    for (auto _ : state) {
        std::uint32_t sum = 0;
        for (const std::uint8_t b : bytes)
            sum = sum * 31 + b;
        benchmark::DoNotOptimize(sum);
    }
    setThroughput(state, bytes);
}
BENCHMARK(BM_BaselineChecksum);

/// Baseline: copying the same bytes.
void BM_BaselineMemcpy(benchmark::State& state) {
    const auto bytes = goodsBytes();
    std::vector<std::uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    setThroughput(state, bytes);
}
BENCHMARK(BM_BaselineMemcpy);

}  // namespace
