// The draw order's quicksort on an order table laid out like the scene's:
// 39 trails of 179 particles, each trail a random walk in depth (neighbours
// in build order lie close together), spread over about 500 view-space
// units, so equal keys are rare but occur. Each iteration sorts a fresh copy
// of one of several such tables in turn, so that the branch predictor
// cannot learn one table's comparisons by heart.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "particles/draw_list.h"
#include "particles/particle_system.h"

namespace lumivortex {
namespace {

constexpr int trails = 39;
constexpr int trailLength = 179;

constexpr int tables = 32;

std::vector<DrawOrderPair> sceneLikeOrder(std::uint32_t seed) {
    std::vector<DrawOrderPair> pairs;
    const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int t = 0; t < trails; ++t) {
        std::int32_t key = static_cast<std::int32_t>(next() % 4000000) - 2000000;
        for (int p = 0; p < trailLength; ++p) {
            pairs.push_back({static_cast<std::int32_t>(pairs.size()), key});
            key += static_cast<std::int32_t>(next() % 60001) - 30000;
        }
    }
    return pairs;
}

void BM_SortDrawOrder(benchmark::State& state) {
    std::vector<std::vector<DrawOrderPair>> unsorted;
    for (int t = 0; t < tables; ++t) unsorted.push_back(sceneLikeOrder(static_cast<std::uint32_t>(t) + 7));
    const int count = static_cast<int>(unsorted[0].size());
    selectSystem(0);
    initParticles(static_cast<std::uint32_t>(count), 0, 0, 0);
    prepareDrawList();
    int table = 0;
    for (auto _ : state) {
        const std::vector<DrawOrderPair>& pairs = unsorted[static_cast<std::size_t>(table)];
        table = (table + 1) % tables;
        std::memcpy(drawOrder, pairs.data(), pairs.size() * sizeof(DrawOrderPair));
        sortDrawOrder(0, count - 1);
        benchmark::DoNotOptimize(drawOrder);
    }
    releaseDrawList();
    deleteSystems(deleteAllSystems);
}

BENCHMARK(BM_SortDrawOrder)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumivortex
