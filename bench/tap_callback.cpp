// The event tap's callback, the work the system waits for on every input event: a pointer move,
// a letter typed and a modifier change, with no ring open and the log off; and a pointer move
// with the ring open, with a bound modifier held and with the gesture lab's chord held. "allocs_per_event" shows what each event
// allocates in the steady state and "handoffs_per_event" the blocks it hands the main queue
// (moves share one block until the main queue takes it, notices and the ring's move together,
// and none when nobody listens; the letter its key notice; the modifier change nothing). The
// main queue runs every 2,048 events here, so moves coalesce far more than between two frames.
#include <benchmark/benchmark.h>

#include <functional>

#include "Kestramond/triggers/GestureLab.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Platform/runtime/RunLoop.h"
#include "bench/AllocationCount.h"

namespace {

using kestramond::HotkeyManager;
using platform::Event;
using platform::EventType;

// What the tap hands the main queue is run (and freed) every so many events, outside the timing.
constexpr int kDrainEvery = 1024;

void drainMain() {
    while (platform::RunLoop::main().runOnce(0)) {
    }
}

void runCallback(benchmark::State& state, Event event, Event second,
                 const std::function<void(HotkeyManager&)>& setUp = {}, bool listen = true) {
    HotkeyManager engine;
    if (setUp) setUp(engine);
    // Each block the tap hands the main queue for these events ends in one of these notices.
    long handoffs = 0;
    if (listen) engine.onAnyMouseMoved = [&](platform::Point) { ++handoffs; };
    engine.onPanelMouseMoved = [&](platform::Point, double) { ++handoffs; };
    engine.onAnyKeyDown = [&](bool) { ++handoffs; };
    engine.onShiftChanged = [&](bool) { ++handoffs; };
    engine.updateTrigger("ctrl+alt+shift+cmd+tab", "");
    engine.updateContextTrigger("cmd+k x2", "");
    engine.doorLines.store(HotkeyManager::kMaxDoorLines);  // past the launch lines
    // Warm up: the first events size what the steady state reuses.
    for (int i = 0; i < kDrainEvery; ++i) {
        HotkeyManager::hotkeyCallback(nullptr, event.type, event, &engine);
        HotkeyManager::hotkeyCallback(nullptr, second.type, second, &engine);
    }
    drainMain();
    handoffs = 0;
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
            drainMain();
            sinceDrain = 0;
            state.ResumeTiming();
        }
    }
    drainMain();
    state.SetItemsProcessed(events);
    state.counters["handoffs_per_event"] = benchmark::Counter(
        events ? static_cast<double>(handoffs) / static_cast<double>(events) : 0);
    state.counters["allocs_per_event"] =
        benchmark::Counter(events ? static_cast<double>(counted) / static_cast<double>(events) : 0);
    state.counters["ns_per_event"] = benchmark::Counter(
        static_cast<double>(events), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TapPointerMove(benchmark::State& state) {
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
BENCHMARK(BM_TapPointerMove);

// The same moves with nobody listening to them: nothing to hand over.
void BM_PointerMoveUnheard(benchmark::State& state) {
    Event move;
    move.type = EventType::mouseMoved;
    move.location = {400, 300};
    move.deltaX = 3;
    Event back = move;
    back.deltaX = -3;
    runCallback(state, move, back, {}, false);
}
BENCHMARK(BM_PointerMoveUnheard);

Event benchMove(double dx) {
    Event move;
    move.type = EventType::mouseMoved;
    move.location = {400 + dx, 300};
    move.deltaX = static_cast<std::int64_t>(dx);
    return move;
}

void BM_PointerMoveRingOpen(benchmark::State& state) {
    runCallback(state, benchMove(3), benchMove(-3), [](HotkeyManager& engine) {
        engine.setMenuPanelFrame({300, 200, 200, 200}, 10);
        engine.setMenuIsOpen(true);
    });
}
BENCHMARK(BM_PointerMoveRingOpen);

void BM_PointerMoveModifierHeld(benchmark::State& state) {
    runCallback(state, benchMove(3), benchMove(-3), [](HotkeyManager& engine) {
        engine.updateModifierMenus({{"control", "main"}});
        Event control;
        control.type = EventType::flagsChanged;
        control.keyCode = 59;
        control.flags = 0x40000;
        HotkeyManager::hotkeyCallback(nullptr, control.type, control, &engine);
    });
}
BENCHMARK(BM_PointerMoveModifierHeld);

// A stroke in the gesture lab: each move while its chord is held is one sample.
void BM_PointerMoveGestureLabHeld(benchmark::State& state) {
    runCallback(state, benchMove(3), benchMove(-3), [](HotkeyManager& engine) {
        kestramond::GestureLab& lab = kestramond::GestureLab::shared();
        lab.store.enabled.store(true);
        lab.store.chord = "cmd+g";
        engine.refreshGestureLabChord();
        Event down;
        down.type = EventType::keyDown;
        down.keyCode = 5;  // G
        down.flags = 0x100000;
        HotkeyManager::hotkeyCallback(nullptr, down.type, down, &engine);
    });
}
BENCHMARK(BM_PointerMoveGestureLabHeld);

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
