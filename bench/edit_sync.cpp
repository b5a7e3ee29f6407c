// Edit mode's hot paths over a configuration of 4 menus × 5 layers × 8 pills (every layer with a
// folder of 4 children) and a site list of 8: the open ring's sync from the saved configuration,
// the lookup of the site list's last pill (the walk's far end) and one frame of the alternatives'
// spring-out. Prints the time and the allocations of each.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/view/KestramondModel.h"
#include "bench/AllocationCount.h"
#include "bench/SimulatedDesktop.h"

namespace {

using kestramond::EditMode;
using kestramond::RadialConfig;
using kestramond::RadialMenuController;
using kestramond::SliceConfig;

SliceConfig editSyncPill(const std::string& label, int slot) {
    SliceConfig p;
    p.label = label;
    p.icon = "star";
    p.actionType = "hotkey";
    p.hotkey = "cmd+k";
    p.slot = slot;
    return p;
}

// Builds eight pills in slots 0 to 7, then turns the fourth into a folder. Its four children share
// one label, the prefix plus "c", and differ in slot, 0 to 3.
std::vector<SliceConfig> editSyncLayer(const std::string& prefix) {
    std::vector<SliceConfig> pills;
    for (int i = 0; i < 8; ++i) pills.push_back(editSyncPill(prefix + std::to_string(i), i));
    // Only the action type changes: the pill keeps the hotkey, icon and slot that `editSyncPill`
    // gave it.
    pills[3].actionType = "submenu";
    // An empty list has to be in place first, because the loop below appends through `->` and
    // needs a list to append to.
    pills[3].children = std::vector<SliceConfig>{};
    for (int c = 0; c < 4; ++c) pills[3].children->push_back(editSyncPill(prefix + "c", c));
    return pills;
}

// Saves the configuration and answers the id of the site list's last pill.
platform::Uuid editSyncConfig() {
    // The edits go to a local value, and the shared configuration takes them in one step at
    // `save`.
    RadialConfig config = kestramond::ConfigManager::shared().config();
    int m = 0;
    for (const char* key : {"universal", "window", "apps", "ctx:com.example.app"}) {
        config.ensureMenu(key);
        // Must come before the lookup, since `at` finds an existing menu and doesn't add a missing
        // one.
        auto& layers = config.menus.at(key).layers;
        // Pads or cuts the menu to exactly five layers, whatever it held. The loop then replaces
        // the pills of each, so a layer that was already there keeps its other fields.
        layers.resize(5);
        // The labels join menu, layer and pill numbers: "apps" is menu 2, so pill 7 of its layer 4
        // is "m2l47", and the folder's children in that layer are "m2l4c".
        for (std::size_t l = 0; l < layers.size(); ++l)
            layers[l].slices = editSyncLayer("m" + std::to_string(m) + "l" + std::to_string(l));
        ++m;
    }
    config.siteSlices["example.org"] = editSyncLayer("site");
    // The id has to be copied out before `save`, which is handed the configuration by move; after
    // that `config` can't be relied on to hold the list.
    const platform::Uuid last = config.siteSlices["example.org"].back().id;
    kestramond::ConfigManager::shared().save(std::move(config));
    return last;
}

// The order of the fields matters. The desktop comes up before the ring that runs on it, `model`
// refers to what the ring made, and `lastSitePill` saves the configuration as a side effect, so it
// is in place when the constructor body reads it. Destruction runs in reverse, so the ring goes
// before the desktop.
struct EditSyncRing {
    bench::SimulatedDesktop sim;
    RadialMenuController ring;
    kestramond::KestramondModel& model = ring.ensureModel();
    platform::Uuid lastSitePill = editSyncConfig();

    // Puts the ring into its open state by hand, with panel, menu key, layers and visibility set
    // directly, so no trigger or opening animation has to run first.
    EditSyncRing() {
        ring.stateForTesting().panel = std::make_shared<kestramond::RadialMenuPanel>(400);
        ring.panel()->setFrame({556, 291, 400, 400}, false);
        const RadialConfig& config = kestramond::ConfigManager::shared().config();
        // One copy feeds the effective layers, the current layer's id and the model's pills, so
        // all three agree with the saved "universal" menu.
        kestramond::RingSession::Layer layer = config.menus.at("universal").layers[0];
        ring.stateForTesting().sessionMenu.key = "universal";
        ring.setEffectiveLayers({layer});
        ring.stateForTesting().currentLayerID = layer.id;
        ring.setVisible(true);
        model.slices = layer.slices;
        model.emergence.bodyT = 1;
    }
};

// `before` is the count read just ahead of the timed loop. The counter divides the difference by
// the iterations: 3000 allocations over 1000 passes print as 3.
void editSyncAllocs(benchmark::State& state, long before) {
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
}

void BM_EditSyncVisibleSlices(benchmark::State& state) {
    EditSyncRing open;
    // One sync runs ahead of the baseline, so work that only a first call does stays out of the
    // count. Nothing edits the configuration in the loop, so the timed passes repeat a sync with
    // unchanged input.
    open.ring.editMode().syncVisibleSlicesBody(open.model);
    const long before = bench::allocationCount();
    for (auto _ : state) open.ring.editMode().syncVisibleSlicesBody(open.model);
    editSyncAllocs(state, before);
}
BENCHMARK(BM_EditSyncVisibleSlices)->Unit(benchmark::kMicrosecond);

void BM_EditFindLastSitePill(benchmark::State& state) {
    EditSyncRing open;
    const long before = bench::allocationCount();
    // The lookup takes nothing but the id. `open` is still needed, because building it saved the
    // configuration that holds this pill.
    for (auto _ : state) benchmark::DoNotOptimize(EditMode::findSlice(open.lastSitePill));
    editSyncAllocs(state, before);
}
BENCHMARK(BM_EditFindLastSitePill)->Unit(benchmark::kMicrosecond);

void BM_EditAltRevealFrame(benchmark::State& state) {
    EditSyncRing open;
    EditMode& edit = open.ring.editMode();
    double now = 100;
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        edit.beginAltReveal("bench");
        // The reveal is started and stepped once while the timer is paused, so the timed step is
        // the one 0.1 later and not the first.
        edit.stepAltReveal(now);
        const long before = bench::allocationCount();
        state.ResumeTiming();
        edit.stepAltReveal(now + 0.1);
        state.PauseTiming();
        allocations += bench::allocationCount() - before;
        state.ResumeTiming();
        // Keeps time rising from pass to pass: the first steps at 100 and 100.1, the second at 101
        // and 101.1.
        now += 1;
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EditAltRevealFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
