// Opening the ring: one synchronous pass that resets what the last session left, resolves the
// new session's context and ring, places the panel under the pointer, applies the session to the
// view model, shows the panel without activating the app and installs the session's callbacks;
// with the deferred pieces of the opening (the open report and the entrance).

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/legend/VeilTunerWindowController.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/log/Probes.h"
#include "Kestramond/menu/MenuHooks.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/overlays/GrainView.h"
#include "Kestramond/overlays/TetherWindowController.h"
#include "Kestramond/session/OnboardingPractice.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/session/WindowPicker.h"
#include "Kestramond/triggers/DesktopSwipeWatch.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/triggers/KeyboardHandBack.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/windows/CustomCursor.h"
#include "Kestramond/windows/StationarySpace.h"
#include "KestramondCore/input/PointerContinuity.h"
#include "KestramondCore/layout/CompassSwap.h"
#include "KestramondCore/layout/FolderClose.h"
#include "KestramondCore/layout/HubLean.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/ProcessStats.h"
#include "Platform/foundation/ProcessTable.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

// Turns a trigger into an open ring. show() works through numbered steps in a fixed order: it
// clears what the last session left, resolves the context, fills the model through
// applySessionToModel(), then places and fronts the panel. What has to wait is queued:
// entranceBlock() marks the ring as presented a turn later, and settleHangingRing() finishes a
// ring left hanging past a screen edge. All of it shares state_, which outlives a session, so
// queued closures check that the controller is alive and, where it matters, that their session
// still stands. During a handover the sounds, cursor hiding, ordering front and veil are left out.
constexpr const char* kMenuDidShow = kestramondMenuDidShow;
// Seconds, like the other times here. A phase that takes longer than 4 ms gets its own log line.
constexpr double kShowPhaseReport = 0.004;
// Limit for the sum of the stamped phases; above 12 ms the whole breakdown is logged.
constexpr double kShowStampReport = 0.012;
constexpr double kShowHangSettle = 0.2;
constexpr double kShowOnScreenProbe = 0.3;
constexpr double kShowLongIdle = 600;

// The switch has no default label, so a compiler can warn when a lane is added. Main breaks out to
// the last return, which also covers a value outside the enum.
const char* showLaneWord(TriggerStep::Lane lane) {
    switch (lane) {
        case TriggerStep::Lane::compass:
            return "compass";
        case TriggerStep::Lane::context:
            return "context";
        case TriggerStep::Lane::switcher:
            return "switcher";
        case TriggerStep::Lane::window:
            return "window";
        case TriggerStep::Lane::main:
            break;
    }
    return "main";
}

// Differs from showLaneWord() in two words: the switcher is "apps" and the main lane is "open".
// These words go to the frame meter, the others to the notice and the log.
const char* showSessionKind(TriggerStep::Lane lane) {
    switch (lane) {
        case TriggerStep::Lane::compass:
            return "compass";
        case TriggerStep::Lane::context:
            return "context";
        case TriggerStep::Lane::window:
            return "window";
        case TriggerStep::Lane::switcher:
            return "apps";
        case TriggerStep::Lane::main:
            break;
    }
    return "open";
}

// Whether this application is the front one.
bool showAppIsActive() {
    auto front = platform::Workspace::shared().frontmostApplication();
    return front && front->processIdentifier == platform::ProcessTable::shared().currentProcessId();
}

// Compares exactly, so even a fraction of a point of clamping counts as a moved ring.
bool showSquareDiffers(platform::Point a, platform::Point b) {
    return a.x != b.x || a.y != b.y;
}

}  // namespace

