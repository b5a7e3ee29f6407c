// The ring panel's life: made once with its view tree, sized for the largest ring, warmed off
// view shortly after launch, and parked invisible after every close.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/overlays/GlobalCursorOverlay.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingContentRoot.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/windows/CustomCursor.h"
#include "Kestramond/windows/FirstClickHostingView.h"
#include "Kestramond/windows/StationarySpace.h"
#include "KestramondCore/input/SpaceSwipe.h"
#include "KestramondCore/layout/PillReaction.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/RunLoop.h"

namespace kestramond {

namespace {

constexpr double kPanelOffViewY = 60000;
constexpr double kPanelWarmAlpha = 0.01;
constexpr platform::WindowLevel kPanelWarmLevel = -1;
constexpr double kPanelSettleDelay = 0.25;
// After the desktop's own before-waiting work (the X11 desktop copies its windows out at
// 2,000,000).
constexpr int kPanelSettleWatchOrder = 2'500'000;
constexpr double kPanelPulseDelay = 0.05;
constexpr double kPanelSweepEnd = 0.2;
constexpr double kPanelSweepSteps[] = {0, 0.03, 0.06, 0.09, 0.12};
// A Space change sooner than this after an open is a spurious notice, not a completed switch.
constexpr double kPanelSpaceSettled = 0.6;
constexpr double kPanelDistantPast = 1e9;

// The most pills of one ring in a list, counting folders' own rings.
int panelDeepestCount(const std::vector<SliceConfig>& pills) {
    int deepest = static_cast<int>(pills.size());
    for (const auto& pill : pills)
        if (pill.children) deepest = std::max(deepest, panelDeepestCount(*pill.children));
    return deepest;
}

}  // namespace

RadialMenuPanel& RadialMenuController::ensurePanel(double size, KestramondModel& live) {
    if (state_.panel) return *state_.panel;
    auto made = std::make_shared<RadialMenuPanel>(size);
    made->allowsKey = true;
    made->setOpaque(false);
    made->setClearBackground(true);
    made->setHasShadow(false);
    made->setLevel(platform::WindowLevels::popUpMenu);
    made->setMovableByWindowBackground(false);
    made->setHidesOnDeactivate(false);
    made->setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                                platform::CollectionBehavior::fullScreenAuxiliary);
    made->syncAppearance();

    auto container = std::make_shared<FirstMouseContainerView>();
    container->setFrame({0, 0, size, size});
    auto live_ = std::make_shared<FirstClickHostingView>(ringContentRoot(live));
    live_->setFrame(container->bounds());

    ringFolders().setGhostModel(std::make_shared<KestramondModel>());
    ringFolders().ghostModel()->isGhost = true;
    ringFolders().ghostModel()->appearance = live.appearance.peek();
    auto ghostHost = std::make_shared<PassThroughHostingView>(
        platform::ui::View(GhostPictureBlur{&ringFolders().ghostPicture(),
                                            ringContentRoot(*ringFolders().ghostModel())})
            .allowsHitTesting(false));
    auto ghostLayer = std::make_shared<PassThroughView>();
    ghostLayer->setFrame(container->bounds());
    ghostHost->setFrame(ghostLayer->bounds());
    ghostLayer->addSubview(ghostHost);
    ghostLayer->setAlphaValue(0);
    container->addSubview(ghostLayer);

    ringFolders().setGhostHostView(ghostLayer);
    ringComposition().setLiveHostView(live_);
    container->addSubview(live_);
    made->setContentView(container);
    state_.panel = made;
    return *state_.panel;
}

