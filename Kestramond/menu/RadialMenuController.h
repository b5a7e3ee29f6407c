#pragma once

// The ring's controller coordinates one ring session: the trigger's entry (+Trigger), the open and
// its reveal stages (+Show, +Reveal), the event monitors (+Monitors), the close (+Dismiss), the
// panel and the view model (+Panel, +Model), the session's context (+Context) and what the floors
// below ask of the ring (+Presence). It makes the objects that do the rest and hands each the
// session (`RingSession`), through which they read the session and reach each other:
//
//   RingComposition  the open ring's rows and layers
//   RingClock        the frame clock and the springs
//   RingGeometry     where the panel, the ring and its pills are
//   RingPointer      pointer samples, glides, the hand's release
//   RingWarmth       prewarming, parking, rewarms, probes
//   RingHand         hover, crossings, tethers, clicks, lanes, keys, the compass
//   RingFolders      satellites, blooms, the folder close, layer changes and flights
//   RingFiring       the commit gate, release, confirmation, undo, dispatch
//   RingCues         sounds, haptics, the fire marks
//   ArrangeMode      arrange sessions, the engine, targets, store writes, undo
//   ArrangeDrag      arrange drags, hovers and drops
//   EditMode         the pen, live edits, filling seats
//   RingCarry        carried pills, spring loading, ring dials
//   RingDials        the Pomodoro pill, hub scroll, dictation
//
// Kestramond/menu/README.md tells which object owns what and how a new concern joins. `shared()`
// is null until the start-up sequence (or a test) sets it. Main thread only.

#include "Kestramond/legend/LegendWindowController.h"
#include "Kestramond/menu/DeveloperScopes.h"
#include "Kestramond/overlays/BackdropWindow.h"
#include "Kestramond/session/RingPresence.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/RingRecords.h"
#include "Platform/appkit/EventMonitor.h"

namespace kestramond {

class RadialMenuController : public RingSession, public RingPresence {
public:
    RadialMenuController();
    ~RadialMenuController() override;
    RadialMenuController(const RadialMenuController&) = delete;
    RadialMenuController& operator=(const RadialMenuController&) = delete;

    static RadialMenuController* shared();
    static void setShared(RadialMenuController* controller);
    // The goo A/B switch (absent at launch; at zero or below no goo is drawn). It lives with the
    // ring's metrics so the drawing reads it without the controller.
    static inline std::optional<int>& gooPassOverride = RingMetrics::gooPassOverride;

    // What the floors below ask of the ring (+Presence).
    bool isVisible() const override { return state_.visible; }
    platform::Point freshPointer() override;
    platform::ui::NativeView* panelContentView() override;
    void recomposeAppsRing() override;
    void arrangeModeChanged(bool on) override;
    bool arrangeModeOn() const override;
    std::vector<SliceConfig> laneSlices(const LayerRef& ref) override;
    void writeLaneSlices(const LayerRef& ref, std::vector<SliceConfig> pills) override;
    void refreshAfterPresetInstall(const std::string& bundleId) override;
    void dismissRing(bool animated, const std::string& reason) override;
    void padLifted() override;
    void surfaceHoverCue(const std::string& surface, const std::string& cue, bool sound) override;
    void playSurfaceVoice(const std::string& why) override;
    void syncAlwaysOnTrail() override;
    std::optional<std::string> dialApp(const std::optional<std::string>& bundleId) override;
    void publishArrangeNav() override;
    void arrangeReopen(const ArrangeNav::Dest& dest, const std::string& via, bool force) override;
    void setVeilSideColumns(std::vector<platform::Rect> columns) override;
    void beginDraftDrag(const platform::Uuid& id) override;
    void updateDraftDrag(platform::Point to) override;
    void dropDraftDrag(platform::Point at, bool asAlternative) override;

    // The objects the controller owns.
    RingComposition& ringComposition() const override { return *ringComposition_; }
    RingClock& ringClock() const override { return *ringClock_; }
    RingGeometry& ringGeometry() const override { return *ringGeometry_; }
    RingPointer& ringPointer() const override { return *ringPointer_; }
    RingWarmth& ringWarmth() const override { return *ringWarmth_; }
    RingHand& ringHand() const override { return *ringHand_; }
    RingFolders& ringFolders() const override { return *ringFolders_; }
    RingFiring& ringFiring() const override { return *ringFiring_; }
    RingCues& ringCues() const override { return *ringCues_; }
    ArrangeMode& arrangeMode() const override { return *arrangeMode_; }
    ArrangeDrag& arrangeDrag() const override { return *arrangeDrag_; }
    EditMode& editMode() const override { return *editMode_; }
    RingCarry& ringCarry() const override { return *ringCarry_; }
    RingDials& ringDials() const override { return *ringDials_; }

    BackdropWindow& backdropWindow() override { return backdropWindow_; }
    LegendWindowController& legendWindow() override { return legendWindow_; }
    LegendWindowController& togglesWindow() override { return togglesWindow_; }

