// The name ranking behind the start search and the installed-apps search: a three-letter query
// scored against 500 app names, as one keystroke asks for. Counters: ns and allocations per name.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocationCount.h"
#include "KestramondCore/editor/PillInput.h"

namespace {

std::vector<std::string> pillInputBenchNames() {
    static const char* const stems[] = {"Visual Studio Code", "Safari", "Calendar", "Activity Monitor",
                                        "System Settings",    "Notes",  "Preview",  "Microsoft Word",
                                        "Google Chrome",      "Terminal"};
    std::vector<std::string> names;
    for (int i = 0; i < 500; ++i)
        names.push_back(std::string(stems[i % 10]) + " " + std::to_string(i));
    return names;
}

void BM_PillInputMatchScore(benchmark::State& state) {
    const std::vector<std::string> names = pillInputBenchNames();
    const long before = bench::allocationCount();
    std::size_t scored = 0;
    for (auto _ : state) {
        for (const std::string& name : names)
            benchmark::DoNotOptimize(kestramond::PillInput::matchScore(name, "cal"));
        scored += names.size();
    }
    state.counters["allocs_per_name"] =
        static_cast<double>(bench::allocationCount() - before) / static_cast<double>(scored);
    state.counters["ns_per_name"] = benchmark::Counter(
        static_cast<double>(scored), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PillInputMatchScore);

}  // namespace
