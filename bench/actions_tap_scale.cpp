// The per-app volume's IO block: `AppTap::scale` copying one 512-frame cycle of a stereo capture
// into a stereo and into a four-channel output with a gain. Prints nanoseconds per frame and
// allocations per cycle (the IO thread must make none).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "Kestramond/actions/AppTap.h"

#include "bench/AllocationCount.h"

namespace {

constexpr std::uint32_t kTapScaleFrames = 512;

void tapScale(benchmark::State& state, std::uint32_t outputChannels) {
    std::vector<float> in(kTapScaleFrames * 2), out(kTapScaleFrames * outputChannels);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(i % 97) / 97;
    std::vector<platform::AudioBuffer> inBuffers{
        {2, static_cast<std::uint32_t>(in.size() * 4), in.data()}};
    std::vector<platform::AudioBuffer> outBuffers{
        {outputChannels, static_cast<std::uint32_t>(out.size() * 4), out.data()}};
    platform::AudioBufferList input{inBuffers}, output{outBuffers};

    long allocated = 0;
    double seconds = 0;
    float gain = 0.25f;
    for (auto _ : state) {
        const long before = bench::allocationCount();
        const auto start = std::chrono::steady_clock::now();
        kestramond::AppTap::scale(input, output, gain);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        allocated += bench::allocationCount() - before;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    const auto cycles = static_cast<double>(state.iterations());
    state.counters["ns_per_frame"] = seconds * 1e9 / (cycles * kTapScaleFrames);
    state.counters["allocs_per_cycle"] = static_cast<double>(allocated) / cycles;
}

void BM_AppTapScaleStereoToStereo(benchmark::State& state) {
    tapScale(state, 2);
}
BENCHMARK(BM_AppTapScaleStereoToStereo);

void BM_AppTapScaleStereoToFourChannels(benchmark::State& state) {
    tapScale(state, 4);
}
BENCHMARK(BM_AppTapScaleStereoToFourChannels);

}  // namespace