// Returns early in two places: at once if the ring is visible, and later if no context can be
// resolved. The order of the steps matters, because later ones read what earlier ones set: layers
// before the model, the model before the panel, and the panel's frame before anything that stands
// on it.
void RadialMenuController::show() {
    auto& clock = platform::Clock::shared();
    // 1 to 3.
    const double t0 = clock.uptime();
    // Stands ahead of the visible test, so the probe's hold ends even when this call opens
    // nothing.
    PillDispatch::probeHoldsRing = false;
    // A handover therefore gets past this line only if visible was cleared beforehand.
    if (state_.visible) return;
    // The show asks where the pointer is many times over; on X11 each ask is a round trip.
    const platform::Pointer::Hold pointerHold;
    // Seconds from the start of the last open to the start of this one, or -1 if there was none.
    // The long idle tests are then false, and startRevealStages() takes the negative value as
    // cold.
    const double idle = state_.lastOpenAt ? t0 - *state_.lastOpenAt : -1;
    // 4. A developer build watches the first opens and an open after a long idle for stalls.
    if (AppPaths::isDevBuild() && (state_.openCount < 2 || idle > kShowLongIdle)) {
        Probes::stallStart();
        // The first open wins over a long idle, and a long idle over the second open. With one
        // open behind it and 700 s of idle, the label reads "open after 700s idle".
        const std::string label = state_.openCount == 0  ? std::string("open #1 (cold)")
                                  : idle > kShowLongIdle ? logText("open after %.0fs idle", idle)
                                                         : std::string("open #2 (warm)");
        Probes::stallWatch(label,
                                    idle > kShowLongIdle || state_.openCount == 0 ? 0.6 : 0.3);
    }
    // 5. A pointer that jumped away from where the hand had it is put back.
    if (state_.hotkeyManager) {
        // Loaded once into a local, so the comparison, the log and the warp all use the same point
        // even if the trigger engine stores a new one meanwhile. It is in Quartz coordinates,
        // hence the conversion of the fresh pointer before the two are compared.
        if (auto trusted = state_.hotkeyManager->trustedPointerCG.load()) {
            const platform::Point fresh = ScreenSpace::toQuartz(ringPointer().freshCursorNS());
            // A point on no display gives 0, so two such points count as being on the same
            // display.
            const auto display = [](platform::Point p) {
                return platform::Screen::displayContaining(p).value_or(0);
            };
            const bool sameDisplay = display(fresh) == display(*trusted);
            const auto verdict = PointerContinuity::verdict(fresh, *trusted, sameDisplay,
                                                            PointerContinuity::maxHandGap);
            if (verdict.kind != PointerContinuity::Verdict::Kind::trusted) {
                DebugLog::write(logText(
                    "[JUMP] open found the pointer at (%.0f,%.0f) but the hand last had it at "
                    "(%.0f,%.0f) — gap %.0f pt%s — restored to the hand before the capture",
                    fresh.x, fresh.y, trusted->x, trusted->y,
                    std::hypot(fresh.x - trusted->x, fresh.y - trusted->y),
                    sameDisplay ? "" : ", other display"));
                // The warp takes AppKit coordinates, so the stored point is converted back. It has
                // to come before pointerNow and the anchor are read below, or the ring would open
                // where the pointer had jumped to.
                ringPointer().warpCursorRaw(ScreenSpace::toAppKit(*trusted), "other",
                                            "show() layer 1");
                // Left alone while the hand is caught, so that this repair does not tie mouse and
                // cursor together in the middle of a catch.
                if (!ringPointer().handCatch().handCaught)
                    platform::Pointer::shared().associateMouseAndCursorPosition(true);
                FiredToast::showInfo("Pointer jumped — put back where your hand had it", 2, false);
            }
        }
    }
    // 6.
    MenuHooks::sidePanelYields();
    // 7. The notice goes out before the context is resolved, so also when it is refused.
    platform::NotificationCenter::default_().post(kMenuDidShow,
                                                  {{"lane", std::string(showLaneWord(state_.lane))},
                                                   {"source", HotkeyManager::lastOpen.source}});
    // 8 to 10.
    MenuHooks::menuOpened(OnboardingPractice::isLive());
    // A handover keeps the first open's source and gesture, so byFlick() still answers for the
    // gesture that began the session.
    if (!state_.handoverInProgress)
        state_.sessionOpen =
            SessionOpen{HotkeyManager::lastOpen.source, HotkeyManager::lastOpen.gesture};
    const MenuOpener opener = HotkeyManager::openingKey.value_or(MenuOpener::other());
    if (state_.hotkeyManager) state_.hotkeyManager->noteMenuOpenedBy(opener);
    DebugLog::write(std::string("[HYPER] ") + showLaneWord(state_.lane) + " opened by " +
                    opener.logName());
    // Emptied only after the notice and sessionOpen have read it. Otherwise an opener that fills
    // in nothing would pass for this one at the next open.
    HotkeyManager::lastOpen = HotkeyManager::LastOpen{};
    // 11. Flick state.
    if (state_.handoverInProgress) {
        // The gesture belongs to the ring that is handing over, so just the key watch ends. A
        // fresh open clears the edge flag and starts a new gesture, with a zero vector if no flick
        // was recorded.
        ringHand().stopFlickKeyWatch();
    } else {
        state_.sessionEdgeOpen = false;
        ringHand().openGesture(state_.sessionOpen.byFlick(),
                               HotkeyManager::lastFlickKeyStillDown.load(),
                               HotkeyManager::lastFlickVector.load().value_or(platform::Point{}));
    }
    // 12. The last session's leftovers; the model's only once it exists.
    KestramondModel* const last = state_.model.get();
    editMode().forgetLiveEdit();
    HotkeyManager::editPressPointSet = false;
    arrangeDrag().forgetPressedPill();
    editMode().setEditPill(std::nullopt);
    editMode().setEditHub(false);
    // Model values in this reset are mostly compared before they are written, so a model already
    // at rest gets few writes. Keep the null test on last: before the first session there may be
    // no model.
    if (last && last->editArrangeMode.peek()) last->editArrangeMode = false;
    editMode().resetAltReveal();
    editMode().setEditorFocusActive(false);
    editMode().forgetEditorFocusLibrary();
    if (last) {
        if (last->revealedPillID.peek()) last->revealedPillID = std::nullopt;
        if (last->altRevealT() != 1) last->setAltRevealT(1);
    }
    VeilTunerWindowController::shared().hide();
    arrangeMode().forgetHeadroomAndHandRoom();
    // The trigger engine has its own copy of the edit flag, which has to be cleared along with the
    // model's.
    if (state_.hotkeyManager) state_.hotkeyManager->editModeActive = false;
    if (last) {
        if (last->editDragIndex.peek()) last->editDragIndex = std::nullopt;
        if (last->editDragGhostSlot.peek()) last->editDragGhostSlot = std::nullopt;
        if (last->editDragOffset() != platform::Size{}) last->setEditDragOffset({});
    }
    ringFiring().setSessionCommitted(false);
    ringHand().setLiftPending(std::nullopt);
    ringHand().resetHoverForShow();
    if (last && last->compassHubLean.peek() != platform::Size{})
        last->compassHubLean = platform::Size{};
    ringHand().resetCompassFollow();
    ringFolders().setFlipFrozen(false);
    if (last) {
        // Both parts are tested, because a flip can stand at 0 and still be heading elsewhere, or
        // be partly turned on its way back to 0.
        const FlipSpring flip = last->ringFlip.peek();
        if (flip.t != 0 || flip.target != 0) last->ringFlip = FlipSpring{};
        if (last->altLayerActive.peek()) last->altLayerActive = false;
    }
    ringFiring().clearFolderShrink();
    ringFolders().closeSatellite(BloomClose::Reason::freshSession, "show()");
    if (last) {
        if (last->tornIndex.peek()) last->tornIndex = std::nullopt;
        if (last->emergence.cardTornID.get()) last->emergence.cardTornID = std::nullopt;
        if (last->strandCut.peek()) last->strandCut = std::nullopt;
    }
    // Comes after closeSatellite(), so whatever the last session wanted done once its petals were
    // home is dropped and cannot run inside the new one.
    ringFolders().setSatCloseDone(nullptr);
    ringHand().forgetTearFold();
    if (last && last->tearPullOut.peek()) last->tearPullOut = std::nullopt;
    // Read and cleared in one step, so the flag serves a single open, even one refused further
    // down. entranceBlock() uses the value to choose the entrance.
    const bool viaLaneSwitch = std::exchange(state_.openViaLaneSwitch, false);
    if (last) ringHand().applyHubLean(*last, HubLean::Target::none(), false, "open");
    ringHand().setCursorWasOnHub(true);
    ringHand().forgetCrossings();
    if (last) last->gooBusy = true;
    // 13, 15.
    state_.shownAt = t0;
    // Taken and zeroed at once, so a later open cannot report this trigger again. It is wall clock
    // time and is therefore subtracted from now(), not from t0, which is uptime. A trigger 0.25 s
    // ago gives "250ms"; a zero leaves the question mark.
    const double triggered = HotkeyManager::triggeredAt.exchange(0);
    std::string gestureToShown = "?";
    if (triggered > 0)
        gestureToShown =
            std::to_string(static_cast<long>((clock.now().secondsSince1970 - triggered) * 1000)) +
            "ms";
    // 14. A developer look at what the screen shows of the opened ring.
    if (DebugLog::probeChannels().contains("ONSCREEN")) {
        std::weak_ptr<bool> alive = weakSelf();
        platform::MainQueue::asyncAfter(kShowOnScreenProbe, [this, alive] {
            if (!alive.expired()) ringWarmth().onScreenProbe();
        });
    }
    {
        std::weak_ptr<bool> alive = weakSelf();
        // Before the first panel is built the weak pointer is empty. The second argument is asked
        // later and reads visible at that moment, not as it stands now.
        KeyboardHandBack::menuOpened(std::weak_ptr<platform::Window>(state_.panel),
                                     [this, alive] { return !alive.expired() && state_.visible; });
    }
    ringClock().forgetBandClose();
    DebugLog::write(std::string("[LIFECYCLE] show (contextOnlyMode=") +
                    (state_.lane == TriggerStep::Lane::context ? "true" : "false") +
                    ") gesture→shown=" + gestureToShown);
    ringHand().resetHoverCost();
    // 16, 17.
    FrameMeter::shared().beginSession(showSessionKind(state_.lane));
    // A copy, so the whole synchronous open works from one set of settings. The delayed open cue
    // reads the settings afresh.
    const RadialConfig config = ConfigManager::shared().config();
    auto context = resolveSessionContext(config);
    // On a refusal the reset has been done and the notice has gone out, but visible, openCount and
    // lastOpenAt are untouched, so the next idle is still measured from the last ring that really
    // opened.
    if (!context) return;
    // 18. The session's menu and layer.
    state_.sessionMenu = context->menu;
    setEffectiveLayers(context->effectiveLayers);
    // A reference, not a copy: if the control deck replaces the layers below, the later uses of
    // this name see the deck's layers.
    const auto& layers = state_.effectiveLayers;
    // An index outside the list falls back to the first layer: index 3 with two layers selects
    // layer 0. With no layers there is no current id.
    if (context->layerIndex >= 0 && context->layerIndex < static_cast<int>(layers.size()))
        state_.currentLayerID = layers[context->layerIndex].id;
    else
        state_.currentLayerID =
            layers.empty() ? std::nullopt : std::optional<platform::Uuid>(layers[0].id);
    // 19. The control deck takes the main lane's place when the compass asked for it.
    if (state_.lane != TriggerStep::Lane::main) {
        // Opening any other lane ends the deck session, so the next main lane open shows the main
        // ring again.
        state_.controlDeckSession = state_.controlDeckPending = false;
    } else if (state_.controlDeckPending || state_.controlDeckSession) {
        // The pending flag is spent by this open, while the session flag stays set, so further
        // main lane opens keep showing the deck.
        state_.controlDeckPending = false;
        state_.controlDeckSession = true;
        ComposedRing deck = RingComposition::composeRing(RingLane::deck(), config, true);
        state_.sessionMenu = deck.menu;
        const int count = static_cast<int>(deck.layers.size());
        // With three layers a start index of 5 becomes 2. Fewer than two layers give 0, which also
        // keeps clamp() from getting an upper bound of -1 for an empty deck.
        const int start = count < 2 ? 0 : std::clamp(deck.startIndex(), 0, count - 1);
        // The layers are moved out of the deck here, so count and start have to be worked out
        // first.
        setEffectiveLayers(std::move(deck.layers));
        if (start < count)
            state_.currentLayerID = state_.effectiveLayers[start].id;
        else
            state_.currentLayerID =
                state_.effectiveLayers.empty()
                    ? std::nullopt
                    : std::optional<platform::Uuid>(state_.effectiveLayers[0].id);
    }
    // 20. A layer motion or caption of the last session ends; the ghost picture follows the ring.
    ringFolders().endLayerMotion();
    ringFolders().scheduleLayerGhostSync(0.1, 80, false);
    ringFolders().forgetLayerCaptionLinger();
    ringFolders().watchKeyboardLock();
    const double layersAt = clock.uptime();
    // A copy, which stays valid if the layer list changes later. Without layers it is an empty
    // Layer, and the model gets no slices. The empty test has to come first, since currentLayer()
    // is used as an index.
    const Layer layer = layers.empty() ? Layer{} : layers[currentLayer()];
    // 21.
    if (!state_.handoverInProgress) {
        if (config.soundsEnabled) {
            // Ties the cue to this open. If the ring closes and opens again within 60 ms, visible
            // is true once more, but the token has gone from 7 to 8, so the first cue is cancelled
            // and just the second one sounds.
            const std::uint64_t token = ++sessionToken_;
            std::weak_ptr<bool> alive = weakSelf();
            platform::MainQueue::asyncAfter(0.06, [this, alive, token] {
                if (alive.expired()) return;
                if (state_.visible && sessionToken_ == token)
                    ringHand().emitOpenCue(ConfigManager::shared().config());
                else
                    DebugLog::write("[SOUND] open cue cancelled — session ended");
            });
        }
        if (state_.hotkeyManager) state_.hotkeyManager->setMenuIsOpen(true);
        if (AppPaths::isDevBuild()) Probes::stallStart();
        TouchMonitor::menuOpenHint = true;
    }
    // 22, 23.
    if (auto screen =
            platform::Screen::primary() ? platform::Screen::primary() : platform::Screen::main())
        ScreenSpace::setPrimaryHeight(screen->frame.maxY());
    else
        ScreenSpace::setPrimaryHeight(0);
    // The largest layer sets the size, so layers of 6, 9 and 4 pills give a panel for 9 and
    // switching layers needs no new size. Starting at 1 means panelSize() gets at least one pill,
    // even with no layers.
    int maxCount = 1;
    for (const auto& each : layers) maxCount = std::max(maxCount, int(each.slices.size()));
    const double base = RingMetrics::panelSize(maxCount, config);
    // The margin is added on both sides. With a pill size of 60 it is 1.5 * 60 + 40 = 130 a side,
    // so a base of 500 becomes 760.
    const double side = base + 2 * (1.5 * config.appearance.pillSize + 40);
    // 24, 25.
    ringFolders().clearSubmenuPath();
    // From here on m is the model to use; last may still be null if the model was built by this
    // call.
    KestramondModel& m = ensureModel();
    installSpaceFollow();
    {
        std::weak_ptr<bool> alive = weakSelf();
        DesktopSwipeWatch::install([this, alive] {
            if (!alive.expired()) desktopSwipeBegan();
        });
    }
    // The model is filled before ensurePanel() receives it, so a panel built now starts from this
    // session's values.
    applySessionToModel(*context, layer, config);
    ++state_.showToken;
    // 26.
    const double panelStart = clock.uptime();
    RadialMenuPanel& thePanel = ensurePanel(side, m);
    const double panelEnd = clock.uptime();
    // This first stamp is taken after the panel is ready, so the breakdown covers what follows and
    // not the whole time since the variable t0.
    std::vector<std::pair<const char*, double>> stamps{{"t0", clock.uptime()}};
    // A label names the phase that has just ended; its time is the distance to the stamp before
    // it.
    const auto stamp = [&](const char* label) { stamps.emplace_back(label, clock.uptime()); };
    // 27. The event stream against the window server.
    const platform::Point pointerNow = ringPointer().freshCursorNS();
    if (state_.hotkeyManager) {
        if (auto trusted = state_.hotkeyManager->trustedPointerCG.load()) {
            const platform::Point events = ScreenSpace::toAppKit(*trusted);
            const double dx = pointerNow.x - events.x, dy = pointerNow.y - events.y;
            // Either axis is enough: a difference of (30,0) is logged, (20,20) is not. The ring's
            // position is not changed by this.
            if (std::abs(dx) > 25 || std::abs(dy) > 25)
                DebugLog::write(logText(
                    "[ANCHOR-DIVERGE] windowServer=(%.0f,%.0f) events=(%.0f,%.0f) d=(%.0f,%.0f)",
                    pointerNow.x, pointerNow.y, events.x, events.y, dx, dy));
        }
    }
    stamp("diverge");
    // 28, 29. Where the ring opens, and whether it hangs past an edge after a quick swipe.
    const bool hadOverride = state_.pendingAnchorOverride.has_value();
    const platform::Point anchor = ringGeometry().anchorPoint(config.menuPosition);
    stamp("anchorPoint");
    // The anchor is the ring's centre and the frame wants a corner. An anchor of (800,600) with a
    // side of 400 gives the origin (600,400).
    const platform::Point wanted{anchor.x - side / 2, anchor.y - side / 2};
    const platform::Point clamped = ringGeometry().constrainToScreen({wanted, {side, side}}).origin;
    const bool atCursor = config.menuPosition == MenuPosition::cursor;
    // A ring may hang only on a fresh open at the cursor, made by a flick, without an anchor
    // override, and when clamping would move it. If it wants x = -80 and clamping gives 0, it
    // stays at -80 for now; in all other cases the clamped origin is used.
    const bool hangs = !state_.handoverInProgress && atCursor && state_.sessionOpen.byFlick() &&
                       !hadOverride && showSquareDiffers(clamped, wanted);
    // The random id marks this one hang. The delayed settle carries a copy and does nothing if the
    // id has since been cleared or replaced.
    state_.quickSwipeHang =
        hangs ? std::optional<platform::Uuid>(platform::Uuid::random()) : std::nullopt;
    const platform::Point used = hangs ? wanted : clamped;
    // 30.
    state_.standsAtPointer = false;
    edgeOpenFrom_.reset();
    if (hangs) {
        DebugLog::write(logText(
            "[QSEDGE] the ring hangs past the edge by (%.0f,%.0f) — the pointer stays, hidden "
            "until a fire",
            wanted.x - clamped.x, wanted.y - clamped.y));
    } else if (!state_.handoverInProgress && atCursor && !hadOverride &&
               showSquareDiffers(clamped, wanted)) {
        edgeOpenFrom_ = EdgeOpen{{wanted.x + side / 2, wanted.y + side / 2}, anchor};
    }
    // 31. Place the panel.
    const double placeStart = clock.uptime();
    // Kept from before the move, because the log lines below compare the old frame with the new
    // one.
    const platform::Rect previous = thePanel.frame();
    if (m.editArrangeMode.peek() && previous.width() != side)
        DebugLog::write(
            logText("[ARRANGE-RESIZE] %.0f → %.0f DURING arrange", previous.width(), base));
    thePanel.syncAppearance();
    DebugLog::write(logText(
        "[PANELPOS] open move: was=(%.0f,%.0f) → (%.0f,%.0f) size=%.0f cursor=(%.0f,%.0f)",
        previous.minX(), previous.minY(), used.x, used.y, base, pointerNow.x, pointerNow.y));
    thePanel.setFrame({used, {side, side}}, true);
    if (clock.uptime() - placeStart > kShowPhaseReport)
        DebugLog::write(logText("[OPENPHASE] setFrame=%.0fms resized=%s %.0f→%.0f",
                                (clock.uptime() - placeStart) * 1000,
                                previous.width() == base ? "no" : "yes", previous.width(), base));
    stamp("setFrame");
    // 32. A lane switch's hybrid nudge.
    if (std::exchange(state_.pendingHybridSwitch, false) &&
        (std::abs(used.x - wanted.x) > 0.5 || std::abs(used.y - wanted.y) > 0.5)) {
        // Reached when clamping moved the ring by more than half a point; the pointer is put on
        // the hub's new centre so that the two stay together. The exchange is the first operand of
        // the test, so the flag is cleared on every open that gets here, nudged or not.
        const platform::Rect f = thePanel.frame();
        DebugLog::write(logText("[COMPASS] hybrid edge-nudge clampD=(%.0f,%.0f) -> hub=(%.0f,%.0f)",
                                used.x - wanted.x, used.y - wanted.y, f.midX(), f.midY()));
        ringPointer().warpCursorRaw({f.midX(), f.midY()}, "other", "show()");
    }
    stamp("hybridNudge");
    // 33. The frame clock, and the panel's geometry for the trigger engine.
    FrameMeter::refreshFrameBudget(thePanel.screen());
    ringClock().startFrameClock();
    if (state_.hotkeyManager) {
        // Given after placement; an earlier frame would still be the last session's.
        state_.hotkeyManager->setMenuPanelFrame(
            thePanel.frame(),
            arrangeMode().arrangeHeadroomApplied() ? 0 : arrangeMode().arrangeHeadroomInset());
        state_.hotkeyManager->menuPanelWindowNumber = thePanel.windowNumber();
    }
    ringComposition().syncHardPressPassthrough();
    stamp("hardPress");
    // 34.
    if (!state_.handoverInProgress) {
        const double trailStart = clock.uptime();
        // Falls back to the main screen when the panel reports none.
        std::optional<platform::Screen> trailScreen =
            state_.panel ? state_.panel->screen() : std::nullopt;
        if (!trailScreen) trailScreen = platform::Screen::main();
        ringPointer().trail().menuDidOpen(trailScreen, state_.sessionOpen.byFlick());
        if (clock.uptime() - trailStart > kShowPhaseReport)
            DebugLog::write(
                logText("[OPENPHASE] trailWindow=%.0fms", (clock.uptime() - trailStart) * 1000));
    }
    stamp("trailStore");
    // 35.
    state_.visible = true;
    if (!state_.handoverInProgress) CustomCursor::hide();
    stamp("cursorHide");
    startCursorTicker();
    stamp("cursorTicker");
    // 36.
    ++state_.openCount;
    Probes::openNoted();
    // The fault counts in the report start from here, while its times start from t0.
    const platform::ProcessStats baseline = platform::ProcessStats::now();
    // Stores the start of this open, not the present moment, so idle times run from start to
    // start.
    state_.lastOpenAt = t0;
    ringWarmth().setRehearsing(false);
    {
        std::weak_ptr<bool> alive = weakSelf();
        const int number = state_.openCount;
        // Queued, so it runs after show() has returned and the reported time includes all the
        // synchronous work. The values are captured by copy because the locals are gone by then.
        platform::MainQueue::async(
            [alive, number, t0, idle, layersAt, panelStart, panelEnd, baseline] {
                if (alive.expired()) return;
                const double now = platform::Clock::shared().uptime();
                const platform::ProcessStats stats = platform::ProcessStats::now();
                DebugLog::write(logText(
                    "[OPEN] #%d interactive in %.0fms | idle %.0fs | layers %.0f panel %.0f "
                    "pos+backdrop %.0f frame %.0f | majf +%lld minf +%lld",
                    number, (now - t0) * 1000, idle, (layersAt - t0) * 1000,
                    (panelEnd - panelStart) * 1000, 0.0, 0.0,
                    static_cast<long long>(stats.majorFaults - baseline.majorFaults),
                    static_cast<long long>(stats.minorFaults - baseline.minorFaults)));
            });
    }
    // 37. The hand glides to the hub, or a hanging ring settles later.
    if (atCursor && !hadOverride && !hangs) {
        // A ring placed by an override leaves the pointer alone, and a hanging ring keeps it still
        // until settleHangingRing() decides.
        ringPointer().glideHandToHub(anchor);
    } else if (hangs && state_.quickSwipeHang) {
        std::weak_ptr<bool> alive = weakSelf();
        const platform::Uuid id = *state_.quickSwipeHang;
        platform::MainQueue::asyncAfter(kShowHangSettle, [this, alive, id] {
            if (!alive.expired()) settleHangingRing(id, QuickSwipeEdge::Outcome::nothing);
        });
    }
    stamp("edgeGlide");
    // 38.
    startAutoDismissTimer();
    // 39. Side windows: the toggles, the feedback chip and the legend beside the ring.
    if (!state_.handoverInProgress) {
        const double sideStart = clock.uptime();
        if (config.showToggles) togglesWindow_.show(&thePanel);
        MenuHooks::showFeedbackChip(&thePanel);
        if (config.showLegend) legendWindow_.show(&thePanel);
        if (clock.uptime() - sideStart > kShowPhaseReport)
            DebugLog::write(
                logText("[OPENPHASE] sideWindows=%.0fms", (clock.uptime() - sideStart) * 1000));
    }
    stamp("sideWindows");
    // 40, 41. Panel flags and the reveal.
    if (m.isPresented.peek()) m.isPresented = false;
    stamp("isPresented");
    thePanel.setIgnoresMouseEvents(false);
    if (thePanel.level() != platform::WindowLevels::popUpMenu)
        thePanel.setLevel(platform::WindowLevels::popUpMenu);
    ringWarmth().stopIdleRewarm();
    // An opaque panel skips the stages altogether. A cold start gives false as well, because its
    // mask waits for frames of its own.
    const bool warmFrame = thePanel.alphaValue() < 1 && startRevealStages(t0, idle);
    thePanel.allowsKey = true;
    stamp("panelFlags");
    // 42, 43. Front without activating the app, on every space, key.
    if (!state_.handoverInProgress) {
        thePanel.orderFrontRegardless();
        stamp("orderFront");
    }
    double pinTime = 0, makeKeyTime = 0, makeKeyCpu = 0;
    if (!state_.handoverInProgress) {
        const double pinStart = clock.uptime();
        StationarySpace::pin(&thePanel);
        pinTime = clock.uptime() - pinStart;
        if (pinTime > kShowPhaseReport)
            DebugLog::write(logText("[OPENPHASE] StationarySpace.pin=%.0fms", pinTime * 1000));
        const double keyStart = clock.uptime();
        // CPU time is taken next to wall time to tell work from waiting: a call of 40 ms with 1 ms
        // of CPU was blocked on something outside this thread.
        const double cpuStart = platform::ProcessStats::threadCpuSeconds();
        thePanel.makeKeyWindow();
        makeKeyTime = clock.uptime() - keyStart;
        makeKeyCpu = platform::ProcessStats::threadCpuSeconds() - cpuStart;
        // Recorded in the log only; the open goes on without the keyboard focus.
        if (!thePanel.isKeyWindow()) {
            platform::Window* key = platform::Application::shared().keyWindow();
            DebugLog::write(std::string("[FOCUS] open left the ring NOT key — active=") +
                            (showAppIsActive() ? "true" : "false") +
                            " keyWindow=" + (key ? key->className() : std::string("nil")) +
                            " canBecomeKey=" + (thePanel.canBecomeKey() ? "true" : "false"));
        }
    }
    // 44 to 46. The veil.
    const double screenStart = clock.uptime();
    // If neither the panel nor the system names a screen, the veil, the scopes and the stamp
    // report are skipped, while the entrance and callbacks below still run.
    auto screen = thePanel.screen() ? thePanel.screen() : platform::Screen::main();
    const double screenTime = clock.uptime() - screenStart;
    if (screenTime > kShowPhaseReport)
        DebugLog::write(logText("[OPENPHASE] panel.screen=%.0fms", screenTime * 1000));
    if (screen) {
        double veilTime = 0;
        // A hanging ring gets its veil later, from settleHangingRing(), once it stands inside the
        // screen.
        if (!state_.handoverInProgress && !state_.quickSwipeHang) {
            const double veilStart = clock.uptime();
            showSessionVeil(*screen);
            veilTime = clock.uptime() - veilStart;
        }
        if (developerScopes_) developerScopes_->menuDidOpen();
        if (std::max({pinTime, makeKeyTime, screenTime, veilTime}) > kShowPhaseReport)
            DebugLog::write(
                logText("[OPENPHASE] pin=%.0f makeKey=%.0f (cpu %.1f) screen=%.0f "
                        "backdrop.show=%.0f",
                        pinTime * 1000, makeKeyTime * 1000, makeKeyCpu * 1000, screenTime * 1000,
                        veilTime * 1000));
        stamp("backdrop");
        // 45. Where a slow open spent its time.
        if (stamps.back().second - stamps.front().second > kShowStampReport) {
            std::string line =
                std::string("[OPENSTAMP]") + (state_.handoverInProgress ? " (swap)" : " (fresh)");
            // Starts at 1 because the first stamp is the zero point. Phases under 1 ms are left
            // out of the line, so the listed times can add up to less than the total.
            for (std::size_t i = 1; i < stamps.size(); ++i) {
                const double gap = stamps[i].second - stamps[i - 1].second;
                if (gap >= 0.001) line += logText(" %s=%.0f", stamps[i].first, gap * 1000);
            }
            DebugLog::write(line);
        }
        backdropWindow_.setExtraSpots({});
    }
    // 47. The entrance, on the next turn.
    {
        std::weak_ptr<bool> alive = weakSelf();
        const bool swapArrival =
            m.compassTransition.peek().kind == CompassTransition::Kind::committed;
        // Waits for the next turn so that show() has finished, callbacks included, before the
        // model counts as presented.
        platform::MainQueue::async([this, alive, viaLaneSwitch, swapArrival] {
            if (!alive.expired()) entranceBlock(viaLaneSwitch, swapArrival);
        });
        // The warm frame right after the entrance, not at the next refresh: the first frame
        // is drawn and sent at once.
        if (warmFrame)
            platform::MainQueue::async([this, alive] {
                // Queued behind the entrance closure, so isPresented is already true when this
                // frame comes. The warm reveal tests that value and would cancel if the frame came
                // first.
                if (!alive.expired()) ringClock().firstFrameNow();
            });
    }
    // 48. The session's monitors and trigger-engine callbacks.
    installSessionCallbacks();
    // 49.
    ringComposition().refreshFixedSlots();
}

