/*
 * Draws copies of the ring in transparent or off-screen windows, for two separate jobs. The
 * warm-up shows the looks of the stored menus once each, lets them settle and closes them. The
 * parity run moves the clock of one live ring step by step and compares it, pixel by pixel, with
 * rings built fresh at the same times, saving the pairs that differ. Both are chains of delayed
 * main-queue blocks that share a run object, and both get their windows from model(), content()
 * and host().
 */
#include "Kestramond/diagnostics/EmergeParity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/BuildInfo.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingPresence.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/layers/RingLayerView.h"
#include "Kestramond/windows/CVDWindowImage.h"
#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "KestramondCore/model/MenuWalk.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/Paths.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/Timer.h"
#include "Platform/ui/HostingView.h"
#include "Platform/windows/WindowImages.h"

namespace kestramond {

namespace {

using Variant = EmergeParity::Variant;
using Hosted = EmergeParity::Hosted;

// Seconds after a warm window goes up. The order matters: the springs settle first, the bands are
// then applied to the settled shape, and the window closes last.
constexpr double kWarmSettleAfter = 0.5;
constexpr double kWarmApplyAfter = 0.8;
constexpr double kWarmCloseAfter = 3;
constexpr double kWarmStateGap = 0.35;
constexpr double kWarmVisibleRecheck = 1;
constexpr double kParityFirstStepAfter = 0.8;
// Time for the live view to follow a clock change before its picture is taken; too short a gap
// would show up as false differences.
constexpr double kParityStepGap = 0.12;
// Largest difference in one colour channel, out of 255, that still counts as equal.
constexpr int kParityPixelTolerance = 6;
constexpr int kSwellIndices = 64;
// The browser whose context ring the parity probe draws.
constexpr std::string_view kParityBrowser = "com.apple.Safari";

struct EmergeParityLists {
    std::vector<Hosted> windows;
    std::vector<Hosted> warmWindows;
};

EmergeParityLists& emergeParityLists() {
    static EmergeParityLists& lists = *[] {
        auto* made = new EmergeParityLists;
        // The reset assigns into the same object, so references handed out by windows() and
        // warmWindows() stay valid.
        platform::ResetHooks::add("EmergeParity", [made] { *made = EmergeParityLists{}; });
        return made;
    }();
    return lists;
}

// Text beyond 511 characters is cut. Strings must be passed as C strings, since the values go
// straight to snprintf.
std::string emergeParityFormat(const char* format, auto... values) {
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Takes down the parity windows only; warm windows close on their own timers.
void emergeParityOrderOutAll() {
    for (const Hosted& hosted : EmergeParity::windows())
        if (hosted.window) hosted.window->orderOut();
    EmergeParity::windows().clear();
}

// ---- The warm-up's run ----

struct WarmRun {
    std::vector<Variant> states;
    int finished = 0;
    double scale = 0;
    std::string appearance = "?";
    double startedAt = 0;
};

// Called once for each state, drawn or skipped, so the summary comes when the last window has
// closed and not when the last one was opened.
void warmFinished(const std::shared_ptr<WarmRun>& run) {
    if (++run->finished != static_cast<int>(run->states.size())) return;
    const double ms = (platform::Clock::shared().mediaTime() - run->startedAt) * 1000;
    DebugLog::write([run, ms] {
        return emergeParityFormat(
            "[WARM] %d states warmed in %.0f ms (the universal ring, its folders, the arrange "
            "entry, every other stored menu with pills and its folders) \u2014 scale %.0f, %s",
            static_cast<int>(run->states.size()), ms, run->scale, run->appearance.c_str());
    });
}

bool emergeParityRingShown() {
    RingPresence* ring = RingPresence::current();
    return ring && ring->isVisible();
}

// Handles one state and schedules the next, so the main thread is free between states. While the
// real ring shows, the chain stops at `i` and the timer takes it up again at the same state.
void warmStep(const std::shared_ptr<WarmRun>& run, std::size_t i) {
    if (i >= run->states.size()) return;
    if (emergeParityRingShown()) {
        // One repeating timer while the ring shows: its looks cost the open ring nothing.
        platform::Timer::scheduled(kWarmVisibleRecheck, true, [run, i](platform::Timer& timer) {
            if (emergeParityRingShown()) return;
            // Stopped before going on, or each later tick would start another chain.
            timer.invalidate();
            warmStep(run, i);
        });
        return;
    }
    const Variant& state = run->states[i];
    std::shared_ptr<KestramondModel> model = EmergeParity::model(state, 1.0);
    if (!model) {
        // A menu can vanish from the settings after the list was made; its state still counts, or
        // the summary would never be logged.
        warmFinished(run);
    } else {
        const KestramondContent content = EmergeParity::content(*model);
        const double side =
            state.room == Variant::Room::wide ? EmergeParity::kWideSide : EmergeParity::kRingSide;
        const Hosted hosted =
            EmergeParity::host(model, static_cast<int>(i), true, content, side);
        hosted.view->updateNow();
        // model() left the primed pulse equal to this one. Raising it between two updates lets the
        // view first appear and then see the pulse change.
        model->emergePulse = model->emergePulse.peek() + 1;
        hosted.view->updateNow();
        // Read from a real window, as the scale and appearance are known only there; they stay 0
        // and "?" if the first state had no model.
        if (i == 0) {
            run->scale = hosted.window->backingScaleFactor();
            run->appearance = std::string(hosted.window->effectiveAppearance().name());
        }
        // The model is held along with the content, which was built from its bare address.
        platform::MainQueue::asyncAfter(kWarmSettleAfter, [content, model] {
            EmergeParity::settleGoo(content, *model);
        });
        platform::MainQueue::asyncAfter(kWarmApplyAfter,
                                        [view = hosted.view] { EmergeParity::applyBands(*view); });
        // The window goes with its view and model: a window kept alone would draw a model
        // already gone.
        platform::MainQueue::asyncAfter(kWarmCloseAfter, [run, hosted] {
            hosted.window->close();
            auto& list = EmergeParity::warmWindows();
            // Matched by window and not by position, because other states add and remove entries
            // meanwhile.
            std::erase_if(list, [&hosted](const Hosted& h) { return h.window == hosted.window; });
            warmFinished(run);
        });
    }
    platform::MainQueue::asyncAfter(kWarmStateGap, [run, i] { warmStep(run, i + 1); });
}

// The result points into `config`, so the caller must keep that object alive while using it and
// must not pass a temporary. A menu without layers counts as missing, which makes layers.front()
// valid for callers.
const MenuLayers<SliceConfig>* emergeParityMenu(const RadialConfig& config,
                                                const std::string& key) {
    const auto at = config.menus.find(key);
    if (at == config.menus.end() || at->second.layers.empty()) return nullptr;
    return &at->second;
}

bool emergeParityIsFolder(const SliceConfig& pill) {
    return pill.actionType == "submenu" && pill.children && !pill.children->empty();
}

// ---- The parity run ----

struct ParityRun {
    std::vector<Variant> states;
    int differing = 0;
    int worst = 0;
    Hosted live;
    std::vector<Hosted> fresh;
};

void parityNext(const std::shared_ptr<ParityRun>& run, std::size_t i);

// Compares the live ring with the fresh one for time `k`, then moves the live clock on and comes
// back after a pause. The clock must change after the snapshot and before the wait, so that each
// picture shows its own step.
void parityStep(const std::shared_ptr<ParityRun>& run, std::size_t i, std::size_t k) {
    std::optional<platform::drawing::Image> live =
        EmergeParity::snap(*run->live.view, *run->live.window);
    std::optional<platform::drawing::Image> fresh;
    // Without a live picture there is nothing to compare, so the second capture is spared. A step
    // lacking either picture is passed over and not counted as differing.
    if (live) fresh = EmergeParity::snap(*run->fresh[k].view, *run->fresh[k].window);
    if (live && fresh) {
        const std::pair<int, int> compared = EmergeParity::diff(*live, *fresh);
        const int count = compared.first, max = compared.second;
        // Pictures of different sizes come back as -1, which counts as a differing step but leaves
        // the worst pixel count as it was.
        if (count != 0) {
            ++run->differing;
            run->worst = std::max(run->worst, count);
            const std::string label = emergeParityFormat("%s t=%.2f", run->states[i].name.c_str(),
                                                         EmergeParity::kClock[k]);
            // The values are read now, because the log closure may run after the clock has moved
            // on.
            const double liveT = run->live.model->emergence.bodyT();
            const double freshT = run->fresh[k].model->emergence.bodyT();
            DebugLog::write([label, count, max, liveT, freshT] {
                return emergeParityFormat(
                    "[PARITY] %s \u2014 %d px differ (max %d) \u00B7 live bodyT=%.2f fresh "
                    "bodyT=%.2f",
                    label.c_str(), count, max, liveT, freshT);
            });
            const std::string base = EmergeParity::fileBase(label);
            (void)live->writePng(EmergeParity::folder() / (base + "-A-live.png"));
            (void)fresh->writePng(EmergeParity::folder() / (base + "-B-fresh.png"));
        }
    }
    if (k + 1 < EmergeParity::kClock.size() && k + 1 < run->fresh.size()) {
        run->live.model->emergence.bodyT = EmergeParity::kClock[k + 1];
        platform::MainQueue::asyncAfter(kParityStepGap,
                                        [run, i, k] { parityStep(run, i, k + 1); });
        return;
    }
    emergeParityOrderOutAll();
    parityNext(run, i + 1);
}

void parityNext(const std::shared_ptr<ParityRun>& run, std::size_t i) {
    if (i >= run->states.size()) {
        // The planned total, including steps that gave no picture.
        const int steps = static_cast<int>(run->states.size() * EmergeParity::kClock.size());
        DebugLog::write([differing = run->differing, steps, worst = run->worst] {
            return "[PARITY] done \u2014 " + std::to_string(differing) + " of " +
                   std::to_string(steps) + " steps differ; worst " + std::to_string(worst) +
                   " px (a stale piece = a pill part that did not follow the clock)";
        });
        emergeParityOrderOutAll();
        return;
    }
    // The live ring starts at time 0 and is later moved; each fresh ring below is built at its
    // time and never moved. A part that ignores clock changes therefore differs between the two.
    std::shared_ptr<KestramondModel> live = EmergeParity::model(run->states[i], 0);
    if (!live) {
        parityNext(run, i + 1);
        return;
    }
    run->live = EmergeParity::host(live, 0, false);
    run->fresh.clear();
    for (std::size_t k = 0; k < EmergeParity::kClock.size(); ++k) {
        std::shared_ptr<KestramondModel> fresh =
            EmergeParity::model(run->states[i], EmergeParity::kClock[k]);
        // Whether a model can be made depends on the menu and not on the time, so the fresh list
        // ends up either empty or in step with the clock's indices.
        if (!fresh) continue;
        // Slot 0 holds the live window, so the fresh ones start at 1 and stand beside it.
        run->fresh.push_back(EmergeParity::host(fresh, static_cast<int>(k) + 1, false,
                                                EmergeParity::content(*fresh)));
    }
    platform::MainQueue::asyncAfter(kParityFirstStepAfter, [run, i] {
        if (run->fresh.empty()) {
            emergeParityOrderOutAll();
            parityNext(run, i + 1);
            return;
        }
        // Set again after the windows have settled, with a further pause before the first picture.
        run->live.model->emergence.bodyT = 0.0;
        platform::MainQueue::asyncAfter(kParityStepGap, [run, i] { parityStep(run, i, 0); });
    });
}

}  // namespace

std::vector<Hosted>& EmergeParity::windows() { return emergeParityLists().windows; }
std::vector<Hosted>& EmergeParity::warmWindows() { return emergeParityLists().warmWindows; }

// Builds a ring model from the current settings with its emergence clock held at `t`; null when
// the menu is missing or has no layers. The pills are those of the first layer.
std::shared_ptr<KestramondModel> EmergeParity::model(const Variant& variant, double t) {
    // A local copy that has to outlive `menu`, which points into it.
    const RadialConfig config = ConfigManager::shared().config();
    const MenuLayers<SliceConfig>* menu = emergeParityMenu(config, variant.menu);
    if (!menu) return nullptr;
    const std::vector<SliceConfig>& pills = menu->layers.front().slices;
    auto model = std::make_shared<KestramondModel>();
    model->appearance = config.appearance;
    model->appIconScale = config.switcherIconScale;
    model->switcherScale = model->menuKind.peek() == RingKind::apps && config.switcherHideLabels
                               ? std::optional<SwitcherIconScale>(config.switcherIconScale)
                               : std::nullopt;
    // Menus with fixed seats get a table for eight slots; the others leave the override empty.
    model->seatTableOverride = menu->fixedEightSlots
                                   ? std::optional<std::vector<int>>(DualList::slotTable(pills, 8))
                                   : std::nullopt;
    model->isOffscreenCopy = true;
    model->probeHoldsEmergence = true;
    model->slices = pills;
    model->isPresented = true;
    // The variant runs after the general settings, so it can replace them, but before the clock is
    // set, so `t` holds whatever it does.
    if (variant.setup) variant.setup(*model);
    model->emergence.bodyT = t;
    // Marks the current pulse as already handled, so a new model doesn't look as if an emergence
    // were waiting to start.
    if (model->primedPulse.peek() != model->emergePulse.peek())
        model->primedPulse = model->emergePulse.peek();
    return model;
}

KestramondContent EmergeParity::content(KestramondModel& model) {
    KestramondContent content(&model);
    content.hubSwallowT.set(1.0);
    return content;
}

Hosted EmergeParity::host(std::shared_ptr<KestramondModel> model, int slot, bool warm,
                          std::optional<KestramondContent> content, std::optional<double> room) {
    // Cold windows stand off screen, one step further along for each slot, so they don't cover
    // each other. Warm windows ignore the slot and share the main screen's origin, where being
    // fully transparent hides them.
    platform::Point origin{kOffscreen - kSlotStep * slot, kOffscreen};
    if (warm) {
        const std::optional<platform::Screen> screen = platform::Screen::main();
        origin = screen ? screen->frame.origin : platform::Point{0, 0};
    }
    // An explicit room wins; otherwise warm windows get the wide side and parity windows the ring
    // side.
    Hosted hosted = hostAt(std::move(model), origin, room ? *room : warm ? kWideSide : kRingSide,
                           std::move(content), warm);
    (warm ? warmWindows() : windows()).push_back(hosted);
    return hosted;
}

Hosted EmergeParity::hostAt(std::shared_ptr<KestramondModel> model, platform::Point origin,
                            double side, std::optional<KestramondContent> content, bool warm) {
    const KestramondContent shown = content ? *content : EmergeParity::content(*model);
    // The dark scheme is fixed here and the dark appearance on the window below, so the pictures
    // don't change with the system's setting.
    auto view = std::make_shared<platform::ui::HostingView>(
        platform::ui::View(shown)
            .frame(side, side)
            .environment(&platform::ui::EnvironmentValues::colorScheme,
                         platform::ui::ColorScheme::dark));
    view->setFrame({0, 0, side, side});
    auto window = std::make_shared<platform::Window>(platform::Rect{origin.x, origin.y, side, side},
                                                     platform::StyleMask::borderless,
                                                     platform::BackingStore::buffered, false);
    if (warm) {
        window->setAlphaValue(0);
        window->setIgnoresMouseEvents(true);
        // Warm windows are closed while shared pointers still hold them, so closing must not
        // release them as well. Parity windows are only ordered out.
        window->setReleasedWhenClosed(false);
    }
    window->setAppearance(platform::drawing::Appearance::darkAqua());
    window->setContentView(view);
    // Relative to window 0, "below" means behind the other windows of its level.
    window->order(platform::WindowOrderingMode::below, 0);
    return {std::move(model), window, view};
}

void EmergeParity::settleGoo(const KestramondContent& content, KestramondModel& model) {
    // Runs 120 steps of 1/60 s, two seconds of spring movement, at once. The hold comes after the
    // steps, so that the settled shape is the one kept.
    for (int i = 0; i < 120; ++i) content.stepGooSpring(1.0 / 60);
    model.probeHoldsGoo = true;
    SwellClock::Values zero;
    for (int i = 0; i < kSwellIndices; ++i) zero.emplace_back(i, 0.0);
    // Zeros for indices 0 to 63 go out first and the springs' own values second; in the other
    // order the swell would end at zero.
    model.swell.publish(zero, zero);
    SwellClock::Values root, sat;
    for (const auto& [index, spring] : content.gooState->hoverSwell)
        root.emplace_back(index, spring.first);
    for (const auto& [index, spring] : content.satGooState->hoverSwell)
        sat.emplace_back(index, spring.first);
    model.swell.publish(root, sat);
}

// The first update brings waiting model changes into the view before the layers are applied, and
// the second takes in what applying them changed.
void EmergeParity::applyBands(platform::ui::HostingView& view) {
    view.updateNow();
    RingLayerView::applyAll(view);
    view.updateNow();
}

// ---- The warm-up ----

std::vector<Variant> EmergeParity::folders(const std::string& key,
                                           const std::vector<SliceConfig>& layer) {
    std::vector<Variant> states;
    const int n = static_cast<int>(layer.size());
    if (n == 0) return states;
    const AppearanceConfig look = ConfigManager::shared().config().appearance;
    double orbit = look.orbitRadius;
    // Pills on a circle of radius R stand 2R·sin(π/m) apart, which must be at least the pill size
    // plus 8. With pills of 56 and 12 seats that gives R = 64 / (2 × 0.2588), about 124, so an
    // orbit of 90 grows to 124; with 8 seats it needs about 84 and 90 stays. A single pill has no
    // neighbour, and sin(π) would leave almost nothing to divide by.
    if (n > 1) {
        int m = n;
        if (RingMetrics::fixedSlotTable &&
            static_cast<int>(RingMetrics::fixedSlotTable->size()) == n)
            m = RingMetrics::fixedSlotSpacingN;
        orbit = std::max(orbit, (look.pillSize + 8) / (2 * std::sin(M_PI / m)));
    }
    // Distance from the ring's centre to the opened folder. With pills of 56 and an orbit of 90 it
    // is 28 + 6 + 90 + 8 = 132, so a folder at angle 0 is pulled to (132, 0).
    const double reach = look.pillSize * 0.5 + 6 + orbit + 8;
    for (int i = 0; i < n; ++i) {
        if (!emergeParityIsFolder(layer[i])) continue;
        const double theta =
            GrammarEngine::pillAngleDeg(i, n, false, RingMetrics::fixedSlotTable) * M_PI / 180;
        const platform::Point pull{reach * std::cos(theta), reach * std::sin(theta)};
        std::vector<SliceConfig> children = *layer[i].children;
        // The children and the offset are captured by value, because the setup runs later, when
        // the layer passed in may be gone. The wide room leaves space for the fan outside the
        // ring.
        states.push_back({key + " folder " + std::to_string(i), key, Variant::Room::wide,
                          [i, children, pull](KestramondModel& m) {
                              m.emergeKind = KestramondModel::EmergeKind::arrive;
                              m.satelliteParent = i;
                              m.satelliteSlices = children;
                              m.fanOpen = true;
                              m.satOpenT = 1.0;
                              m.satPullOutOffset = pull;
                          }});
    }
    return states;
}

// Lists the looks in the order they are warmed: the universal ring, its folders, the arrange
// entry, then the other menus in walk order, each followed by its folders. Without a universal
// menu the list is empty and nothing is warmed.
std::vector<Variant> EmergeParity::warmStates() {
    const RadialConfig config = ConfigManager::shared().config();
    const std::string universal(MenuStoreKey::universal);
    const MenuLayers<SliceConfig>* menu = emergeParityMenu(config, universal);
    if (!menu) return {};
    const auto arrive = [](KestramondModel& m) {
        m.emergeKind = KestramondModel::EmergeKind::arrive;
    };
    std::vector<Variant> states{{universal, universal, Variant::Room::ring, arrive}};
    for (Variant& v : folders(universal, menu->layers.front().slices)) states.push_back(v);
    const std::vector<ArrangeLayerFace> faces =
        ArrangeMode::layerRowFaces(*menu, menu->layers.front().id);
    states.push_back({"arrange", universal, Variant::Room::wide, [faces](KestramondModel& m) {
                          m.emergeKind = KestramondModel::EmergeKind::arrive;
                          m.editArrangeMode = true;
                          m.arrangeLayerRowStore.layerFaces = faces;
                      }});
    std::vector<std::string> keys;
    for (const auto& entry : config.menus) keys.push_back(entry.first);
    for (const std::string& key : MenuWalk::order(std::move(keys))) {
        // The universal menu is already in the list, and the apps ring gets no warm window.
        if (key == universal || key == MenuStoreKey::apps) continue;
        const MenuLayers<SliceConfig>* other = emergeParityMenu(config, key);
        if (!other || other->layers.front().slices.empty()) continue;
        states.push_back({key, key, Variant::Room::ring, arrive});
        for (Variant& v : folders(key, other->layers.front().slices)) states.push_back(v);
    }
    return states;
}

void EmergeParity::warm() {
    auto run = std::make_shared<WarmRun>();
    run->states = warmStates();
    if (run->states.empty()) return;
    // The measured time starts here, so it includes waits for the open ring and the last window's
    // 3 s.
    run->startedAt = platform::Clock::shared().mediaTime();
    warmStep(run, 0);
}

// ---- The parity probe ----

void EmergeParity::observe() {
    if (!AppPaths::isDevBuild()) return;
    // Distributed notifications cross process borders, so posting this name from outside the app
    // starts a run.
    platform::DistributedNotificationCenter::default_().addObserver(
        "com.kestramond.dev.emergeParity", [](const platform::Notification&) { run(); });
}

std::vector<Variant> EmergeParity::parityStates() {
    const RadialConfig config = ConfigManager::shared().config();
    std::vector<Variant> states;
    const std::string keys[] = {std::string(MenuStoreKey::universal),
                                std::string(MenuStoreKey::deck),
                                std::string(MenuStoreKey::contextPrefix) +
                                    std::string(kParityBrowser)};
    for (const std::string& key : keys) {
        const MenuLayers<SliceConfig>* menu = emergeParityMenu(config, key);
        if (!menu) continue;
        const int n = static_cast<int>(menu->layers.front().slices.size());
        // Keeps the index inside small rings: aim(3, 4) gives 3 with four or more pills, but 2
        // with three pills. An empty ring gives -1.
        const auto aim = [n](int index, int fewer) { return n < fewer ? n - 1 : index; };
        using Kind = KestramondModel::EmergeKind;
        states.push_back({key + "/open", key, Variant::Room::ring,
                          [](KestramondModel& m) { m.emergeKind = Kind::arrive; }});
        states.push_back({key + "/close", key, Variant::Room::ring,
                          [](KestramondModel& m) { m.emergeKind = Kind::close; }});
        states.push_back({key + "/hovered", key, Variant::Room::ring,
                          [hovered = aim(1, 2)](KestramondModel& m) {
                              m.emergeKind = Kind::arrive;
                              m.hoveredSlice = hovered;
                          }});
        states.push_back({key + "/confirmed", key, Variant::Room::ring,
                          [confirmed = aim(3, 4)](KestramondModel& m) {
                              m.emergeKind = Kind::arrive;
                              m.confirmedSlice = confirmed;
                          }});
        states.push_back({key + "/lifted", key, Variant::Room::ring,
                          [lean = aim(2, 3)](KestramondModel& m) {
                              m.emergeKind = Kind::arrive;
                              m.compassTransition = CompassTransition::leaning(lean, 0.5);
                          }});
    }
    return states;
}

std::filesystem::path EmergeParity::folder() { return platform::Paths::caches() / "parity"; }

std::string EmergeParity::fileBase(const std::string& label) {
    // A label such as "a/open t=0.25" becomes "a_open_t=0.25"; a slash left in would name a
    // subfolder.
    std::string base = label;
    std::replace(base.begin(), base.end(), '/', '_');
    std::replace(base.begin(), base.end(), ':', '-');
    std::replace(base.begin(), base.end(), ' ', '_');
    return base;
}

void EmergeParity::run() {
    std::vector<Variant> states = parityStates();
    std::error_code ignored;
    // Old pictures go first, so the folder afterwards holds pictures of this run's differences
    // alone.
    std::filesystem::remove_all(folder(), ignored);
    std::filesystem::create_directories(folder(), ignored);
    DebugLog::write([count = states.size()] {
        return "[PARITY] start \u2014 build " + std::string(BuildInfo::kBuildStamp) + ", " +
               std::to_string(count) + " variants \u00D7 " +
               std::to_string(EmergeParity::kClock.size()) + " steps";
    });
    next(std::move(states), 0, 0, 0);
}

// Starts the chain at `index` with counts carried in; run() passes zeros.
void EmergeParity::next(std::vector<Variant> states, std::size_t index, int worst,
                        int differing) {
    auto run = std::make_shared<ParityRun>();
    run->states = std::move(states);
    run->worst = worst;
    run->differing = differing;
    parityNext(run, index);
}

std::optional<platform::drawing::Image> EmergeParity::snap(platform::ui::HostingView& view,
                                                           platform::Window& window) {
    applyBands(view);
    // A negative number means the window has no counterpart in the window server, so there is
    // nothing to capture.
    if (window.windowNumber() < 0) return std::nullopt;
    return CVDWindowImage(static_cast<std::uint32_t>(window.windowNumber()),
                          platform::kWindowImageBoundsIgnoreFraming, platform::Rect::null());
}

// Returns how many pixels differ beyond the tolerance and the largest channel difference seen. The
// maximum also takes in differences within the tolerance, so a count of 0 can come with a maximum
// of up to 6.
std::pair<int, int> EmergeParity::diff(const platform::drawing::Image& a,
                                       const platform::drawing::Image& b) {
    if (!a.bitmap || !b.bitmap || a.pixelWidth() != b.pixelWidth() ||
        a.pixelHeight() != b.pixelHeight())
        return {-1, 255};
    const auto& pa = a.bitmap->pixels;
    const auto& pb = b.bitmap->pixels;
    if (pa.empty()) return {0, 0};
    int count = 0, max = 0;
    const std::size_t n = std::min(pa.size(), pb.size());
    const std::uint32_t* qa = pa.data();
    const std::uint32_t* qb = pb.data();
    for (std::size_t i = 0; i < n; ++i) {
        // Most pixels of two pictures of one ring agree: those need no channel by channel look.
        if (qa[i] == qb[i]) continue;
        // A pixel is judged by its worst channel, not by a sum: channels off by 6, 6, 6 and 0
        // still pass, while a single one off by 7 counts.
        int d = 0;
        for (int shift = 0; shift < 32; shift += 8)
            d = std::max(d, std::abs(static_cast<int>((qa[i] >> shift) & 0xFF) -
                                     static_cast<int>((qb[i] >> shift) & 0xFF)));
        if (d > kParityPixelTolerance) ++count;
        max = std::max(max, d);
    }
    return {count, max};
}

}  // namespace kestramond