    // Builds and warms the panel once, off view; a second call only installs the monitors.
    void prebuildPanel();
    // The diagnostic overlays the configuration switches (the live log among them).
    void syncFlickScope();
    // Brings what the controller owns up to date with a changed configuration.
    void updateConfig();
    void triggerDown(TriggerStep::Lane lane) override;
    void smartTriggerUp();
    void triggerParked();
    void encoderPush();
    void settleAbandonedHandover() override;
    bool handoverCloseRefused() override;
    void show() override;
    // Closes the ring with a reason for the log; refused while the live pill editor holds it.
    void dismiss(bool animated, const std::string& reason) override;
    std::optional<SessionContext> resolveSessionContext(const RadialConfig& config);
    bool captureAppUnderCursor(const std::string& laneTag,
                               const std::optional<std::string>& refuseAs) override;
    // The app owning the topmost normal window of another process at a display point.
    std::optional<std::string> bundleId(platform::Point atCG) const override;
    // A ring hanging past the screen's edge settles inside and shows, unless a fire took it.
    void settleHangingRing(const platform::Uuid& id, QuickSwipeEdge::Outcome outcome) override;
    void showSessionVeil(const platform::Screen& screen) override;
    KestramondModel& ensureModel() override;
    // The panel, made on the first call at side `panelSize`; later calls return it unchanged.
    RadialMenuPanel& ensurePanel(double panelSize, KestramondModel& live);

    // The trigger engine's handlers for one session (the open installs them).
    void installSessionCallbacks();

    // What tests read.
    const DeveloperScopes* developerScopes() const { return developerScopes_.get(); }

    // Tests set the state directly.
    BackdropWindow& backdropWindowForTesting() { return backdropWindow_; }

private:
    void beginTriggerSession(bool smart, bool held);
    void openLane(TriggerStep::Lane lane);
    std::optional<std::pair<std::string, int>> focusTarget(const std::string& key);
    void startAutoDismissTimer();
    void stopAutoDismissTimer();
    // Refreshes the window manager's fallback, hover and desktop targets at an AppKit point.
    void capturePointerTarget(platform::Point at);
    // The process the pointer targets: the hover window's (not ours), the desktop's, the front
    // app's (not ours).
    std::optional<std::int32_t> pointerTargetPID() const;
    // The front app, when it has a normal window on the pointer's screen.
    std::optional<std::string> frontAppOnPointerScreen();
    void bailOpen(const std::string& reason);
    void installEventMonitors();
    void startCursorTicker();
    void stopCursorTicker();
    // Closes the open ring when the user moves to another Space; installed once.
    void installSpaceFollow();
    // A trackpad swipe between desktops began: the open ring is cut unless a pill is dragged.
    void desktopSwipeBegan();
    void removeEventMonitors();
    // The developer mark hotkey's line: what the ring holds right now.
    std::string markLine() const;
    void applySessionToModel(const SessionContext& context, const Layer& layer,
                             const RadialConfig& config);
    // Answers whether the reveal waits for the warm frame (the next frame the clock ticks).
    bool startRevealStages(double t0, double idle);
    void awaitColdFrame(std::shared_ptr<ColdMask> mask);
    void entranceBlock(bool laneSwitch, bool swapArrival);
    void closeVeil(bool animated);
    void pullFiredToastInside();
    void panelMoveRule(platform::Point p, double eventTime);
    void outsideClick(platform::Point p);
    std::optional<platform::Event> keyMonitorStep(const platform::Event& event);

    std::optional<EdgeOpen> edgeOpenFrom_;
    // The four monitors (0: not installed).
    platform::EventMonitor::Token keyMonitor_ = 0;
    platform::EventMonitor::Token clickMonitor_ = 0;
    platform::EventMonitor::Token localMouseMonitor_ = 0;
    platform::EventMonitor::Token pressureMonitor_ = 0;
    std::uint64_t sessionToken_ = 0;
    int hubRevealSerial_ = 0;
    platform::Timer autoDismissTimer_;
    platform::Timer cursorTicker_;
    // The windows and stores the controller owns: the legend and toggles beside the ring, the
    // veil, the developer scopes, the menu-name window and the pointer trail.
    LegendWindowController legendWindow_{LegendPane::legend};
    LegendWindowController togglesWindow_{LegendPane::toggles};
    BackdropWindow backdropWindow_;
    std::unique_ptr<DeveloperScopes> developerScopes_ = DeveloperScopes::make();
    MenuNameWindowController menuNameWindow_;
    std::optional<platform::Rect> parkedFromFrame_;
    std::uint64_t spaceFollowObserver_ = 0;

    // The objects, made by the constructor in this order.
    std::unique_ptr<RingComposition> ringComposition_;
    std::unique_ptr<RingClock> ringClock_;
    std::unique_ptr<RingGeometry> ringGeometry_;
    std::unique_ptr<RingPointer> ringPointer_;
    std::unique_ptr<RingWarmth> ringWarmth_;
    std::unique_ptr<RingHand> ringHand_;
    std::unique_ptr<RingFolders> ringFolders_;
    std::unique_ptr<RingFiring> ringFiring_;
    std::unique_ptr<RingCues> ringCues_;
    std::unique_ptr<ArrangeMode> arrangeMode_;
    std::unique_ptr<ArrangeDrag> arrangeDrag_;
    std::unique_ptr<EditMode> editMode_;
    std::unique_ptr<RingCarry> ringCarry_;
    std::unique_ptr<RingDials> ringDials_;
};

}  // namespace kestramond
