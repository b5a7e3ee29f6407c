// Refresh passes of the open ring's bands, built by the real sprite builders on an 8-pill ring
// (dials at seats 2 and 5, one tinted pill, one with an alternate, a folder of 7 petals) and
// placed by the real band views through the real sprite cache. Cases: an unchanged pass with the
// folder closed and open, a hover move between the two dials, a label edit, and a frame of the
// ring emerging. Prints microseconds ("us_per_pass"), allocations ("allocs_per_pass"), rendered
// bitmaps ("renders_per_pass") and layer writes ("writes_per_pass").
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/layers/RingLayerView.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Layer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/ui/HostingView.h"

#include "bench/AllocationCount.h"
#include "bench/SpriteBenchRing.h"

namespace {

using kestramond::KestramondContent;
using kestramond::KestramondModel;
using kestramond::RingBandSlot;
using kestramond::RingLayerView;

// Content view of the bench window. It is flipped, so y grows downwards from the top left corner
// for the bands laid over it.
class BandBenchHost : public platform::ui::NativeView {
public:
    std::string className() const override { return "BandBenchHostingView"; }
    bool isFlipped() const override { return true; }
};

enum class BandBenchCase { closed, open, dialHover, labelEdit, emerging };

// Builds the ring and its bands once, then times passes that each make one change to the model and
// run one frame tick. It keeps its own pass count and seconds, because the printed counters are
// averages over them.
void bandBenchRun(benchmark::State& state, BandBenchCase which) {
    // Time stands still for the ring unless a case advances this clock, so a pass does not depend
    // on how fast the machine runs.
    platform::ManualClock clock;
    platform::Clock::install(&clock);
    auto desktop = platform::sim::Desktop::makeStandard();
    platform::sim::Desktop::install(desktop.get());
    platform::sim::SimAppKit appKit{*desktop};
    appKit.install();

    KestramondModel model;
    bench::loadSpriteBenchRing(model);
    model.isPresented = true;
    model.emergeKind = KestramondModel::EmergeKind::drill;
    // The hover, label and emerging cases also run with the folder open, so compare their figures
    // with the open case and not the closed one.
    if (which != BandBenchCase::closed) bench::openSpriteBenchFolder(model);
    // The content points at the model, so the changes made later need no new setContent call on
    // the bands.
    const KestramondContent content{&model};

    auto window = std::make_shared<platform::Panel>(platform::Rect(100, 100, 480, 480),
                                                    platform::StyleMask::titled,
                                                    platform::BackingStore::buffered, false);
    auto host = std::make_shared<BandBenchHost>();
    host->setFrame({0, 0, 480, 480});
    window->setContentView(host);
    std::vector<RingBandSlot> slots;
    // With the two body rows and the four single slots below, this makes eleven bands.
    for (double z : {-2.0, 0.0, 2.0, 50.0, 60.0}) slots.push_back(RingBandSlot::rootRows(z));
    for (double z : {-3.0, 0.0}) slots.push_back(RingBandSlot::bodyRows(z));
    for (RingBandSlot slot : {RingBandSlot::coverRows(), RingBandSlot::inkBodies(),
                              RingBandSlot::petals(), RingBandSlot::gooField()})
        slots.push_back(slot);
    std::vector<std::shared_ptr<RingLayerView>> bands;
    // Each band covers the whole host, so they lie on top of one another in slot order.
    for (const RingBandSlot& slot : slots) {
        auto band = std::make_shared<RingLayerView>(slot);
        band->setFrame({0, 0, 480, 480});
        band->setContent(content);
        host->addSubview(band);
        bands.push_back(band);
    }
    RingLayerView::applyDirty();  // the first pass renders every face

    long step = 0;
    // The step goes up before it is used, so the first pass sees 1.
    const std::function<void()> change = [&] {
        ++step;
        switch (which) {
            // Both cases leave the model alone and differ only in the folder opened during setup.
            case BandBenchCase::closed:
            case BandBenchCase::open:
                break;
            case BandBenchCase::dialHover: {
                // Step 1 moves from 2 to 5 and step 2 from 5 back to 2, so from the second pass on
                // each move starts on the dial where the last one ended.
                const int from = step % 2 ? 2 : 5;
                const int to = step % 2 ? 5 : 2;
                model.rowHover.move(from, to);
                model.hoveredSlice = to;
                break;
            }
            case BandBenchCase::labelEdit: {
                std::vector<kestramond::SliceConfig> list = model.slices();
                // The step number makes a label that no earlier pass of this run has used, so the
                // edit is a real change each time. The edited copy goes back as one assignment of
                // the whole list.
                list[1].label = "Pill " + std::to_string(step);
                model.slices = list;
                break;
            }
            case BandBenchCase::emerging:
                // The value climbs by 0.012 a step, from 0.312 at step 1 to 0.888 at step 49, and
                // drops back to 0.3 at step 50. It therefore never reaches 0.9, and the ring stays
                // partly emerged however long the run is.
                model.emergence.bodyT = 0.3 + 0.6 * static_cast<double>(step % 50) / 50;
                clock.advance(1.0 / 120);
                break;
        }
    };

    long passes = 0;
    double seconds = 0;
    // These are running totals, so they are read after the first pass to keep its renders and
    // writes out of the averages.
    const auto writesBefore = platform::drawing::Layer::writes();
    const auto rendersBefore = platform::ui::ImageRenderer::renders();
    const long before = bench::allocationCount();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The change is timed and counted together with the refresh. For a label edit the figures
        // therefore include copying the pill list and building the new string.
        change();
        RingLayerView::frameTick(true, &model);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++passes;
    }
    // Taken before the counters are filled in, since adding entries to that map allocates too.
    const long allocated = bench::allocationCount() - before;
    const double n = static_cast<double>(passes);
    // For example, 0.002 s over 100 passes gives 0.002 * 1e6 / 100 = 20 µs.
    state.counters["us_per_pass"] = seconds * 1e6 / n;
    state.counters["allocs_per_pass"] = static_cast<double>(allocated) / n;
    state.counters["renders_per_pass"] =
        static_cast<double>(platform::ui::ImageRenderer::renders() - rendersBefore) / n;
    state.counters["writes_per_pass"] =
        static_cast<double>(platform::drawing::Layer::writes() - writesBefore) / n;
    bands.clear();
    // The installed clock is a local of this function, so it must be uninstalled before the
    // function returns.
    platform::Clock::install(nullptr);
}

void BM_BandRefreshUnchangedFolderClosed(benchmark::State& state) {
    bandBenchRun(state, BandBenchCase::closed);
}
void BM_BandRefreshUnchangedFolderOpen(benchmark::State& state) {
    bandBenchRun(state, BandBenchCase::open);
}
void BM_BandRefreshDialHoverMove(benchmark::State& state) {
    bandBenchRun(state, BandBenchCase::dialHover);
}
void BM_BandRefreshLabelEdit(benchmark::State& state) {
    bandBenchRun(state, BandBenchCase::labelEdit);
}
void BM_BandRefreshEmergenceFrame(benchmark::State& state) {
    bandBenchRun(state, BandBenchCase::emerging);
}
BENCHMARK(BM_BandRefreshUnchangedFolderClosed);
BENCHMARK(BM_BandRefreshUnchangedFolderOpen);
BENCHMARK(BM_BandRefreshDialHoverMove);
BENCHMARK(BM_BandRefreshLabelEdit);
BENCHMARK(BM_BandRefreshEmergenceFrame);

}  // namespace
