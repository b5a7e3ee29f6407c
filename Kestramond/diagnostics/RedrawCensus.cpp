/*
 * Counts how often view parts rebuild in answer to single model writes. A run hosts an offscreen
 * copy of the ring, then applies a fixed list of probes one after another, each with its own
 * counting window, and finish writes the results to the log and a JSON report. The steps alternate
 * between censusStart and censusCollect through the main queue. The counts and the observed model
 * live in one shared state, which beginLive also offers to other callers such as the timing runs,
 * so only one census can count at a time.
 */
#include "Kestramond/diagnostics/RedrawCensus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/diagnostics/EmergeParity.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/BuildInfo.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

namespace {

constexpr double kCensusSide = 1100;
// Gives the newly hosted view a second to settle, so that the work of its first appearance is not
// charged to the first probe.
constexpr double kCensusFirstProbeAfter = 1.0;
// Seconds between a probe's write and the reading of its counts. A run with a folder has 27
// probes, so the windows take at least 3.24 s after the first second.
constexpr double kCensusWindow = 0.12;
const char* const kCensusArrow = "\u2192";

// Shared by the queued blocks, which keep it alive between steps. Through the hosted copy it also
// owns the model that the shared state refers to by raw pointer.
struct CensusRun {
    EmergeParity::Hosted hosted;
    std::vector<RedrawCensus::Probe> probes;
    std::vector<RedrawCensus::Result> results;
    double startedAt = 0;
};

// The census window of the run in progress; its presence marks the run.
std::optional<EmergeParity::Hosted>& censusWindow() {
    // Allocated once and not destroyed at exit, so the reset hook's captured pointer stays valid
    // for the life of the process.
    static auto& window = *[] {
        auto* made = new std::optional<EmergeParity::Hosted>;
        platform::ResetHooks::add("RedrawCensus.window", [made] { made->reset(); });
        return made;
    }();
    return window;
}

// Kept outside the run because finish receives only the results, yet the report also states the
// number of root pills.
int& censusPillCount() {
    static int count = 0;
    return count;
}

void censusFlush(const CensusRun& run) { run.hosted.view->updateNow(); }

// Declared ahead because start and collect call each other.
void censusStart(const std::shared_ptr<CensusRun>& run, std::size_t k);

void censusCollect(const std::shared_ptr<CensusRun>& run, std::size_t k, double at) {
    // Updates still pending from the probe's write are carried out now, so they are counted before
    // the census ends.
    censusFlush(*run);
    run->results.push_back({run->probes[k].name, RedrawCensus::counts(), at});
    RedrawCensus::end();
    // The last probe leads to finish instead of a new start. The list holds at least the root
    // probes, so beginning at index 0 is valid.
    if (k + 1 == run->probes.size()) {
        RedrawCensus::finish(run->results);
        return;
    }
    censusFlush(*run);
    censusStart(run, k + 1);
}

void censusStart(const std::shared_ptr<CensusRun>& run, std::size_t k) {
    // Leftover updates are flushed before the counts are cleared; otherwise they would be charged
    // to this probe.
    censusFlush(*run);
    RedrawCensus::beginLive(run->hosted.model.get());
    // The origin is taken before the initial delay, so the first probe is reported at about 1.00 s
    // and the second no earlier than about 1.12 s.
    const double at = platform::Clock::shared().mediaTime() - run->startedAt;
    // Written only after counting has begun, so that a rebuild triggered directly by the write is
    // included.
    run->probes[k].apply(*run->hosted.model);
    platform::MainQueue::asyncAfter(kCensusWindow, [run, k, at] { censusCollect(run, k, at); });
}

// "key count · key count", largest first, ties by key.
std::string censusParts(const std::map<std::string, int>& counts) {
    std::vector<std::pair<std::string, int>> rows(counts.begin(), counts.end());
    // The map delivers keys in order and a stable sort keeps that order among equals: a 2, b 5, c
    // 2 becomes b 5, a 2, c 2.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string out;
    for (const auto& [key, count] : rows) {
        if (!out.empty()) out += " \u00B7 ";
        out += key + " " + std::to_string(count);
    }
    return out;
}

}  // namespace

bool RedrawCensus::perPill = false;

RedrawCensus::State& RedrawCensus::state() {
    static State& s = *[] {
        auto* made = new State;
        // The hook empties the state in place, so references obtained earlier remain valid after a
        // reset.
        platform::ResetHooks::add("RedrawCensus", [made] {
            *made = State{};
            perPill = false;
            censusPillCount() = 0;
        });
        return made;
    }();
    return s;
}

// Starts from empty counts and replaces the previous target, so a census already counting loses
// its figures. The models are held as raw pointers and must outlive the counting.
void RedrawCensus::beginLive(const KestramondModel* model, const KestramondModel* ghost) {
    State& s = state();
    s.counts = {};
    s.target = model;
    s.ghost = ghost;
}

