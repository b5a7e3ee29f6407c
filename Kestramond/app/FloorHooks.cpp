/*
 * Assigns lambdas to the static callback slots that lower modules declare, in nine groups run one
 * after another by the function at the end. A call then goes from a lower module through its slot
 * to a ring, a shared controller or a static function up here. The lambdas capture nothing and
 * look up their target when they are called, so installing builds no window, and a hook finds
 * whichever ring is current at that moment. No group reads a slot that another fills, so their
 * order is free, but a slot has to be assigned before the lower code calls it.
 */
#include "Kestramond/app/FloorHooks.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Kestramond/actions/OpenApps.h"
#include "Kestramond/actions/SystemAction.h"
#include "Kestramond/app/CrashReporter.h"
#include "Kestramond/app/FeedbackChipController.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/columns/ArrangeNavPanel.h"
#include "Kestramond/arrange/edit/EditorDoors.h"
#include "Kestramond/diagnostics/AnimSpeedChip.h"
#include "Kestramond/diagnostics/ArrangeProbe.h"
#include "Kestramond/diagnostics/DevSnapshot.h"
#include "Kestramond/diagnostics/DragTrace.h"
#include "Kestramond/diagnostics/EmergeParity.h"
#include "Kestramond/diagnostics/FlickScope.h"
#include "Kestramond/diagnostics/FrameTruth.h"
#include "Kestramond/diagnostics/GooAB.h"
#include "Kestramond/diagnostics/GooClipParity.h"
#include "Kestramond/diagnostics/GuideBench.h"
#include "Kestramond/diagnostics/LayoutCoverage.h"
#include "Kestramond/diagnostics/LayoutShadow.h"
#include "Kestramond/diagnostics/OpenCloseProbe.h"
#include "Kestramond/diagnostics/OpenHistory.h"
#include "Kestramond/diagnostics/PerfRun.h"
#include "Kestramond/diagnostics/RedrawCensus.h"
#include "Kestramond/diagnostics/RingScopes.h"
#include "Kestramond/diagnostics/StallTracer.h"
#include "Kestramond/diagnostics/TrailProbe.h"
#include "Kestramond/dials/CornerDialController.h"
#include "Kestramond/dials/DialController.h"
#include "Kestramond/dials/RingDials.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/editor/ChildrenEditor.h"
#include "Kestramond/editor/ContextUsage.h"
#include "Kestramond/editor/EditorShellWindowController.h"
#include "Kestramond/editor/QuickEditWindowController.h"
#include "Kestramond/feel/FeelStudio.h"
#include "Kestramond/feel/HapticEditor.h"
#include "Kestramond/feel/SoundPicker.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/insights/ShortcutMapWindowController.h"
#include "Kestramond/insights/SuggestionNudger.h"
#include "Kestramond/legend/TogglesView.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/log/Probes.h"
#include "Kestramond/log/UserNotice.h"
#include "Kestramond/menu/DeveloperScopes.h"
#include "Kestramond/menu/MenuHooks.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/ConfettiWindow.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/panel/SidePanelController.h"
#include "Kestramond/panel/SidePanelDevAids.h"
#include "Kestramond/session/OnboardingPractice.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/session/RingPresence.h"
#include "Kestramond/session/WindowPicker.h"
#include "Kestramond/settings/SettingsView.h"
#include "Kestramond/settings/SettingsWindowController.h"
#include "Kestramond/strips/AppWindowStrips.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/tours/GestureDemoPopup.h"
#include "Kestramond/tours/NudgeCenter.h"
#include "Kestramond/tours/OnboardingWindowController.h"
#include "Kestramond/tours/TimingGuide.h"
#include "Kestramond/triggers/FlickEvents.h"
#include "Kestramond/triggers/TriggerHooks.h"
#include "Kestramond/usage/UsageObserver.h"
#include "Kestramond/view/ArrangeAimPass.h"
#include "Kestramond/view/InfoCapsuleView.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/faces/PillChip.h"
#include "Kestramond/windows/RingOnScreen.h"
#include "Platform/appkit/Screen.h"
#include "Platform/foundation/UserDefaults.h"