// Expects the model to exist and the effective layers, current layer and submenu path to be
// settled, since it reads all of them. Delayed work started here checks again on waking that it
// still applies.
void RadialMenuController::applySessionToModel(const SessionContext& context, const Layer& layer,
                                               const RadialConfig& config) {
    KestramondModel& m = *state_.model;
    state_.contextualBundleId = context.frontBid;
    m.pointerApp = context.pointerAppBundleId;
    m.hubAppBundleId = context.hubAppBundleId;
    m.hubAppRevealed = false;
    m.hubNote = state_.pendingHubNote;
    m.hubAlone = state_.pendingHubNote.has_value();
    // The note is used up by this session. Both hubNote and hubAlone are read from it first, so
    // the reset has to stay below them.
    state_.pendingHubNote.reset();
    if (m.hubAppBundleId.peek()) {
        // A reopening with a hub app raises the serial, so a closure from the earlier open finds 5
        // where it expects 4 and does nothing. A new session without a hub app leaves the serial
        // alone and is caught by the bundle id test inside the closure.
        const int serial = ++hubRevealSerial_;
        std::weak_ptr<bool> alive = weakSelf();
        platform::MainQueue::asyncAfter(0.4, [this, alive, serial] {
            if (alive.expired() || !state_.visible || hubRevealSerial_ != serial || !state_.model)
                return;
            if (state_.model->hubAppBundleId.peek() && !state_.model->hubAppRevealed.peek())
                state_.model->hubAppRevealed = true;
        });
    }
    // Read before the step below, which may change the kind; gooMuted still needs the answer
    // afterwards.
    const bool swapArrival = m.compassTransition.peek().kind == CompassTransition::Kind::committed;
    m.compassTransition =
        CompassSwap::step(m.compassTransition.peek(), CompassSwapEvent::shown(swapArrival));
    m.slices = layer.slices;
    // Left unchanged when a swap keeps its pill views, so that anything keyed to the generation
    // carries over.
    if (!state_.swapKeepsPillViews) m.rootGeneration = m.rootGeneration.peek() + 1;
    m.emergence.bodyT = 0.0;
    m.emergeKind = KestramondModel::EmergeKind::open;
    m.emergeLanded = false;
    m.onHubGone = nullptr;
    m.soloFire = false;
    DebugLog::write("[EMERGE] pulse from show()");
    // A counter rather than a flag, so that a repeat is still a change; the cold mask and the
    // settling ring raise it again to restart the opening. The emergence values are reset above
    // it, so whoever reacts to the pulse finds them at their start.
    m.emergePulse = m.emergePulse.peek() + 1;
    m.gooMuted = swapArrival;
    // The last ring's window census ends (with the rest of its leftovers); this ring's begins
    // with the apps of all its layers.
    ringFiring().clearLastSessionsLeftovers(m);
    std::vector<std::vector<SliceConfig>> censusLayers;
    // Copied in layer order, because currentLayer() is passed along as an index into this list.
    for (const Layer& each : state_.effectiveLayers) censusLayers.push_back(each.slices);
    WindowPicker::beginSession(censusLayers, currentLayer());
    ringFolders().armWindowSurvey();
    m.disabledRootIndices = std::set<int>{};
    m.appearance = config.appearance;
    // The smaller orbit is for the compass at its root. show() has just emptied the submenu path,
    // so a compass open gets 0.72 and the other lanes 1.0.
    m.orbitScale = state_.lane == TriggerStep::Lane::compass && ringFolders().submenuPath().empty()
                       ? 0.72
                       : 1.0;
    m.showHitTestDebug = config.showHitTestDebug;
    m.showFPS = config.showFPS;
    ringComposition().publishLayer(m, layer);
}

