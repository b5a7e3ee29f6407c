// Sampling the 19 gesture films: one frame and one caption index of each per pass, at times
// spread over their loops. Prints the time and the allocations per sampled film.
#include <benchmark/benchmark.h>

#include <vector>

#include "KestramondCore/guides/GestureDemo.h"
#include "bench/AllocationCount.h"

namespace {

using kestramond::GestureDemo;

void BM_GestureFilmFrames(benchmark::State& state) {
    const GestureDemo::Ring ring(58, 14, 44, 120);
    std::vector<GestureDemo> films;
    for (GestureDemo::Kind kind : GestureDemo::allKinds) films.push_back(GestureDemo::make(kind, ring, false));
    double t = 0;
    const long before = bench::allocationCount();
    for (auto _ : state) {
        for (const GestureDemo& film : films) {
            benchmark::DoNotOptimize(film.frame(t));
            benchmark::DoNotOptimize(film.step(t));
        }
        t += 1.0 / 60;
    }
    const double calls = static_cast<double>(state.iterations()) * static_cast<double>(films.size());
    state.counters["allocs"] = static_cast<double>(bench::allocationCount() - before) / calls;
    state.counters["ns_per_film"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(films.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GestureFilmFrames);

}  // namespace
