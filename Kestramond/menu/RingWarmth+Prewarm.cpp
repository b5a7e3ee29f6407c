// Launch warm-ups, so that the first open pays for no first-time work: a throw-away frame of the
// ring, every lane's pill faces rendered a few at a time, the icons and names the faces and the
// switcher need, the panels a fire can show, and the always-on trail's pointer feed.

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/actions/OpenApps.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/columns/ArrangeNavPanel.h"
#include "Kestramond/arrange/columns/TrayPanel.h"
#include "Kestramond/config/AppName.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/library/panel/PillLibraryPanel.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/log/Probes.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/menu/MenuHooks.h"
#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/overlays/WindowPreviewCard.h"
#include "Kestramond/session/OnboardingPractice.h"
#include "Kestramond/session/RingContentRoot.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/faces/PillChip.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Kestramond/windows/ZonePanel.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "Platform/drawing/Font.h"
#include "Platform/runtime/FreeMemory.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

namespace {

constexpr double kPrewarmFrameSide = 420;
// Nearly transparent, so the warm-up frame goes unnoticed during its 0.4 s on screen.
constexpr double kPrewarmFrameAlpha = 0.01;
constexpr double kPrewarmFrameLife = 0.4;
constexpr std::size_t kPrewarmFacesPerTurn = 6;
// The pause between turns lets other main-queue work in. Sixty faces take ten rendering turns,
// with at least 0.3 s of pauses by the time the run reports its end.
constexpr double kPrewarmTurnGap = 0.03;
constexpr double kPrewarmFaceMin = 56;
constexpr int kPrewarmFaceRing = 8;
constexpr double kPrewarmParityAfter = 3;
constexpr double kPrewarmLibraryRowsAfter = 7;
constexpr double kPrewarmHeapReturnAfter = 1;

// A pill, its alternate (not the alternate's children), then its children, depth first.
void prewarmTake(const SliceConfig& pill, std::vector<SliceConfig>& into) {
    // `pill` must not be an element of `into`: this append may move the vector's storage, and
    // `pill` is read again below. A pill A with alternate B and children C and D is appended as A,
    // B, C, D.
    into.push_back(pill);
    if (std::optional<SliceConfig> alt = pill.altAction()) into.push_back(std::move(*alt));
    if (pill.children)
        for (const SliceConfig& child : *pill.children) prewarmTake(child, into);
}

// The state of one rendering run, shared by its main-queue turns. Each queued turn holds a
// reference, so the state lives until the last one ends. `next` only grows, and the run is over
// when it reaches the size of `pending`.
struct PrewarmChunks {
    std::vector<SliceConfig> pending;
    std::size_t next = 0;
    int rendered = 0;
    double side = kPrewarmFaceMin;
    // Run once after the last face; it may be empty.
    std::function<void()> then;
    std::string whose = "(all lanes)";
};

// Renders one batch and queues itself for the next. With 14 pending faces `next` goes 6, 12, 14,
// and a fourth turn finds nothing left, logs the count and calls `then`. An empty list takes that
// last path at once, so `then` still runs.
void prewarmRenderChunk(std::shared_ptr<PrewarmChunks> chunks) {
    if (chunks->next >= chunks->pending.size()) {
        DebugLog::write("[PREWARM] " + std::to_string(chunks->rendered) +
                        " pill faces pre-rendered " + chunks->whose);
        if (chunks->then) chunks->then();
        return;
    }
    // The cap keeps the last batch within the list when fewer than six faces remain.
    const std::size_t end = std::min(chunks->pending.size(), chunks->next + kPrewarmFacesPerTurn);
    for (; chunks->next < end; ++chunks->next) {
        const PillChip chip{
            chunks->pending[chunks->next], chunks->side, std::nullopt, true, std::nullopt, false};
        // The host is dropped at the end of each pass; only what drawing the face leaves in caches
        // outlives it.
        platform::ui::HostingView host{platform::ui::View(chip)};
        host.setFrame({0, 0, chunks->side, chunks->side});
        host.updateNow();
        ++chunks->rendered;
    }
    // The wait starts after the batch is drawn, so a slow batch pushes the next one back instead
    // of piling up with it.
    platform::MainQueue::asyncAfter(kPrewarmTurnGap, [chunks] { prewarmRenderChunk(chunks); });
}

}  // namespace

