// The grouping and filter behind the editor's search over an app's menu shortcuts: 600 shortcuts
// in 12 menus, a two-letter query, as one keystroke asks for. Counters: µs and allocations per
// call.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocationCount.h"
#include "Kestramond/editor/AddShortcutSheet.h"

namespace {

// Builds one search state up front, then times repeated menuGroups calls on that same constant
// state, so making the entries counts in neither figure. The menu turns over every 12 entries and
// the group every 7, so all 84 menu and group pairs occur, 7 or 8 times each. Each result goes
// through DoNotOptimize, so the compiler cannot drop the call.
kestramond::AddShortcutSheet::EditState menuGroupsBenchState() {
    static const char* const menus[] = {"File",  "Edit",   "View", "Insert", "Format", "Arrange",
                                        "Tools", "Window", "Help", "Go",     "Share",  "Debug"};
    kestramond::AddShortcutSheet::EditState s;
    for (int i = 0; i < 600; ++i) {
        const std::string menu = menus[i % 12];
        kestramond::DiscoveredShortcut hit;
        hit.id = platform::Uuid::random();
        hit.path = {menu, "Group " + std::to_string(i % 7), "Item " + std::to_string(i)};
        hit.label = "Item " + std::to_string(i);
        hit.hotkeyNatural = "cmd+k";
        hit.hotkeyQMK = "LGUI(KC_K)";
        s.menuShortcuts.push_back(std::move(hit));
    }
    s.menuQuery = "it";
    return s;
}

void BM_MenuGroups(benchmark::State& state) {
    const kestramond::AddShortcutSheet::EditState s = menuGroupsBenchState();
    const long before = bench::allocationCount();
    long calls = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kestramond::AddShortcutSheet::menuGroups(s));
        ++calls;
    }
    state.counters["allocs_per_call"] =
        static_cast<double>(bench::allocationCount() - before) / static_cast<double>(calls);
    // The rate divides by the measured seconds and the inversion turns it over: 1000 calls in 0.5
    // s give 0.001 / 0.5 = 0.002, inverted 500 µs.
    state.counters["us_per_call"] =
        benchmark::Counter(static_cast<double>(calls) * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MenuGroups);

}  // namespace