void RadialMenuController::prebuildPanel() {
    // 1, 2.
    installEventMonitors();
    if (state_.panel) return;
    // 3 to 5.
    KestramondModel& live = ensureModel();
    const RadialConfig config = ConfigManager::shared().config();
    int count = 1;
    config.forEachLayer([&](const LayerRef&, const std::vector<SliceConfig>& pills) {
        count = std::max(count, panelDeepestCount(pills));
        return false;
    });
    const double side =
        RingMetrics::panelSize(count, config) + 2 * (config.appearance.pillSize * 1.5 + 40);
    RadialMenuPanel& made = ensurePanel(side, live);
    // 6. The content lays out and draws once.
    if (ringComposition().liveHostView()) ringComposition().liveHostView()->updateNow();
    // 7, 8. The veil, the trail's panel and the pointer overlay, composited once.
    backdropWindow_.prewarm();
    const std::optional<platform::Screen> screen =
        platform::Screen::underCursor() ? platform::Screen::underCursor()
        : platform::Screen::primary()   ? platform::Screen::primary()
                                        : platform::Screen::main();
    const bool customPointer = CustomCursor::styleEnabled();
    if (screen) {
        backdropWindow_.prewarmComposite(*screen);
        ringPointer().trail().window.prewarmComposite(*screen, ringPointer().trail());
        if (customPointer) GlobalCursorOverlay::shared().prewarmComposite();
    }
    // 9. The warp path is warmed by one warp onto the pointer itself.
    ringPointer().warpCursorRaw(ringPointer().freshCursorNS(), "prewarm", "prebuildPanel()");
    // 10. Composited once, off view.
    const platform::Point origin = made.frame().origin;
    const bool ignored = made.ignoresMouseEvents();
    const platform::WindowLevel level = made.level();
    made.setLevel(kPanelWarmLevel);
    made.setFrameOrigin({origin.x, kPanelOffViewY});
    made.setAlphaValue(kPanelWarmAlpha);
    made.setIgnoresMouseEvents(true);
    made.orderFrontRegardless();
    StationarySpace::pin(&made);
    (void)ignored;
    std::weak_ptr<bool> alive = weakSelf();
    // 11. The pointer dot sweeps the glide's render path, only with the custom pointer style.
    if (customPointer) {
        const double c = made.frame().width() / 2;
        for (int i = 0; i < 5; ++i)
            platform::MainQueue::asyncAfter(kPanelSweepSteps[i], [this, alive, c, i] {
                if (alive.expired() || !state_.model || state_.model->isPresented.peek()) return;
                state_.model->cursorViewPoint = platform::Point(c + (i - 2) * 40, c + (i - 2) * 24);
            });
        platform::MainQueue::asyncAfter(kPanelSweepEnd, [this, alive] {
            if (alive.expired() || (state_.model && state_.model->isPresented.peek())) return;
            if (state_.model) state_.model->cursorViewPoint = std::nullopt;
            DebugLog::write("[OPEN] glide render lane warmed (5-point sweep)");
        });
    }
    // 12. The settle, and one replay of the emergence. The settle counts from the first time the
    // loop waits after the show, when the desktop has put the panel out: a launch turn longer
    // than the settle (the other prewarms run in it too) would otherwise park the panel in that
    // same turn, before its composite ever reached the desktop.
    auto settle = [this, alive, origin, level] {
        if (alive.expired() || !state_.panel) return;
        // A trigger that opened the ring meanwhile has placed the panel where the ring opens,
        // perhaps a turn before its entrance presents the model: leave it there.
        const bool opened =
            state_.visible || (state_.model && state_.model->isPresented.peek());
        if (!opened) {
            state_.panel->setFrameOrigin(origin);
            state_.panel->setLevel(level);
        }
        if (opened) {
            if (revealHeld()) return;
            state_.panel->setAlphaValue(1);
            state_.panel->setIgnoresMouseEvents(false);
            DebugLog::write(logText("[REVEAL] via=prebuildRace origin=(%.0f,%.0f)",
                                    state_.panel->frame().minX(), state_.panel->frame().minY()));
            return;
        }
        ringWarmth().parkPanelInvisible();
        DebugLog::write(
            "[OPEN] shader prewarm composited OFF-SCREEN (above the top edge) — parked");
    };
    auto watch = std::make_shared<platform::RunLoop::Id>(0);
    *watch = platform::RunLoop::main().addBeforeWaitingObserver(
        kPanelSettleWatchOrder, [watch, settle = std::move(settle)] {
            platform::RunLoop::main().removeObserver(*watch);
            platform::MainQueue::asyncAfter(kPanelSettleDelay, settle);
        });
    platform::MainQueue::asyncAfter(kPanelPulseDelay, [this, alive] {
        if (alive.expired() || !state_.model || state_.model->isPresented.peek()) return;
        state_.model->emergePulse = state_.model->emergePulse.peek() + 1;
    });
    // 13.
    DebugLog::write("[OPEN] prebuild complete — panel ready before first trigger");
    // 14, 15. Every lane's faces, then a rewarm; the idle rewarm armed.
    RingWarmth::prewarmAllLanes([this, alive] {
        if (!alive.expired()) ringWarmth().rewarmNow("launch");
    });
    ringWarmth().scheduleIdleRewarm();
    // A new user's first rings are the lessons' practice ring.
    if (!config.onboardingDone) RingWarmth::prewarmPracticeRing();
}

void RadialMenuController::installSpaceFollow() {
    if (spaceFollowObserver_) return;
    std::weak_ptr<bool> alive = weakSelf();
    spaceFollowObserver_ = platform::Workspace::shared().notificationCenter().addObserver(
        platform::kWorkspaceActiveSpaceDidChangeNotification,
        [this, alive](const platform::Notification&) {
            if (alive.expired() || !state_.visible) return;
            const double elapsed = state_.shownAt
                                       ? platform::Clock::shared().uptime() - *state_.shownAt
                                       : kPanelDistantPast;
            const std::string ms = std::to_string(std::llround(elapsed * 1000));
            if (elapsed >= kPanelSpaceSettled) {
                DebugLog::write("[SPACE] changed " + ms +
                                "ms after open — the ring closes (a cut)");
                dismiss(false, "desktop changed");
            } else {
                DebugLog::write("[SPACE] notification " + ms +
                                "ms after open — too fast for a completed switch, spurious; "
                                "keeping the ring");
            }
        },
        platform::NotificationCenter::Delivery::mainQueue);
}

void RadialMenuController::desktopSwipeBegan() {
    if (!state_.visible) return;
    const bool pillDragActive = HotkeyManager::editPressPointSet.load() ||
                                (state_.model && state_.model->arrangeDragSurface().has_value()) ||
                                HotkeyManager::folderPressActive.load() ||
                                HotkeyManager::stripTearActive.load();
    if (!SpaceSwipe::closesRing(true, pillDragActive)) {
        DebugLog::write("[SPACE] a desktop swipe began during a pill drag — the ring stays");
        return;
    }
    DebugLog::write("[SPACE] the desktop swipe began — the ring closes (a cut)");
    dismiss(SpaceSwipe::closeAnimated, "desktop swipe");
}

}  // namespace kestramond