// Puts a real window on screen for 0.4 s with the ring's root view in it. It uses its own model
// and window, so the live session's are not touched.
void RingWarmth::prewarm() {
    // 1 to 3. A model of no controller, showing the universal ring.
    auto model = std::make_shared<KestramondModel>();
    // A copy, so the whole frame is built from one state of the settings.
    const RadialConfig config = ConfigManager::shared().config();
    model->appearance = config.appearance;
    model->appIconScale = config.switcherIconScale;
    // The scale is set only when labels are hidden and the model shows the apps ring; otherwise it
    // is cleared.
    model->switcherScale = config.switcherHideLabels && model->menuKind.peek() == RingKind::apps
                               ? std::optional<SwitcherIconScale>(config.switcherIconScale)
                               : std::nullopt;
    model->slices = config.startSlices(std::string(MenuStoreKey::universal));
    model->isPresented = true;
    model->gooBusy = true;
    // 4 to 6.
    const platform::Rect frame{0, 0, kPrewarmFrameSide, kPrewarmFrameSide};
    auto host = std::make_shared<platform::ui::HostingView>(ringContentRoot(*model));
    host->setFrame(frame);
    auto frameWindow = std::make_shared<ZonePanel>(frame, platform::StyleMask::nonactivatingPanel,
                                                   platform::BackingStore::buffered, false);
    frameWindow->wantsKey = true;
    frameWindow->wantsMain = false;
    frameWindow->setOpaque(false);
    frameWindow->setClearBackground(true);
    frameWindow->setHasShadow(false);
    // Though on screen at a high level, the window lets clicks through to what lies below.
    frameWindow->setIgnoresMouseEvents(true);
    frameWindow->setAlphaValue(kPrewarmFrameAlpha);
    frameWindow->setLevel(platform::WindowLevels::popUpMenu);
    frameWindow->setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                                       platform::CollectionBehavior::transient |
                                       platform::CollectionBehavior::fullScreenAuxiliary);
    frameWindow->setContentView(host);
    frameWindow->orderFrontRegardless();
    StationarySpace::pin(frameWindow.get());
    // The view is updated here, with the window already ordered front, and does not wait for a
    // later pass.
    host->updateNow();
    frameWindow->makeKeyWindow();
    // 7, 8. Nothing else keeps the panel or the model once it is ordered out.
    DebugLog::write("[LIFECYCLE] prewarm frame rendered");
    // The root view keeps a bare pointer to the model, so the closure holds the model along with
    // the window. Both live until the content has been taken out of the window.
    platform::MainQueue::asyncAfter(kPrewarmFrameLife, [frameWindow, model] {
        frameWindow->orderOut();
        frameWindow->setContentView(nullptr);
    });
}

// Collects the pills first, then asks for their icons, then queues the faces. Drawing starts on a
// later main-queue turn, so the call returns before any face is rendered and `then` runs after the
// last one.
void RingWarmth::prewarmAllLanes(std::function<void()> then) {
    const RadialConfig config = ConfigManager::shared().config();
    // 1. Every pill of every list, with its alternate and children.
    std::vector<SliceConfig> pills;
    // The pills are copied out of the configuration, so the later turns do not depend on it.
    config.forEachLayer([&pills](const LayerRef&, const std::vector<SliceConfig>& list) {
        for (const SliceConfig& pill : list) prewarmTake(pill, pills);
        return false;
    });
    // 2, 3. Their app icons, and the icons of the files they open.
    std::set<std::string> apps;
    std::vector<std::string> files;
    for (const SliceConfig& pill : pills) {
        if (pill.bundleId) apps.insert(*pill.bundleId);
        if (pill.actionType == "file" && pill.script) files.push_back(*pill.script);
    }
    AppIconCache::prewarm(std::vector<std::string>(apps.begin(), apps.end()));
    PillChip::prewarmFileIcons(files);
    // 4 to 6. The faces, a few per main-queue turn, at their side on a ring of 8.
    auto chunks = std::make_shared<PrewarmChunks>();
    // The move empties `pills`, so the icon lists above must be gathered before it.
    chunks->pending = std::move(pills);
    // One eighth of the panel size for eight pills, but at least 56: a panel of 560 gives 70,
    // while one of 400 would give 50 and is raised to 56.
    chunks->side = std::max(RingMetrics::panelSize(kPrewarmFaceRing, config) / kPrewarmFaceRing,
                            kPrewarmFaceMin);
    chunks->then = std::move(then);
    platform::MainQueue::async([chunks] { prewarmRenderChunk(chunks); });
}

// Renders the faces of the onboarding ring the same way, in a run of its own. It asks for no icons
// beforehand and leaves `then` empty, so the run simply ends with its log line.
void RingWarmth::prewarmPracticeRing() {
    const RadialConfig config = ConfigManager::shared().config();
    std::vector<SliceConfig> pills;
    for (const auto& layer : OnboardingPractice::ring().layers)
        for (const SliceConfig& pill : layer.slices) prewarmTake(pill, pills);
    auto chunks = std::make_shared<PrewarmChunks>();
    chunks->pending = std::move(pills);
    chunks->side = std::max(RingMetrics::panelSize(kPrewarmFaceRing, config) / kPrewarmFaceRing,
                            kPrewarmFaceMin);
    chunks->whose = "(the practice ring)";
    platform::MainQueue::async([chunks] { prewarmRenderChunk(chunks); });
}

