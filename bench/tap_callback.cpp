// The event tap's callback, the work the system waits for on every input event: a pointer move,
// a letter typed and a modifier change, with no ring open and the log off. "allocs_per_event"
// shows what each event allocates in the steady state (the letter hands its key notice to the
// main queue, one block; the other two allocate nothing).
#include <benchmark/benchmark.h>

#include "Kestramond/triggers/HotkeyManager.h"
#include "Platform/runtime/RunLoop.h"
#include "bench/AllocationCount.h"

namespace {

using kestramond::HotkeyManager;
using platform::Event;
using platform::EventType;

// What the tap hands the main queue is run (and freed) every so many events, outside the timing.
constexpr int kDrainEvery = 1024;

void runCallback(benchmark::State& state, Event event, Event second) {
    HotkeyManager engine;
    engine.updateTrigger("ctrl+alt+shift+cmd+tab", "");
    engine.updateContextTrigger("cmd+k x2", "");
    engine.doorLines.store(HotkeyManager::kMaxDoorLines);  // past the launch lines
    // Warm up: the first events size what the steady state reuses.
    for (int i = 0; i < kDrainEvery; ++i) {
        HotkeyManager::hotkeyCallback(nullptr, event.type, event, &engine);
        HotkeyManager::hotkeyCallback(nullptr, second.type, second, &engine);
    }
    while (platform::RunLoop::main().runOnce(0)) {
    }
    long counted = 0;
    long events = 0;
    int sinceDrain = 0;
    for (auto _ : state) {
        long before = bench::allocationCount();
        benchmark::DoNotOptimize(
            HotkeyManager::hotkeyCallback(nullptr, event.type, event, &engine));
        benchmark::DoNotOptimize(
            HotkeyManager::hotkeyCallback(nullptr, second.type, second, &engine));
        counted += bench::allocationCount() - before;
        events += 2;
        if (++sinceDrain == kDrainEvery) {
            state.PauseTiming();
            while (platform::RunLoop::main().runOnce(0)) {
            }
            sinceDrain = 0;
            state.ResumeTiming();
        }
    }
    while (platform::RunLoop::main().runOnce(0)) {
    }
    state.SetItemsProcessed(events);
    state.counters["allocs_per_event"] =
        benchmark::Counter(events ? static_cast<double>(counted) / static_cast<double>(events) : 0);
    state.counters["ns_per_event"] = benchmark::Counter(
        static_cast<double>(events), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PointerMove(benchmark::State& state) {
    Event move;
    move.type = EventType::mouseMoved;
    move.location = {400, 300};
    move.deltaX = 3;
    move.deltaY = -2;
    Event back = move;
    back.deltaX = -3;
    back.deltaY = 2;
    runCallback(state, move, back);
}
BENCHMARK(BM_PointerMove);

void BM_Letter(benchmark::State& state) {
    Event down;
    down.type = EventType::keyDown;
    down.keyCode = 0;  // A
    down.setUnicodeString(u"a");
    Event up = down;
    up.type = EventType::keyUp;
    runCallback(state, down, up);
}
BENCHMARK(BM_Letter);

void BM_ModifierChange(benchmark::State& state) {
    Event shift;
    shift.type = EventType::flagsChanged;
    shift.keyCode = 56;
    shift.flags = 0x20000;
    Event none = shift;
    none.flags = 0;
    runCallback(state, shift, none);
}
BENCHMARK(BM_ModifierChange);

}  // namespace
