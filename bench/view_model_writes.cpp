// Writes to the ring's view model while a hosted view reads it: 10,000 equal writes (which must
// stay silent and allocate nothing) and 10,000 changed writes, each batch followed by one view
// update; prints time and allocations per write.
#include <benchmark/benchmark.h>

#include "Kestramond/view/KestramondModel.h"
#include "Platform/ui/HostingView.h"
#include "bench/AllocationCount.h"

namespace {

namespace ui = platform::ui;

constexpr int kWrites = 10000;

struct ArmFillReader {
    kestramond::KestramondModel* model = nullptr;
    ui::View body(ui::Context&) const {
        return ui::ColorView(ui::Color::white(1))
            .frame(10, 10)
            .opacity(model->armFillProgress())
            .offset(model->hoveredSlice().value_or(0), 0);
    }
};

void writes(benchmark::State& state, bool changed) {
    kestramond::KestramondModel model;
    model.hoveredSlice = 1;
    ui::HostingView host(ui::View(ArmFillReader{&model}));
    host.updateNow();
    long allocations = 0;
    for (auto _ : state) {
        const long before = bench::allocationCount();
        for (int i = 0; i < kWrites; ++i) {
            model.armFillProgress = changed ? (i % 2 == 0 ? 0.25 : 0.75) : 0.5;
            model.hoveredSlice = changed ? 1 + i % 2 : 1;
        }
        allocations += bench::allocationCount() - before;
        state.PauseTiming();
        host.updateNow();
        state.ResumeTiming();
    }
    const double perWrite = 2.0 * kWrites * static_cast<double>(state.iterations());
    state.counters["allocs_per_write"] = static_cast<double>(allocations) / perWrite;
    state.counters["ns_per_write"] = benchmark::Counter(
        perWrite * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EqualWrites(benchmark::State& state) {
    writes(state, false);
}
void BM_ChangedWrites(benchmark::State& state) {
    writes(state, true);
}
BENCHMARK(BM_EqualWrites);
BENCHMARK(BM_ChangedWrites);

}  // namespace