// Warms icons and names for the apps menu only. It looks at the pills directly in each list, not
// at their alternates or children.
void RingWarmth::prewarmSwitcherNames() {
    std::set<std::string> apps;
    ConfigManager::shared().config().forEachLayer(
        [&apps](const LayerRef& ref, const std::vector<SliceConfig>& pills) {
            if (ref.menu != MenuStoreKey::apps) return false;
            for (const SliceConfig& pill : pills)
                if (pill.bundleId && !pill.bundleId->empty()) apps.insert(*pill.bundleId);
            return false;
        });
    // With no app pinned in that menu, neither cache is called.
    if (apps.empty()) return;
    AppIconCache::prewarm(std::vector<std::string>(apps.begin(), apps.end()));
    AppName::prewarm(apps);
}

// Warms what a fired action may need to show. `heavy` governs just the pill library panel and the
// tether window; the rest is warmed on every call, part of it on timers after the call has
// returned.
void RingWarmth::prewarmFireTimeSurfaces(bool heavy) {
    // 1 to 3.
    KestramondModel& live = session().ensureModel();
    if (heavy) PillLibraryPanel::shared().prewarm(live);
    TrayPanel::shared().prewarm();
    ArrangeNavPanel::shared().prewarm();
    arrangeMode().publishArrangeNav();
    StandInCalls::record("RadialMenuController.publishArrangeLayerRow");
    // 4. The digits' widths, measured once in the face the counters use.
    (void)platform::drawing::Font::system(16, platform::drawing::FontWeight::semibold,
                                          platform::drawing::FontDesign::rounded)
        .measure("0123456789");
    // 5. Every stored ring state drawn once, invisibly, so the first open finds warm sprites.
    platform::MainQueue::asyncAfter(kPrewarmParityAfter, [] { Probes::warmRingStates(); });
    // The heap return is queued from inside this step, so it cannot run before the rows are
    // warmed. It comes about 8 s after the call: 7 s, then 1 s more.
    platform::MainQueue::asyncAfter(kPrewarmLibraryRowsAfter, [] {
        PillLibraryPanel::shared().prewarmRowsForFrontApp();
        // The warm-ups' passing allocations are over: their free pages go back to the system.
        platform::MainQueue::asyncAfter(kPrewarmHeapReturnAfter, [] { platform::returnFreeHeap(); });
    });
    // 6.
    if (heavy) ringHand().tetherWindow().prewarm(live);
    OpenApps::start();
    WindowPreviewCard::shared().prewarm();
    WindowPreviewCard::other().prewarm();
}

// Brings the trail and its pointer feed in line with the settings. It can be called again after a
// change, since it replaces or clears the handler and does not add a second one.
void RingWarmth::syncAlwaysOnTrail() {
    const RadialConfig& config = ConfigManager::shared().config();
    // The address tells in the log which manager the feed was tied to; "nil" stands when there is
    // none.
    char identity[32] = "nil";
    if (session().hotkeyManager())
        std::snprintf(identity, sizeof identity, "%p",
                      static_cast<void*>(session().hotkeyManager()));
    DebugLog::write(std::string("[TRAIL] sync: mouseTrail=") +
                    (config.mouseTrail ? "true" : "false") +
                    " alwaysOn=" + (config.trailAlwaysOn ? "true" : "false") + " hkm=" + identity);
    // Comes before the early returns, so the trail itself is synced even when there is no manager
    // to feed it.
    ringPointer().trail().syncFeature();
    if (!session().hotkeyManager()) return;
    // mouseTrail alone decides whether the feed is attached; trailAlwaysOn is only logged here.
    // Clearing the handler stops further points.
    if (!config.mouseTrail) {
        session().hotkeyManager()->onTrailMove = nullptr;
        return;
    }
    // The tap thread only converts the point; the feed runs on the main queue, which owns the
    // trail and the controller.
    std::weak_ptr<bool> alive = weakSelf();
    // Flips y about the primary screen's height: at 1080, a y of 200 becomes 880. The closure
    // captures `this` but does not use it on the tap thread; the weak flag is tested on the main
    // queue just before the point is fed.
    session().hotkeyManager()->onTrailMove = [this, alive](platform::Point at, double, double) {
        const platform::Point point{at.x, ScreenSpace::primaryHeight() - at.y};
        platform::MainQueue::async([this, alive, point] {
            if (!alive.expired()) ringPointer().feedMouseTrail(point);
        });
    };
}

}  // namespace kestramond