// Does nothing if the ring was dismissed between show() and this turn. Otherwise it sets
// isPresented, which the reveal closures require before they make the panel opaque.
void RadialMenuController::entranceBlock(bool laneSwitch, bool swapArrival) {
    if (!state_.visible || !state_.model) return;
    state_.model->isPresented = true;
    const auto entrance = CompassSwap::entrance(laneSwitch, swapArrival);
    // Indexed by the enum's numeric value, so the words have to keep the order of its entries, and
    // a new entrance needs a word here too.
    static constexpr const char* kEntrances[] = {"bloom", "converge", "rigid"};
    DebugLog::write(std::string("[COMPASS] open entrance=") +
                    kEntrances[static_cast<int>(entrance)] +
                    " laneSwitch=" + (laneSwitch ? "true" : "false") +
                    " swapArrival=" + (swapArrival ? "true" : "false"));
    state_.model->cursorOverHub = false;
    state_.model->hubXArmed = false;
}

// Brings a hanging ring inside the screen and reveals it there. The timer from show() calls it
// with the outcome "nothing"; any other outcome that gets past the first test is logged as an
// opened folder. After a fire it returns without touching the hang, since the ring has done its
// job.
void RadialMenuController::settleHangingRing(const platform::Uuid& id,
                                             QuickSwipeEdge::Outcome outcome) {
    if (outcome == QuickSwipeEdge::Outcome::fired) return;
    // An empty optional differs from every id, so a ring that does not hang, or has already
    // settled, stops here. A pill that has fired stops it too, even when the timer reports that
    // nothing happened.
    if (state_.quickSwipeHang != id || !state_.visible || !state_.panel || !state_.model ||
        !state_.model->isPresented.peek() || state_.model->firedPill.peek())
        return;
    // Cleared before the move, so a second call with the same id finds nothing to settle.
    state_.quickSwipeHang.reset();
    // Works from the panel's present frame, so a ring at x = -80 on a screen that starts at 0
    // slides 80 points to the right.
    const platform::Rect target = ringGeometry().constrainToScreen(state_.panel->frame());
    const std::string why = outcome == QuickSwipeEdge::Outcome::nothing
                                ? logText("nothing happened in %.0f ms", kShowHangSettle * 1000)
                                : std::string("a folder opened");
    DebugLog::write(
        logText("[QSEDGE] %s — the ring settles inside (%.0f,%.0f) → (%.0f,%.0f) and "
                "is shown",
                why.c_str(), state_.panel->frame().minX(), state_.panel->frame().minY(),
                target.minX(), target.minY()));
    state_.panel->setFrame(target, true);
    // The veil that show() held back, placed by the screen the panel is on after the move.
    if (auto screen = state_.panel->screen()) showSessionVeil(*screen);
    // With a folder open the hand is already at work there, so the pointer is not drawn to the
    // hub.
    if (outcome == QuickSwipeEdge::Outcome::nothing)
        ringPointer().glideHandToHub(ringPointer().freshCursorNS());
    // Starts the opening again, because the first pulse went by while the ring was hanging.
    if (state_.model) state_.model->emergePulse = state_.model->emergePulse.peek() + 1;
    std::weak_ptr<bool> again = weakSelf();
    // The reveal comes one frame after the new pulse, as with the cold mask. All conditions are
    // tested again, since the session can end or the reveal be held in between.
    FrameMeter::shared().onNextFrame = [this, again] {
        if (again.expired() || !state_.model || !state_.model->isPresented.peek() || revealHeld() ||
            !state_.panel)
            return;
        state_.panel->setAlphaValue(1);
        DebugLog::write(logText("[REVEAL] via=hangSettled origin=(%.0f,%.0f)",
                                state_.panel->frame().minX(), state_.panel->frame().minY()));
    };
}

}  // namespace kestramond
