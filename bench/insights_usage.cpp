// The usage counter's cost on the event tap's thread (one chord handed over: time and
// allocations), and the recommendation engine over 5,000 usage keys seen on 60 days: the top
// shortcuts, the setup proposals from the tally the observer keeps, and that tally rebuilt from
// the record as when it is loaded (time per call).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "AllocationCount.h"
#include "Kestramond/usage/RecommendationEngine.h"
#include "Kestramond/usage/UsageObserver.h"
#include "Kestramond/usage/UsageTally.h"
#include "KestramondCore/input/ModifierFlags.h"
#include "Platform/runtime/SerialQueue.h"
#include "bench/SimulatedDesktop.h"

namespace {

using kestramond::RecommendationEngine;
using kestramond::UsageSnapshot;

// One simulated desktop for the benchmarks.
void insightsDesktop() { static bench::SimulatedDesktop desktop; }

void BM_UsageRecordChord(benchmark::State& state) {
    insightsDesktop();
    kestramond::UsageObserver& usage = kestramond::UsageObserver::shared();
    (void)usage.snapshot();
    // The queue holds the chords until the end: only the hand-off is timed.
    platform::SerialQueue& queue = *platform::SerialQueue::named(kestramond::UsageObserver::kQueueLabel);
    queue.setMode(platform::SerialQueue::Mode::manual);
    const long before = bench::allocationCount();
    for (auto _ : state) usage.recordChord(40, kestramond::ModifierFlags::command);
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
    queue.setMode(std::nullopt);
    (void)usage.snapshot();
}
BENCHMARK(BM_UsageRecordChord)->Unit(benchmark::kNanosecond)->Iterations(200000);

// 100 apps × 50 chords; every key seen on a third of 60 days; 40 apps switched to.
const UsageSnapshot& insightsSnapshot() {
    static const UsageSnapshot snap = [] {
        UsageSnapshot s;
        const char* keys = "abdeghijklmnoprtuy0123456789";
        const char* mods[] = {"cmd+", "shift+cmd+", "alt+cmd+", "ctrl+alt+"};
        for (int app = 0; app < 100; ++app) {
            const std::string bundle = "com.example.app" + std::to_string(app);
            for (int c = 0; c < 50; ++c) {
                const std::string key = bundle + "|" + mods[c / 28 + (app % 2) * 2] + keys[c % 28];
                s.chords[key] = 1 + (app * 7 + c * 13) % 90;
                s.lastUsed[key] = 1.7e9 + app * 60 + c;
                for (int d = (app + c) % 3; d < 60; d += 3) {
                    char day[16];
                    std::snprintf(day, sizeof day, "2026-%02d-%02d", 1 + d / 28, 1 + d % 28);
                    s.chordsByDay[day][key] = 1 + (d + c) % 4;
                }
            }
            if (app < 40) s.appActivations[bundle] = 10 + app * 3;
        }
        return s;
    }();
    return snap;
}

void BM_RecommendationTopShortcuts(benchmark::State& state) {
    insightsDesktop();
    const UsageSnapshot& snap = insightsSnapshot();
    const auto scopes = RecommendationEngine::hotkeyScopes(kestramond::ConfigManager::shared().config());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            RecommendationEngine::topShortcuts(snap, scopes.everywhere, scopes.perApp, 20, false));
    state.counters["keys"] = static_cast<double>(snap.chords.size());
}
BENCHMARK(BM_RecommendationTopShortcuts)->Unit(benchmark::kMillisecond);

// As the recommendations pane asks: the snapshot with the tally kept beside it.
void BM_RecommendationProposals(benchmark::State& state) {
    insightsDesktop();
    const UsageSnapshot& snap = insightsSnapshot();
    const kestramond::UsageTally tally(snap);
    const auto scopes = RecommendationEngine::hotkeyScopes(kestramond::ConfigManager::shared().config());
    std::size_t made = 0;
    for (auto _ : state)
        made = RecommendationEngine::proposals(snap, tally, scopes.everywhere, scopes.perApp).size();
    state.counters["proposals"] = static_cast<double>(made);
    state.counters["days"] = static_cast<double>(snap.chordsByDay.size());
}
BENCHMARK(BM_RecommendationProposals)->Unit(benchmark::kMillisecond);

// Once a launch, when the usage file is read.
void BM_UsageTallyRebuild(benchmark::State& state) {
    const UsageSnapshot& snap = insightsSnapshot();
    for (auto _ : state) benchmark::DoNotOptimize(kestramond::UsageTally(snap));
}
BENCHMARK(BM_UsageTallyRebuild)->Unit(benchmark::kMillisecond);

}  // namespace