std::map<std::string, int> RedrawCensus::endLive() {
    State& s = state();
    std::map<std::string, int> counts = std::move(s.counts);
    // A moved-from map has unspecified contents, so it is emptied explicitly for the next census.
    s.counts = {};
    s.target = nullptr;
    s.ghost = nullptr;
    return counts;
}

bool RedrawCensus::running() { return censusWindow().has_value(); }

std::filesystem::path RedrawCensus::reportPath() {
    return platform::Paths::caches() / "redraw-census.json";
}

void RedrawCensus::observe() {
    if (!AppPaths::isDevBuild()) return;
    platform::DistributedNotificationCenter::default_().addObserver(
        "com.kestramond.dev.redrawCensus", [](const platform::Notification&) { run(); });
}

// The order is part of the measurement, since each probe starts from the state the previous ones
// left. Writes of an unchanged value stand beside real changes to show whether an equal write
// causes rebuilds.
std::vector<RedrawCensus::Probe> RedrawCensus::probes(int pills, std::optional<int> folder,
                                                      std::vector<SliceConfig> children) {
    const int m = std::max(pills - 1, 0);
    // Keeps the indices within the ring: 8 pills give a = 2 and b = 3, while 2 pills give 1 for
    // both, so the step from a to b then writes the same value.
    const int a = std::min(m, 2), b = std::min(m, 3);
    const std::string as = std::to_string(a), bs = std::to_string(b);
    const std::string arrow = kCensusArrow;
    using M = KestramondModel;
    std::vector<Probe> list{
        {"idle (nothing written)", [](M&) {}},
        {"hoveredSlice nil" + arrow + as, [a](M& m) { m.hoveredSlice = a; }},
        {"hoveredSlice " + as + arrow + as + " (same)", [a](M& m) { m.hoveredSlice = a; }},
        {"hoveredSlice " + as + arrow + bs, [b](M& m) { m.hoveredSlice = b; }},
        {"hoveredPillContact " + arrow + bs, [b](M& m) { m.hoveredPillContact = b; }},
        {"swell cell " + bs + " (its own clock)", [b](M& m) { m.swell.cell(false, b).v = 1.08; }},
        {"gooBusy (same value)", [](M& m) { m.gooBusy = m.gooBusy.peek(); }},
        {"cursorOverHub toggled", [](M& m) { m.cursorOverHub = !m.cursorOverHub.peek(); }},
        {"isCancelState " + arrow + "true", [](M& m) { m.isCancelState = true; }},
        {"isCancelState " + arrow + "false", [](M& m) { m.isCancelState = false; }},
        {"armFill starts (index + 0.20)",
         [b](M& m) {
             // Index and progress are written as one probe; the next probe changes the progress
             // alone, which separates starting a fill from advancing it.
             m.armFillIndex = b;
             m.armFillProgress = 0.20;
         }},
        {"armFillProgress 0.20" + arrow + "0.25 (a mouse move)",
         [](M& m) { m.armFillProgress = 0.25; }},
        {"firePulse 0.20", [](M& m) { m.firePulse = 0.20; }},
        {"confirmPullT 0.30", [](M& m) { m.confirmPullT = 0.30; }},
        {"ringFlip one step",
         [](M& m) {
             // The spring is stepped on a copy and assigned back, so the model sees a single write
             // for a step of 1/120 s.
             FlipSpring spring = m.ringFlip.peek();
             spring.step(1.0 / 120);
             m.ringFlip = spring;
         }},
        {"flipScale 0.95", [](M& m) { m.flipScale = 0.95; }},
        {"flipFade 0.90", [](M& m) { m.flipFade = 0.90; }},
        {"editDragPreviewTick +1",
         [](M& m) { m.editDragPreviewTick = m.editDragPreviewTick.peek() + 1; }},
        {"bodyT 0.99 (emergence clock)", [](M& m) { m.emergence.bodyT = 0.99; }},
        {"hub lean (its own clock)", [](M& m) { m.hubLean.setTilt({0.2, 0}); }},
    };
    if (!folder) return list;
    const int f = *folder;
    list.push_back({"folderShrink starts (index + 0.30)", [f](M& m) {
                        m.folderShrinkIndex = f;
                        m.folderShrinkProgress = 0.30;
                    }});
    list.push_back({"folderShrinkProgress 0.30" + arrow + "0.35 (a mouse move)",
                    [](M& m) { m.folderShrinkProgress = 0.35; }});
    // Clears the shrink left by the two probes before it and opens the folder, which the satellite
    // probes after it depend on. It is counted and reported like the others.
    list.push_back({"folder opens (setup)", [f, children](M& m) {
                        m.folderShrinkIndex = std::nullopt;
                        m.folderShrinkProgress = 0;
                        m.satelliteParent = f;
                        m.satelliteSlices = children;
                        m.fanOpen = true;
                        m.satOpenT = 1;
                    }});
    list.push_back({"satOpenT 1.00" + arrow + "0.90 (a frame of a folder opening)",
                    [](M& m) { m.satOpenT = 0.90; }});
    list.push_back({"satCloseT 0.30 (a frame of a folder closing)",
                    [](M& m) { m.satCloseT = 0.30; }});
    list.push_back({"satelliteHovered nil" + arrow + "0", [](M& m) { m.satelliteHovered = 0; }});
    list.push_back({"satelliteHovered 0" + arrow + "0 (same)",
                    [](M& m) { m.satelliteHovered = 0; }});
    return list;
}

