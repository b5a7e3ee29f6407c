// The developer hooks on hot paths, per call: the trail probe's mark (event tap, trail feed and
// draw) and the drag trace's sample row, each off (one flag read) and on (a lock and an append).
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "Kestramond/diagnostics/DragTrace.h"
#include "Kestramond/diagnostics/TrailProbe.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/RunLoop.h"
#include "bench/SimulatedDesktop.h"

namespace {

void BM_TrailProbeMark(benchmark::State& state) {
    bench::SimulatedDesktop desktop;
    platform::ResetHooks::runAll();
    platform::Bundle::main().setDeveloperBuild(state.range(0) != 0);
    double x = 0;
    for (auto _ : state) {
        kestramond::TrailProbe::mark(0, {x, 200});
        x += 1;
    }
    state.SetLabel(state.range(0) ? "on" : "off");
    platform::Bundle::main().setDeveloperBuild(false);
    platform::ResetHooks::runAll();
}
BENCHMARK(BM_TrailProbeMark)->Arg(0)->Arg(1);

void BM_DragTraceRecord(benchmark::State& state) {
    bench::SimulatedDesktop desktop;
    platform::ResetHooks::runAll();
    const bool on = state.range(0) != 0;
    platform::UserDefaults::standard().set(kestramond::DebugLog::kProbesKey,
                                           std::string(on ? kestramond::DragTrace::kChannel : ""));
    // The caller's values are made once: the figure is the hook's own.
    const std::optional<platform::Uuid> id = platform::Uuid::random();
    const std::string label = "A:Calendar";
    const std::string target = "row0";
    kestramond::DragTrace::begin("grab");
    std::size_t rows = 0;
    for (auto _ : state) {
        kestramond::DragTrace::record(id, label, {12.5, 40}, kestramond::DragTrace::Driver::glide,
                                      target);
        // A full trace drops rows: start a fresh one before it fills.
        if (on && ++rows == kestramond::DragTrace::kCapacity - 2) {
            state.PauseTiming();
            kestramond::DragTrace::end(0);
            while (platform::RunLoop::main().runOnce(0)) {
            }
            kestramond::DragTrace::begin("grab");
            rows = 0;
            state.ResumeTiming();
        }
    }
    state.SetLabel(on ? "on" : "off");
    platform::ResetHooks::runAll();
}
BENCHMARK(BM_DragTraceRecord)->Arg(0)->Arg(1);

}  // namespace
