// One frame of a dial face's motion while it spins with a trail: the target runs on by 3
// degrees a frame, so the face keeps rolling, lights a new notch every few frames and fades the
// ones it left. Prints the time and the allocations per frame (a frame that lights a new notch
// adds one trail entry; the others allocate nothing).
#include <benchmark/benchmark.h>

#include <memory>

#include "Kestramond/view/dials/DialModel.h"
#include "Kestramond/view/dials/DialWheel.h"
#include "bench/AllocationCount.h"

namespace {

void BM_DialWheelStepSpinningWithTrail(benchmark::State& state) {
    auto model = std::make_shared<kestramond::DialModel>();
    kestramond::DialWheel wheel;
    wheel.model = model;
    for (int i = 0; i < 120; ++i) {  // into the steady spin
        wheel.targetDeg += 3;
        wheel.step(1.0 / 120);
    }
    long frames = 0;
    long allocations = 0;
    for (auto _ : state) {
        wheel.targetDeg += 3;
        const long before = bench::allocationCount();
        benchmark::DoNotOptimize(wheel.step(1.0 / 120));
        allocations += bench::allocationCount() - before;
        ++frames;
    }
    state.counters["trail"] = static_cast<double>(model->trail().size());
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<long>(1, frames));
}

BENCHMARK(BM_DialWheelStepSpinningWithTrail);

}  // namespace
