// The trackpad's frame callback, the work the multitouch framework's thread does for every
// contact frame: an empty frame and a two-contact frame with no ring opened yet (only the finger
// count reaches the tap recogniser), and a four-contact frame after a ring open (the whole
// intake: records, tables, twist, stamps, feeds, the movement veto and the lift tables). The
// count stays the same from frame to frame, as while fingers rest. "allocs_per_frame" shows
// what each frame allocates in the steady state.
#include <benchmark/benchmark.h>

#include <vector>

#include "Kestramond/triggers/TouchMonitor.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/sim/SimMultitouch.h"
#include "bench/AllocationCount.h"

namespace {

using kestramond::TouchMonitor;
using Contact = platform::sim::SimMultitouch::Contact;

// What a frame hands the main queue is run (and freed) every so many frames, outside the timing.
constexpr int kDrainEveryFrames = 1024;

void drainMainQueue() {
    while (platform::RunLoop::main().runOnce(0)) {
    }
}

void runFrames(benchmark::State& state, int contacts, bool opened) {
    TouchMonitor::resetForTests();
    TouchMonitor::menuOpenHint = opened;
    std::vector<Contact> frame;
    for (int i = 0; i < contacts; ++i)
        frame.push_back({.id = i + 1, .x = 0.3f + 0.1f * static_cast<float>(i), .y = 0.5f});
    const std::vector<std::uint8_t> records = platform::sim::SimMultitouch::pack(frame);
    const void* data = records.empty() ? nullptr : records.data();
    int number = 0;
    // Warm up: the first frames size what the steady state reuses.
    for (int i = 0; i < kDrainEveryFrames; ++i)
        TouchMonitor::frameCallback(nullptr, data, contacts, 0, ++number);
    drainMainQueue();
    long counted = 0;
    long frames = 0;
    int sinceDrain = 0;
    for (auto _ : state) {
        const long before = bench::allocationCount();
        benchmark::DoNotOptimize(TouchMonitor::frameCallback(nullptr, data, contacts, 0, ++number));
        counted += bench::allocationCount() - before;
        ++frames;
        if (++sinceDrain == kDrainEveryFrames) {
            state.PauseTiming();
            drainMainQueue();
            sinceDrain = 0;
            state.ResumeTiming();
        }
    }
    drainMainQueue();
    TouchMonitor::resetForTests();
    state.SetItemsProcessed(frames);
    state.counters["allocs_per_frame"] = benchmark::Counter(
        frames ? static_cast<double>(counted) / static_cast<double>(frames) : 0);
    state.counters["ns_per_frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TouchFrameEmpty(benchmark::State& state) {
    runFrames(state, 0, false);
}
BENCHMARK(BM_TouchFrameEmpty);

void BM_TouchFrameTwoContacts(benchmark::State& state) {
    runFrames(state, 2, false);
}
BENCHMARK(BM_TouchFrameTwoContacts);

void BM_TouchFrameFourContactsRingOpened(benchmark::State& state) {
    runFrames(state, 4, true);
}
BENCHMARK(BM_TouchFrameFourContactsRingOpened);

}  // namespace
