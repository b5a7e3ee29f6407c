// Hotkey strings as display text and chips, as view bodies ask for them on every redraw: glyph
// keys, double taps and QMK forms. The counter is allocations per call pair.
#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "AllocationCount.h"
#include "Kestramond/config/HotkeyDisplay.h"

namespace {

using kestramond::HotkeyDisplay;

// The forms are compile-time views, so the inputs allocate nothing and the count comes from the
// formatting calls.
constexpr std::array<std::string_view, 3> kGlyphKeys{"ctrl+alt+shift+cmd+tab", "cmd+shift+left",
                                                     "meh+space"};
// The double-tap mark appears in both cases, "x2" and "X2", and after chords as well as a bare
// key.
constexpr std::array<std::string_view, 3> kDoubleTaps{"cmd+k x2", "ctrl+alt+return X2", "f5 x2"};
// Key codes wrapped in modifier calls, one of them nested two deep.
constexpr std::array<std::string_view, 3> kQMKForms{"LCTL(LSFT(KC_A))", "HYPR(KC_SPC)",
                                                    "MEH(KC_PGUP)"};

// Shared by the three benchmarks, with the array's length deduced from the argument. Both results
// are built and destroyed inside the loop, so freeing them is timed as well.
template <std::size_t N>
void hotkeyDisplayRun(benchmark::State& state, const std::array<std::string_view, N>& forms) {
    // There is no warm-up call, so anything allocated only once is in the total and fades as the
    // iterations grow.
    const long before = bench::allocationCount();
    std::size_t calls = 0;
    for (auto _ : state) {
        for (std::string_view form : forms) {
            benchmark::DoNotOptimize(HotkeyDisplay::format(form));
            benchmark::DoNotOptimize(HotkeyDisplay::chips(form));
            // Counts one per form, not per function: 1000 passes over three forms make 3000 pairs,
            // and the allocations are divided by that.
            ++calls;
        }
    }
    state.counters["allocs"] =
        static_cast<double>(bench::allocationCount() - before) / static_cast<double>(calls);
    state.counters["ns_per_pair"] = benchmark::Counter(
        static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_HotkeyDisplayGlyphKeys(benchmark::State& state) {
    hotkeyDisplayRun(state, kGlyphKeys);
}
BENCHMARK(BM_HotkeyDisplayGlyphKeys);

void BM_HotkeyDisplayDoubleTaps(benchmark::State& state) {
    hotkeyDisplayRun(state, kDoubleTaps);
}
BENCHMARK(BM_HotkeyDisplayDoubleTaps);

void BM_HotkeyDisplayQMK(benchmark::State& state) {
    hotkeyDisplayRun(state, kQMKForms);
}
BENCHMARK(BM_HotkeyDisplayQMK);

}  // namespace