namespace kestramond {

namespace {

// The foundation: notices for the user go to the app-wide toast.
void installFoundationHooks() {
    // The caller's text, hold time and pointer flag go through unchanged, so the caller decides
    // whether the notice appears at the pointer.
    UserNotice::showInfo = [](const std::string& text, double hold, bool atPointer) {
        FiredToast::showInfo(text, hold, atPointer);
    };
    // This one builds the capsule itself from the text and the optional symbol, and fixes the
    // placement at the notch: the caller can set the hold time but not the place.
    UserNotice::showPlain = [](const std::string& text, const std::optional<std::string>& symbol,
                               double hold) {
        FiredToast::present(InfoCapsuleView{text, symbol}, hold, FiredToast::Placement::notch);
    };
    FrameMeter::probeFrame = [](double t) { ArrangeProbe::frame(t); };
    // The tracer read here is the same shared one that the stall hooks in the probe group start,
    // stamp and stop, so the busy time depends on those hooks being wired too.
    FrameMeter::busySeconds = [] { return StallTracer::shared().busySeconds(); };
    // The flag is read on each call and not copied at install time, so a performance run that
    // begins long after launch is still noticed.
    FrameMeter::perfRunning = [] { return PerfRun::running; };
}

// The services: the desktop services, the actions and the usage counts ask the ring and the
// program's windows.
void installServiceHooks() {
    // With no current ring the answer is false. The null test has to stay first, because
    // `isVisible` is asked through that same pointer.
    RingOnScreen::query = [] {
        const RingPresence* ring = RingPresence::current();
        return ring && ring->isVisible();
    };
    // A change that arrives while there is no ring is dropped, not queued: nothing here replays it
    // to a ring that comes later.
    OpenApps::onShownChange = [] {
        if (RingPresence* ring = RingPresence::current()) ring->recomposeAppsRing();
    };
    SystemAction::showShortcutMap = [] { ShortcutMapWindowController::shared().show(); };
    // The burst point has two fallbacks. The ring's own fresh pointer wins, then the installed
    // screen source's pointer location, and with neither a default `Point`, so a burst is asked
    // for in all three cases. The source is null-checked because none may be installed.
    SystemAction::confettiAtPointer = [] {
        RingPresence* ring = RingPresence::current();
        auto* source = platform::ScreenSource::installed();
        ConfettiWindow::burst(ring     ? ring->freshPointer()
                              : source ? source->pointerLocation()
                                       : platform::Point{});
    };
    UsageObserver::onShortcutUsedOften = [](const std::string& app, const std::string& chord) {
        SuggestionNudger::shared().shortcutUsed(app, chord);
    };
}

// The trigger engine asks the dials, the strips, the side panel, the settings window, the
// timing guide and the ring.
void installTriggerHooks() {
    using H = TriggerHooks;
    // The two questions about the dial, its face frame and its swipe reach, go to static
    // functions, while key turns, drags and closing act on the shared controller. The corner dial
    // below is split the same way.
    H::dialFaceFrame = [] { return DialController::faceFrameForTap(); };
    H::dialSwipeReaches = [](platform::Point point) { return DialController::swipeReaches(point); };
    H::dialKeyTurn = [](int notches) { DialController::shared().keyTurn(notches); };
    // Nothing is remembered here between the start, the moves and the end of a drag, so keeping
    // them in that order is up to the caller.
    H::dialDragBegan = [](platform::Point at) { DialController::shared().dragBegan(at); };
    H::dialDragMoved = [](platform::Point to) { DialController::shared().dragMoved(to); };
    H::dialDragEnded = [](bool clicked) { DialController::shared().dragEnded(clicked); };
    H::dialClose = [] { DialController::shared().close(); };
    H::cornerDialHotFrame = [] { return CornerDialController::hotFrameForTap(); };
    H::cornerDialPressBegan = [](platform::Point at) {
        CornerDialController::shared().pressBegan(at);
    };
    H::cornerDialDragMoved = [](platform::Point to) {
        CornerDialController::shared().dragMoved(to);
    };
    // The flag says that the pointer moved, where the one in `dialDragEnded` says that it was a
    // click. The two hooks look alike but their flags cannot be swapped.
    H::cornerDialDragEnded = [](platform::Point at, bool moved) {
        CornerDialController::shared().dragEnded(at, moved);
    };
    H::pointerInsideAStrip = [] { return FolderStripController::shared().pointerInsideAStrip(); };
    H::anyStripFocused = [] { return FolderStripController::anyStripFocused(); };
    // A tear finishes in one of two ways, ended or cancelled, and they stay separate slots so that
    // the strip controller can tell a completed tear from an abandoned one.
    H::stripTearMoved = [](platform::Point to) { FolderStripController::shared().tearMoved(to); };
    H::stripTearEnded = [] { FolderStripController::shared().tearEnded(); };
    H::stripTearCancelled = [] { FolderStripController::shared().tearCancelled(); };
    H::hideSidePanel = [] { SidePanelController::shared().hide(); };
    H::showSettings = [] { SettingsWindowController::shared().show(); };
    H::timingGuideEnabled = [] { return TimingGuide::enabled(); };
    H::beginTimingGuide = [](double pressedAt, bool show) { TimingGuide::begin(pressedAt, show); };
    H::endTimingGuide = [](const std::string& reason) { TimingGuide::end(reason); };
    // Without a ring this does nothing, so the trigger engine can ask for a dismissal without
    // first checking that one is open. The same holds for `padLifted` below.
    H::dismissRing = [](bool animated, const std::string& reason) {
        if (RingPresence* ring = RingPresence::current()) ring->dismissRing(animated, reason);
    };
    H::padLifted = [] {
        if (RingPresence* ring = RingPresence::current()) ring->padLifted();
    };
}

// The ring's pictures ask the open ring.
void installPictureHooks() {
    TogglesView::syncAlwaysOnTrail = [] {
        if (RingPresence* ring = RingPresence::current()) ring->syncAlwaysOnTrail();
    };
    // `shared()` gives a pointer here, not a reference as for the window controllers, and it may
    // be null; a controller without a model also yields null. The result is a bare pointer that
    // does not keep the model alive, so callers should use it at once and not store it.
    ArrangeAimPass::liveModel = []() -> const KestramondModel* {
        RadialMenuController* const live = RadialMenuController::shared();
        return live && live->model() ? live->model().get() : nullptr;
    };
}

// The ring's session asks the strips, the side panel and the onboarding.
void installSessionHooks() {
    WindowPicker::stripTarget = [](const platform::Uuid& pillID) {
        return AppWindowStrips::target(pillID);
    };
    PillDispatch::showSidePanel = [] { SidePanelController::shared().show(); };
    // Three things must hold: the window exists, is visible and sits on the active space. A
    // visible window left on another space therefore counts as not live. The window is taken by
    // reference and tested before it is asked anything.
    OnboardingPractice::windowLive = [] {
        const auto& window = OnboardingWindowController::shared().window;
        return window && window->isVisible() && window->isOnActiveSpace();
    };
}

// The concerns of the open ring ask the program's windows.
void installConcernHooks() {
    EditorDoors::shellPanel = [] { return EditorShellWindowController::shared().panel; };
    // The handlers arrive by value and are moved on, so the callbacks they carry end up with the
    // shell without another copy.
    EditorDoors::presentShell = [](const EditorRoute& route, EditorShellHandlers handlers,
                                   bool centred) {
        EditorShellWindowController::shared().present(route, std::move(handlers), centred);
    };
    // Replaces the whole stack instead of pushing: with routes A and B on it, showing C leaves
    // just C, and there is no way back to A or B. The stack is set before `rebuild` so that the
    // rebuild finds the new route in place.
    EditorDoors::showInShell = [](const EditorRoute& route) {
        EditorShellWindowController& shell = EditorShellWindowController::shared();
        shell.stack = {route};
        shell.rebuild(false);
    };
    EditorDoors::closeShell = [] { EditorShellWindowController::shared().close(); };
    EditorDoors::quickPanel = [] { return QuickEditWindowController::shared().panel; };
    // The confirm and discard callbacks are fields of the shared controller, not arguments of
    // `present`, so they are set first, and each new edit overwrites those of the last. `q` is
    // taken apart by moves: a callback must not be read from it again after it has been handed on.
    EditorDoors::presentQuick = [](EditorDoors::QuickEdit q) {
        QuickEditWindowController& quick = QuickEditWindowController::shared();
        quick.onConfirmClose = std::move(q.confirmClose);
        quick.onDiscard = std::move(q.discard);
        quick.present(q.slice, q.leftEdge, q.centerY, std::move(q.pickApp),
                      std::move(q.configureChildren), std::move(q.save), std::move(q.liveChange),
                      std::move(q.closed));
    };
    EditorDoors::childrenEditorOpen = [] {
        return ChildrenEditorWindowController::shared().isOpen();
    };
    EditorDoors::closeChildrenEditor = [] { ChildrenEditorWindowController::shared().close(); };
    // The caller supplies the children and the completion callback; the other four arguments are
    // fixed here. A caller that needs to vary one of them needs a wider slot.
    EditorDoors::showChildrenEditor = [](std::vector<SliceConfig> children,
                                         EditorShellHandlers::ChildrenChosen done) {
        ChildrenEditorWindowController::shared().show("", std::move(children), std::nullopt, false,
                                                      std::nullopt, std::move(done));
    };
    // Checks before hiding, unlike `hideSidePanel` in the trigger group: a panel that does not
    // exist or is already out of sight gets no `hide` call, so nothing that `hide` does is set off
    // needlessly.
    ArrangeMode::hideShownSidePanel = [] {
        if (const ZonePanel* side = SidePanelController::shared().panel();
            side && side->isVisible())
            SidePanelController::shared().hide();
    };
    RingFiring::sidePanelShowing = [] { return SidePanelController::shared().isShowing(); };
    // One slot serves both directions and does not look at the present state; a caller that cares
    // can ask `sidePanelShowing` first.
    RingFiring::showSidePanel = [](bool show) {
        SidePanelController& side = SidePanelController::shared();
        if (show)
            side.show();
        else
            side.hide();
    };
    // The tab is written to a static before `show`, so the choice is already there when the
    // settings window comes up.
    RingDials::openPomodoroSettings = [] {
        SettingsWindowController::launchTab = SettingsTab::more;
        SettingsWindowController::shared().show();
    };
}

// The ring's coordinator asks the feedback chip, the side panel and the arrange columns, the tours,
// the editors and the developer hooks.
void installCoordinatorHooks() {
    MenuHooks::showFeedbackChip = [](platform::Window* beside) {
        FeedbackChipController::shared().show(beside);
    };
    MenuHooks::hideFeedbackChip = [] { FeedbackChipController::shared().hide(); };
    // There is one place for a watcher, and this assigns it: a second caller replaces the first
    // instead of joining it.
    MenuHooks::watchFeedbackChip = [](std::function<void(platform::Rect)> report) {
        FeedbackChipController::shared().onFrameChange = std::move(report);
    };
    MenuHooks::sidePanelYields = [] { SidePanelController::shared().yieldToMenu(); };
    MenuHooks::menuOpened = [](bool practice) { NudgeCenter::menuOpened(practice); };
    MenuHooks::contextUsed = [](const std::string& bundleId) { ContextUsage::bump(bundleId); };
    // The goo A/B run (every build), then the developer hooks (each decides for itself whether
    // it acts in this build).
    MenuHooks::observeDeveloperHooks = [] {
        // None of these calls runs at install time. They run when the ring's coordinator invokes
        // the slot, and again if it invokes it again.
        GooAB::observe();
        OpenCloseProbe::observe();
        PillChip::observeSnapshotProbe();
        FeelStudio::observeSnapshotProbe();
        HapticEditor::observeSnapshotProbe();
        SoundPicker::observeSnapshotProbe();
        ConfettiWindow::observeSnapshotProbe();
        GestureDemoPopup::observeSnapshotProbe();
        OnboardingWindowController::observeSnapshotProbe();
        AddShortcutSheet::observeSnapshotProbe();
        SidePanelSnapshot::observe();
        ArrangeNavPanel::observeSnapshotProbe();
        // The speed chip's switch further down goes through the same `showIfDev`, so one condition
        // governs the chip in both places.
        AnimSpeedChip::shared().showIfDev();
        PerfRun::observe();
        PerfRun::observeSurfaces();
        RedrawCensus::observe();
        EmergeParity::observe();
        GooClipParity::observe();
        LayoutCoverage::observe();
        GuideBench::showIfDev();
        TrailProbe::observe();
    };
    // Each call makes a new object that the caller owns. It is held and destroyed as a
    // `DeveloperScopes`, so that type needs a virtual destructor, and callers need not know
    // `RingScopes`.
    DeveloperScopes::make = [] { return std::unique_ptr<DeveloperScopes>(new RingScopes); };
}

// The program's windows ask the app shell and the developer aids.
void installWindowHooks() {
    SidePanelDevAids::speedChipEnabled = [] { return AnimSpeedChip::enabled(); };
    // The setting is stored first and the chip is then brought into line, so whatever reads the
    // setting while the chip appears finds the new value.
    SidePanelDevAids::setSpeedChip = [](bool on) {
        platform::UserDefaults::standard().set(AnimSpeedChip::kEnabledKey, on);
        if (on)
            AnimSpeedChip::shared().showIfDev();
        else
            AnimSpeedChip::shared().close();
    };
    // Same order as for the speed chip. Switching off stores false under the key instead of
    // removing it, so an explicit off remains distinct from a setting that was not touched.
    SidePanelDevAids::setGuideBench = [](bool on) {
        platform::UserDefaults::standard().set(GuideBench::kDefaultsKey, on);
        if (on)
            GuideBench::showIfDev();
        else
            GuideBench::hide();
    };
    SidePanelDevAids::snapshot = [](const platform::Screen& screen, const std::string& name) {
        DevSnapshot::capture(screen, name);
    };
    // The slot takes no arguments, so the kind of report is settled here as "bug".
    SettingsView::composeBugReport = [] { CrashReporter::shared().composeReport("bug", "", true); };
}

// The developer probes take the reports of the floors below.
void installProbeHooks() {
    Probes::trailMark = [](int kind, platform::Point point) { TrailProbe::mark(kind, point); };
    // The span borrows the caller's samples and is good for the length of this call; a probe that
    // wants to keep them has to copy them.
    Probes::trailCircling = [](std::span<const TrailSample> samples) {
        TrailProbe::recordIfCircling(samples);
    };
    Probes::trailLanded = [](const std::string& label) { TrailProbe::reportAfterLanding(label); };
    // Pad samples, pad marks, finger speeds and flick verdicts meet in one shared scope, so these
    // four hooks belong together.
    Probes::padSample = [](double t, int fingers) {
        FlickScope::shared().addPadSample(t, fingers);
    };
    Probes::padMark = [](double t, const TouchPadEvent& event) {
        FlickScope::shared().addPadMark(t, event);
    };
    Probes::fingerSpeed = [](double speed) { FlickScope::shared().fingerSample(speed); };
    Probes::flickVerdict = [](FlickVerdict verdict) { FlickScope::shared().noteVerdict(verdict); };
    // Lets a caller ask before it goes to the trouble of building a mark. `frameMark` below hands
    // its mark on without asking this question itself.
    Probes::frameMarksOn = [] { return FrameTruth::enabled(); };
    Probes::frameMark = [](FrameMark mark) { FrameTruth::record(std::move(mark)); };
    Probes::checkFrameMarks = [] { FrameTruth::check(); };
    Probes::layoutShadowOn = [] { return LayoutShadow::enabled(); };
    Probes::layoutProbeFrame = [] { return LayoutShadow::probeFrame(); };
    Probes::layoutAdvanceFrame = [] { LayoutShadow::advanceFrame(); };
    Probes::layoutInstall = [] { LayoutShadow::install(); };
    Probes::layoutPetal = [](const std::string& tag, const platform::Uuid& id,
                             platform::Point drawn, platform::Point hub,
                             const std::optional<FanState>& state) {
        LayoutShadow::petal(tag, id, drawn, hub, state);
    };
    Probes::layoutScreen = [](const std::string& tag, const platform::Uuid& id,
                              platform::Point point, const std::optional<FanState>& state,
                              const Probes::ToScreen& toScreen, const Probes::Expected& expected) {
        LayoutShadow::screen(tag, id, point, state, toScreen, expected);
    };
    Probes::layoutBloom = [](const std::string& tag, const BloomGeom& old, const BloomGeom& layout,
                             const std::optional<FanState>& state) {
        LayoutShadow::bloom(tag, old, layout, state);
    };
    // `answered` stays optional all the way through, so an empty answer cannot be mistaken for row
    // 0.
    Probes::layoutHitRow = [](const std::string& tag, std::optional<int> answered,
                              platform::Point at, double hitR,
                              const std::optional<FanState>& state) {
        LayoutShadow::hitRow(tag, answered, at, hitR, state);
    };
    Probes::layoutGlyphRead = [](ArrangeSurface surface, const platform::Uuid& key, double target,
                                 const KestramondModel& model) {
        LayoutShadow::glyphRead(surface, key, target, model);
    };
    // The key is a view of the caller's text, so it must be copied if it is to outlive the call.
    Probes::redrawNote = [](const KestramondModel* model, std::string_view key) {
        RedrawCensus::note(model, key);
    };
    Probes::redrawNotePill = [](const KestramondModel* model, int index) {
        RedrawCensus::notePill(model, index);
    };
    Probes::dragTraceBegin = [](const std::string& text) { DragTrace::begin(text); };
    Probes::dragTraceEvent = [](const std::string& text) { DragTrace::event(text); };
    Probes::dragTraceRecord = [](const std::optional<platform::Uuid>& id, const std::string& label,
                                 platform::Point point, DragDriver driver,
                                 const std::string& target) {
        DragTrace::record(id, label, point, driver, target);
    };
    Probes::dragTraceEnd = [](double after) { DragTrace::end(after); };
    Probes::beatFrame = [](const std::string& label) { PerfRun::beatFrame(label); };
    // Raises the counter directly and does not ask whether a performance run is under way: from
    // 10, three calls give 13 either way. A reading for one run needs a known starting value.
    Probes::arrangeMotionFrame = [] { ++PerfRun::arrangeMotionFrames; };
    Probes::stallHeartbeat = [] { StallTracer::shared().stampHeartbeat(); };
    Probes::stallStart = [] { StallTracer::shared().start(); };
    Probes::stallWatch = [](const std::string& label, double seconds) {
        StallTracer::shared().watch(label, seconds);
    };
    Probes::stallStop = [] { StallTracer::shared().stop(); };
    Probes::openNoted = [] { OpenHistory::note(); };
    Probes::warmRingStates = [] { EmergeParity::warm(); };
    // Arming and the library reports reach `ArrangeProbe` from here, but its frames come through
    // `FrameMeter::probeFrame` in the foundation group, so changes to the probe touch both places.
    Probes::arrangeArmed = [](const std::string& via) { ArrangeProbe::arm(via); };
    Probes::libraryBodyBuilt = [] { ArrangeProbe::libraryBody(); };
    Probes::libraryCardsBuilt = [](double ms, const std::string& why) {
        ArrangeProbe::libraryCards(ms, why);
    };
}

}  // namespace

// Running this again assigns the same lambdas anew, so a slot that was replaced in between, by a
// test for instance, goes back to the one given here.
void installFloorHooks() {
    installFoundationHooks();
    installServiceHooks();
    installTriggerHooks();
    installPictureHooks();
    installSessionHooks();
    installConcernHooks();
    installCoordinatorHooks();
    installWindowHooks();
    installProbeHooks();
}

}  // namespace kestramond