void RedrawCensus::run() {
    if (running()) {
        DebugLog::write("[CENSUS] already running");
        return;
    }
    // The menu iterator and the pill list below point into this local copy, which ends with the
    // function; the later steps use what is copied into the model and the probes.
    const RadialConfig config = ConfigManager::shared().config();
    const auto menu = config.menus.find(std::string(MenuStoreKey::universal));
    // Returns before the census window is set, so a configuration without a universal layer does
    // not leave the run marked as active.
    if (menu == config.menus.end() || menu->second.layers.empty()) return;
    const std::vector<SliceConfig>& pills = menu->second.layers.front().slices;
    const int n = static_cast<int>(pills.size());
    // Picks the first submenu pill with a non-empty child list. That choice is what makes the
    // dereference of its children further down valid.
    std::optional<int> folder;
    for (int i = 0; i < n && !folder; ++i)
        if (pills[i].actionType == "submenu" && pills[i].children && !pills[i].children->empty())
            folder = i;
    auto model = std::make_shared<KestramondModel>();
    model->appearance = config.appearance;
    model->seatTableOverride =
        menu->second.fixedEightSlots
            ? std::optional<std::vector<int>>(DualList::slotTable(pills, 8))
            : std::nullopt;
    model->isOffscreenCopy = true;
    model->probeLandsSwell = true;
    model->slices = pills;
    model->isPresented = true;
    // Starts with the body value at its full 1.0, so the later 0.99 probe is a small step away
    // from it.
    model->emergence.bodyT = 1.0;
    model->emergeKind = KestramondModel::EmergeKind::arrive;

    auto run = std::make_shared<CensusRun>();
    run->hosted = EmergeParity::hostAt(model, {EmergeParity::kOffscreen, EmergeParity::kOffscreen},
                                       kCensusSide, std::nullopt);
    // From here on running returns true and further requests are refused, until finish or the
    // reset hook empties the window.
    censusWindow() = run->hosted;
    model->emergePulse = model->emergePulse.peek() + 1;
    censusPillCount() = n;
    run->probes = probes(n, folder, folder ? *pills[*folder].children : std::vector<SliceConfig>{});
    run->startedAt = platform::Clock::shared().mediaTime();
    DebugLog::write([n, folder, count = run->probes.size()] {
        return "[CENSUS] start \u2014 build " + std::string(BuildInfo::kBuildStamp) + ", " +
               std::to_string(n) + " root pills, folder " +
               (folder ? std::to_string(*folder) : std::string("none")) + ", " +
               std::to_string(count) + " probes";
    });
    platform::MainQueue::asyncAfter(kCensusFirstProbeAfter, [run] { censusStart(run, 0); });
}

void RedrawCensus::finish(const std::vector<Result>& results) {
    // The window may already be gone if a reset came in between, hence the test. Emptying it
    // afterwards permits the next run.
    if (censusWindow()) censusWindow()->window->orderOut();
    censusWindow().reset();
    // The run's last reference may go once this returns, so the raw pointer to its model is
    // dropped here.
    state().target = nullptr;
    nlohmann::json probes = nlohmann::json::array();
    for (const Result& r : results) {
        int total = 0;
        for (const auto& entry : r.counts) total += entry.second;
        const std::string parts = censusParts(r.counts);
        DebugLog::write([&] {
            char at[32];
            std::snprintf(at, sizeof at, "[CENSUS] +%.2fs ", r.at);
            return at + r.name + ": " + std::to_string(total) + " rebuilds" +
                   (parts.empty() ? std::string() : " \u2014 " + parts);
        });
        // Times are rounded to hundredths for the report: 1.234 becomes 123.4, then 123, then
        // 1.23.
        probes.push_back({{"probe", r.name},
                          {"total", total},
                          {"parts", r.counts.empty() ? nlohmann::json::object()
                                                     : nlohmann::json(r.counts)},
                          {"at", std::round(r.at * 100) / 100}});
    }
    const nlohmann::json report{{"build", std::string(BuildInfo::kBuildStamp)},
                                {"rootPills", censusPillCount()},
                                {"probes", probes}};
    (void)platform::Files::createDirectories(reportPath().parent_path());
    (void)platform::Files::writeAtomically(reportPath(), report.dump(2));
    DebugLog::write([] { return "[CENSUS] done \u2014 " + reportPath().string(); });
}

}  // namespace kestramond
