#pragma once

// The ring's controller: one object that holds what a ring session needs between two events. Its
// operations are spread over files by concern: the trigger entry (+Trigger), the open (+Show), the
// reveal stages (+Reveal), the event monitors and the pointer glide (+Monitors, +Glide), the frame
// clock (+FrameClock), the close (+Dismiss), the panel and its preparation (+Panel), the session
// context (+Context), the open ring's state (+Composition, +CurrentLayer, +LayerChange,
// +Geometry, +Recenter, +HubScroll), the view model (+Model), the capture's geometry (+Capture),
// the ring's input (+HoverEntry, +ConfirmSpoke, +Satellite, +PillKinds, +Tethers, +Click,
// +Lanes, +Pressure, +SatClose, +WindowCard, +Tear), the hover (+HoverBody, +HoverRoot,
// +HoverPetals, +Crossing, +HoverCompass, +ConfirmHand, +CardHeld), folders (+Folders) and firing
// (+Commit, +Release, +Cues, +Undo, +CompassSeat, +Dispatch, +Steps, +Executors, +Activation).
// What other subsystems will do for it (folders, flick commits, the veil, the trail, rewarms)
// stands in as recorded calls in `StandInCalls`. `shared()` is null until the start-up sequence (or a
// test) sets it. Main thread only, but for `triggeredAt` and `editPressPointSet`.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/SettingsEnums.h"
#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/diagnostics/FlickScopeWindowController.h"
#include "Kestramond/diagnostics/FrameScopeWindowController.h"
#include "Kestramond/dials/Pomodoro.h"
#include "Kestramond/feel/NavThud.h"
#include "Kestramond/legend/LegendWindowController.h"
#include "Kestramond/menu/CommitState.h"
#include "Kestramond/menu/ArrangeDragState.h"
#include "Kestramond/menu/ArmChargeState.h"
#include "Kestramond/menu/ArrangeSessionState.h"
#include "Kestramond/menu/LibraryDragState.h"
#include "Kestramond/menu/SpringCarryState.h"
#include "Kestramond/menu/ArrangeSnapshot.h"
#include "Kestramond/menu/EditorRoute.h"
#include "Kestramond/menu/ConfirmFlowState.h"
#include "Kestramond/menu/ConfirmHoldState.h"
#include "Kestramond/menu/FolderState.h"
#include "Kestramond/menu/HandCatchState.h"
#include "Kestramond/menu/GestureState.h"
#include "Kestramond/menu/CompassHeadingState.h"
#include "Kestramond/menu/CompassHistoryState.h"
#include "Kestramond/menu/CompassLeanState.h"
#include "Kestramond/menu/DirectionKeyState.h"
#include "Kestramond/menu/HoverCueState.h"
#include "Kestramond/menu/HoverEntryState.h"
#include "Kestramond/menu/HoverState.h"
#include "Kestramond/menu/HubScrollState.h"
#include "Kestramond/menu/LayerChangeState.h"
#include "Kestramond/menu/LayerGhostState.h"
#include "Kestramond/menu/PickerState.h"
#include "Kestramond/menu/RadialMenuPanel.h"
#include "Kestramond/menu/RewarmState.h"
#include "Kestramond/menu/RingLane.h"
#include "Kestramond/menu/SatCloseState.h"
#include "Kestramond/menu/SpringHandle.h"
#include "Kestramond/menu/TearPressState.h"
#include "Kestramond/menu/TetherState.h"
#include "Kestramond/menu/WindowCardState.h"
#include "Kestramond/overlays/BackdropWindow.h"
#include "Kestramond/overlays/TetherWindowController.h"
#include "Kestramond/overlays/TrailStore.h"
#include "Kestramond/strips/FolderStrip.h"
#include "Kestramond/view/RingRecords.h"
#include "Kestramond/view/EmptySeatKey.h"
#include "Kestramond/view/SatSeat.h"
#include "KestramondCore/arrange/ArrangeDropMode.h"
#include "KestramondCore/arrange/ArrangeFolderWrap.h"
#include "KestramondCore/arrange/ArrangeKeys.h"
#include "KestramondCore/arrange/ArrangeNav.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "KestramondCore/arrange/SatHover.h"
#include "KestramondCore/cues/HapticFeel.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/input/QuickSwipeEdge.h"
#include "KestramondCore/input/Separation.h"
#include "KestramondCore/input/TriggerStep.h"
#include "KestramondCore/layout/CompassSwap.h"
#include "KestramondCore/layout/FanLayout.h"
#include "KestramondCore/layout/FolderClose.h"
#include "KestramondCore/layout/FramePace.h"
#include "KestramondCore/layout/HubLean.h"
#include "KestramondCore/layout/LayerFlight.h"
#include "KestramondCore/layout/LayerJump.h"
#include "KestramondCore/model/LayerRef.h"
#include "KestramondCore/model/MacroSteps.h"
#include "KestramondCore/model/LayerEditing.h"
#include "KestramondCore/model/MenuLayers.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "Platform/appkit/EventMonitor.h"
#include "Platform/appkit/Window.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/ax/AxElement.h"
#include "Platform/foundation/ProcessStats.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Size.h"
#include "Platform/runtime/DisplayLink.h"
#include "Platform/runtime/Timer.h"
#include "Platform/runtime/WorkItem.h"

namespace kestramond {

class HotkeyManager;
class KestramondModel;
struct ArrangeDeleteHover;
struct ArrangeLayerFace;
struct PillHome;
struct ColdMask;
struct RadialConfig;
struct RingCaptureGeometry;

class RadialMenuController {
public:
    // Registers the entrance-mode observer, as the controller does at start-up in every build.
    RadialMenuController();
    ~RadialMenuController();
    RadialMenuController(const RadialMenuController&) = delete;
    RadialMenuController& operator=(const RadialMenuController&) = delete;

    static RadialMenuController* shared();
    static void setShared(RadialMenuController* controller);

    // ---- The arranged-menu store (+ArrangeStore) ----
    // The layer's pills in the live configuration; empty when the menu or layer is not stored.
    std::vector<SliceConfig> laneSlices(const LayerRef& ref);
    // The first layer of a menu not stored yet whose kind is known.
    static bool isMenuToBe(const LayerRef& ref, const RadialConfig& config);
    // Takes the undo step (arrange mode), then stores the pills as the layer's pills, creating a
    // menu to be, and saves; an unchanged list or a missing layer writes nothing.
    void writeLaneSlices(const LayerRef& ref, std::vector<SliceConfig> pills);
    // The folder's children (an empty list for a folder without any) at any depth, alternates
    // not searched; absent when no pill has the id.
    static std::optional<std::vector<SliceConfig>> childrenOf(
        const platform::Uuid& id, const std::vector<SliceConfig>& pills);
    static bool setChildren(const platform::Uuid& id, std::vector<SliceConfig>& pills,
                            std::vector<SliceConfig> children);

    // The ring panel, made once by `ensurePanel` and kept; parked between sessions.
    std::shared_ptr<RadialMenuPanel> panel;

    // The trigger engine, set by the start-up sequence; not owned.
    HotkeyManager* hotkeyManager = nullptr;

    // ---- Start-up warm-ups (+Prewarm; the panel's prebuild in +Panel) ----
    // Renders one throw-away frame of the universal ring in a panel of its own (kept 0.4 s).
    static void prewarm();
    // Renders every pill's face of every menu (6 per main-queue turn), loads their app and file
    // icons, then calls `then` on the main thread.
    static void prewarmAllLanes(std::function<void()> then);
    // The icons and names of the apps the switcher's pills name.
    static void prewarmSwitcherNames();
    // Builds and warms the panel once, off view; a second call only installs the monitors.
    void prebuildPanel();
    void prewarmFireTimeSurfaces();
    // Applies the trail settings and installs or removes the trail's pointer feed.
    void syncAlwaysOnTrail();
    // The diagnostic overlays the configuration switches (the live log among them).
    void syncFlickScope();
    void armDictationYield();
    // Brings what the controller owns up to date with a changed configuration.
    void updateConfig();

    // ---- Session records ----
    // Which menu a session shows.
    struct SessionMenu {
        std::optional<std::string> key;
        RingKind kind = RingKind::universal;
        std::optional<platform::Uuid> startLayerID;
        std::set<platform::Uuid> verbatim;
        std::optional<std::string> appBundleId;
        bool operator==(const SessionMenu&) const = default;
        static SessionMenu none() { return {}; }
    };
    // What opened the ring, as the trigger engine recorded it.
    struct SessionOpen {
        std::string source = "hotkey";
        std::string gesture;
        bool byFlick() const { return source == "control" && gesture == "flick"; }
        bool operator==(const SessionOpen&) const = default;
    };
    struct PointerCapture {
        std::string bundleId;
        std::optional<platform::Point> point;
    };
    using Layer = MenuLayer<SliceConfig>;
    using RingLane = kestramond::RingLane;
    struct ComposedRing {
        std::vector<Layer> layers;
        SessionMenu menu;
        // The first layer whose id is the start id; 0 without one.
        int startIndex() const;
    };
    struct SessionContext {
        std::string frontBid;
        std::optional<std::string> hubAppBundleId;
        std::optional<std::string> pointerAppBundleId;
        std::optional<std::int32_t> targetPID;
        std::optional<platform::Rect> targetFrame;
        std::vector<Layer> effectiveLayers;
        int layerIndex = 0;
        SessionMenu menu;
    };
    struct CursorSample {
        platform::Point point;
        double time = 0;  // uptime
    };
    // A named per-frame step; `step` gets the seconds since its previous step and answers
    // whether to go on.
    struct FrameRun {
        std::string key;
        std::function<bool(double)> step;
        double last = 0;
        bool stepped = false;
    };

    // A press held on a folder, petal or dial pill: the root index (a petal's: its satellite's
    // parent), the pill as pressed, the screen point, whether its satellite was open, and what a
    // window or directory folder shows.
    struct FolderPress {
        int index = 0;
        SliceConfig slice;
        platform::Point start;
        bool wasOpen = false;
        std::optional<std::string> windowsOf;
        std::optional<std::string> dirOf;
        std::optional<int> petal;
    };

    // ---- Trigger entry and trigger modes ----
    void triggerDown(TriggerStep::Lane lane);
    void smartTriggerUp();
    void triggerParked();
    void encoderPush();
    void beginTriggerSession(bool smart, bool held);
    void openLane(TriggerStep::Lane lane);
    std::optional<std::pair<std::string, int>> focusTarget(const std::string& key);
    void settleAbandonedHandover();
    bool handoverCloseRefused();
    void startAutoDismissTimer();
    void stopAutoDismissTimer();
    // The release that chooses: answers a confirmation, sends held-back keys, commits the
    // tether, petal or hovered pill, steps back out of a folder, or closes the ring.
    void confirmAndDismiss();
    // The pill armed while the trigger was held runs 0.05 s after the release; `line` is logged.
    void sendDeferredKeys(const std::string& line);
    // Stops the hover-open dwell and clears its progress.
    void cancelSubmenuHoverTimer();
    void resetCursorSamples();

    // ---- Opening the ring ----
    void show();
    // Closes the ring with a reason for the log; refused while the live pill editor holds it.
    void dismiss(bool animated, const std::string& reason);
    bool isVisible() const { return visible_; }
    // Tests: a session opened or closed without the ring (no effect beyond the flag).
    void setVisible(bool visible) { visible_ = visible; }
    // Whether the trigger is held down right now.
    bool isTriggerActivelyHeld = false;
    // The ring's reveal is held back (a quick-swipe hang or an early arrow).
    bool revealHeld() const;
    int currentLayer() const;
    void setEffectiveLayers(std::vector<Layer> layers);
    const std::vector<Layer>& effectiveLayers() const { return effectiveLayers_; }

    // ---- The session context ----
    std::optional<SessionContext> resolveSessionContext(const RadialConfig& config);
    bool captureAppUnderCursor(const std::string& laneTag,
                               const std::optional<std::string>& refuseAs);
    // The app owning the topmost normal window of another process at a display point.
    std::optional<std::string> bundleId(platform::Point atCG) const;
    // Refreshes the window manager's fallback, hover and desktop targets at an AppKit point.
    void capturePointerTarget(platform::Point at);
    // The process the pointer targets: the hover window's (not ours), the desktop's, the front
    // app's (not ours).
    std::optional<std::int32_t> pointerTargetPID() const;
    // The front app, when it has a normal window on the pointer's screen.
    std::optional<std::string> frontAppOnPointerScreen();
    void bailOpen(const std::string& reason);
    void resetPickerState();
    static ComposedRing composeRing(const RingLane& lane, const RadialConfig& config,
                                    bool siteFolder);
    int startLayerIndex() const;

    // ---- Event monitors, the cursor ticker, the glide, the veil ----
    void installEventMonitors();
    void startCursorTicker();
    void stopCursorTicker();
    void placeDot(platform::Point screenPoint);
    void glideHandToHub(platform::Point from);
    // A ring hanging past the screen's edge settles inside and shows, unless a fire took it.
    void settleHangingRing(const platform::Uuid& id, QuickSwipeEdge::Outcome outcome);
    void showSessionVeil(const platform::Screen& screen);
    void animateCursorRecenter(platform::Point offset, double minDuration, double maxDuration,
                               std::optional<platform::Point> destination, bool drawn,
                               std::optional<platform::Point> handTakesOverToward,
                               bool ridesFolderOpen, const std::string& from);
    void stopRecenterGlide();

    // ---- The frame clock ----
    void startFrameClock();
    void stopFrameClock();
    void frameClockTick(platform::DisplayLink& link);
    void runOnFrameClock(const std::string& key, bool firstSampleNow,
                         std::function<bool(double)> step);
    void stopFrameRun(const std::string& key);
    void stepFrameRuns(double now);
    void updateFramePace(double now);
    FramePace::Travel frameTravel(const KestramondModel& model) const;

    // ---- The panel's life ----
    static double panelSize(int forMaxCount, const RadialConfig& config);
    // The root orbit the panel is sized for: pills at least 8 points apart.
    static double panelOrbit(int count, const RadialConfig& config);
    // Closes the open ring when the user moves to another Space; installed once.
    void installSpaceFollow();
    // A trackpad swipe between desktops began: the open ring is cut unless a pill is dragged.
    void desktopSwipeBegan();
    // ---- Parking, idle and wake rewarm (+Rewarm) ----
    void parkPanelInvisible();
    void startGhostWatch();
    // Registers the wake observers once, then (re)arms the idle and light rewarm timers.
    void scheduleIdleRewarm();
    // Re-touches the warm state and, with the panel parked, rehearses an open in it.
    void rewarmNow(const std::string& reason);
    void observeWakeSignals();
    // The developer hooks, the entrance observer and the idle simulator; once per controller.
    void observeIdleSimulator();
    RewarmState rewarm;

    // ---- Screen geometry ----
    platform::Point anchorPoint(MenuPosition position);
    platform::Rect constrainToScreen(const platform::Rect& frame);
    // How far the open ring may reach from its centre (both the same here).
    std::pair<double, double> onScreenRadius() const;
    std::optional<platform::Screen> currentScreen();
    void warpCursorRaw(platform::Point to, const std::string& source, const std::string& via);
    // The local event-suppression setter, looked up once (none when the system lacks it).
    static bool setLocalSuppression(double seconds);

    // ---- Session state (read by tests and the other concerns) ----
    TriggerStep::Lane lane = TriggerStep::Lane::main;
    SessionMenu sessionMenu;
    SessionOpen sessionOpen;
    std::optional<platform::Uuid> currentLayerID;
    std::string contextualBundleId;
    std::optional<std::string> explicitTargetBundleId;
    std::optional<PointerCapture> pointerCapture;
    std::optional<std::string> pendingHubNote;
    std::optional<platform::Point> lastCursorProbeCG;
    bool handoverInProgress = false;
    bool openViaLaneSwitch = false;
    bool swapKeepsPillViews = false;
    bool pendingHybridSwitch = false;
    std::optional<platform::Point> pendingAnchorOverride;
    bool sessionEdgeOpen = false;
    std::optional<platform::Uuid> quickSwipeHang;
    struct EdgeOpen {
        platform::Point center;
        platform::Point pointer;
    };
    std::optional<EdgeOpen> edgeOpenFrom;
    bool standsAtPointer = false;
    struct EdgeWarp {
        double at = 0;
        platform::Point lastOld;
        platform::Point d;
    };
    std::optional<EdgeWarp> edgeWarp;
    std::optional<platform::Uuid> earlyArrowHold;
    bool earlyArrowPending = false;
    bool earlyArrowUnseen = false;
    std::vector<SliceConfig> submenuPath;
    std::set<int> revealedAddSeatSlots;
    std::optional<int> satTransitPetal;
    std::optional<int> stickyFlickSelection;
    std::optional<platform::Point> smartTriggerStartCursor;
    std::optional<double> smartTriggerDownTime;
    std::optional<SliceConfig> pendingKeySend;
    std::optional<std::string> pendingKeySendTarget;
    std::optional<platform::Point> pendingKeySendPoint;
    bool sessionCommitted = false;
    // A pill waiting for confirmation slides its flanks back.
    bool confirmRetracting = false;
    std::optional<FolderPress> folderPress;
    std::optional<FolderPress> dialPress;
    bool liveEditMode = false;
    bool flipFrozen = false;
    bool arrangeHeadroomApplied = false;
    bool rehearsing = false;
    std::optional<std::uint16_t> navHoldKey;
    std::vector<CursorSample> cursorSamples;
    std::vector<CursorSample> slowHandSamples;
    bool isRecenterGliding = false;
    bool drawnFlight = false;
    HandCatchState handCatch;
    bool glideYieldsToHand = false;
    platform::Point warpGlideAccum;
    platform::Point warpOtherAccum;
    double bloomHandTravel = 0;
    bool cursorWasOnHub = true;
    // The four monitors (0: not installed).
    platform::EventMonitor::Token keyMonitor = 0;
    platform::EventMonitor::Token clickMonitor = 0;
    platform::EventMonitor::Token localMouseMonitor = 0;
    platform::EventMonitor::Token pressureMonitor = 0;
    // Clocks, timers and tokens.
    std::shared_ptr<platform::DisplayLink> frameLink;
    std::vector<std::shared_ptr<FrameRun>> frameRuns;
    FramePace::Governor paceGovernor;
    double paceLastFrame = 0;
    double lastTickAt = 0;
    std::optional<double> bandCloseSince;
    int bandCloseFrames = 0;
    // The progress springs (+Springs).
    ProgressSpringsState springs;
    // A hub lean waiting for the next frame.
    struct PendingCursorLean {
        HubLean::Target target;
        bool handHasLeft = false;
    };
    std::optional<PendingCursorLean> pendingCursorLean;
    std::uint64_t sessionToken = 0;
    int showToken = 0;
    int hubRevealSerial = 0;
    platform::Uuid closeAnimToken = platform::Uuid::random();
    platform::Timer autoDismissTimer;
    platform::Timer cursorTicker;
    platform::Timer recenterAnimTimer;
    platform::Timer settleTimer;
    // The windows and stores the controller owns: the legend and toggles beside the ring, the
    // veil, the frame HUD, the menu-name window and the pointer trail.
    LegendWindowController legendWindow{LegendPane::legend};
    LegendWindowController togglesWindow{LegendPane::toggles};
    BackdropWindow backdropWindow;
    // Another panel holds the veil: the close leaves it up.
    bool sidePanelHoldsVeil = false;
    FrameScopeWindowController frameScopeWindow;
    FlickScopeWindowController flickScopeWindow;
    MenuNameWindowController menuNameWindow;
    TrailStore trailStore;

    // ---- Per-session state that the open clears and the close ends ----
    // An editor over the ring has the keyboard; a change is told to the trigger engine.
    bool editorFocusActive() const { return editorFocusActive_; }
    void setEditorFocusActive(bool on);
    std::optional<platform::Uuid> liveEditPillID;
    bool altRevealPending = false;
    double altRevealStartedAt = 0;
    std::optional<double> altRevealFoldFrom;
    double altRevealFoldStartedAt = 0;
    bool editorFocusLibraryWasShown = false;
    std::optional<platform::Rect> handRoomFrame;
    std::optional<platform::WorkItem> handRoomRestore;
    std::optional<int> suppressReArmIndex;
    std::optional<int> slowTransitPill;
    bool awaitingHubReentry = false;
    std::optional<platform::Uuid> awaitingFreshContactID;
    double compassHubFollowLastAt = 0;
    CompassSwap::AimFilter compassAimFilter;
    std::optional<platform::Point> crossingPrev;
    std::optional<platform::Point> satCrossingPrev;
    std::function<void()> satCloseDone;
    std::optional<platform::Point> tearFold;
    std::optional<platform::Point> tearFoldHand;
    std::optional<platform::Uuid> tearRefusedFolder;
    bool altLayerLatched = false;
    std::optional<platform::Rect> parkedFromFrame;
    // Where the fired pill's toast lands.
    std::optional<platform::Point> firedThrowLanding;

    // ---- Steps of the open and close that other concerns own (recorded until they are built) ----
    void setEditPill(const std::optional<platform::Uuid>& id);
    void setEditHub(bool on);
    void cutAltRevealFold();
    void applyHubLean(KestramondModel& model, const HubLean::Target& target, bool handHasLeft,
                      const std::string& from);
    // Per-frame steps of concerns not built yet: they have nothing to step, so record nothing.
    void stepCompassHubFollow(double now);
    // The developer arm charge of a held sticky pill (+ArmCharge).
    void stepArmCharge(double now);
    ArmChargeState armCharge;
    void stepAltReveal(double now);
    void stepSatClose(double now);
    void stepWindowCard(double now);
    void refreshEditorNoConsumeZone();
    // The developer look at whether the open ring is really on screen (+Probes).
    void onScreenProbe();
    // ---- Progress springs and the satellite close picture (+Springs) ----
    void stepProgressSprings(double now);
    // Retires the handle in `slot`, then starts a spring to `target` and keeps it in `slot`.
    std::shared_ptr<SpringHandle> startProgressSpring(std::shared_ptr<SpringHandle>& slot,
                                                      double target, std::function<double()> get,
                                                      std::function<void(double)> set,
                                                      std::function<void()> onSettle);
    void startSatOpenTimer();
    void startConfirmPull(double to, std::function<void()> onDone);
    void captureSatCloseSnapshot(SatCloseRun::Kind kind);
    void clearSatCloseAnim();
    void hideWindowCard(const std::string& why);
    void releaseHand(const std::string& why);
    void satCloseRidesTheMenu();
    void endMenuDialTurn();
    void clearArmFill();
    // The ring's inset inside the enlarged arrange panel.
    double arrangeHeadroomInset() const;
    // The process's faults and processor time now, the baseline of an open's cost.
    using OpenCost = platform::ProcessStats;
    static OpenCost openCostNow() { return platform::ProcessStats::now(); }

    // When `show()` last presented the ring (uptime), and the opens since launch.
    static inline std::optional<double> shownAt;
    static inline std::optional<double> lastOpenAt;
    static inline std::optional<double> lastRehearsalAt;
    static inline int openCount = 0;
    static inline bool controlDeckSession = false;
    static inline bool controlDeckPending = false;
    // An arrange drag holds a press point; the finger-tap handlers read it from their thread.
    static inline std::atomic<bool> editPressPointSet{false};

    void pomodoroSwitchedOff();

    // The window overview the ring started is showing; Escape clears it (the event tap).
    static inline std::atomic<bool> exposeActive{false};
    // When the last gesture opened a ring (seconds since 1970; 0: none). The trigger engine sets
    // it from the event tap's thread; `show()` reads and clears it.
    static inline std::atomic<double> triggeredAt{0};
    // True while a screenshot selection runs: the open ring ignores clicks and fires nothing.
    static bool captureQuiet;
    // Absolute times of the last cancel cue and navigation feedback; both set to now just before a
    // dismissal silence its cancel cue.
    static double lastCancelCueAt;
    static double lastNavFeedbackAt;

    // The ring's entrance style (+Entrance): 1 while the system asks for reduced motion, else the
    // stored "kestramond.entranceMode" as it is (0 when absent), read once and cached until the
    // entrance observer stores a new value.
    static constexpr const char* kEntranceModeKey = "kestramond.entranceMode";
    static constexpr const char* kStaticEntranceNotification = "com.kestramond.staticEntrance";
    static int entranceMode();
    void observeStaticEntrance();
    // "window alpha×drawn alpha" of one of our windows; "off" when it is not on screen, "-" when
    // it cannot be read.
    static std::string probeAlpha(int windowNumber);

    // ---- Firing: dispatch, following steps and sequences, executors, activation ----
    // The caller's action that opens an app's context ring.
    using OpenContext = std::function<void(const std::string& bundleId)>;
    struct ConfigPill {
        platform::Uuid id;
        std::string label;
        SliceConfig slice;
    };
    // The app and window a fire is aimed at.
    struct FocusCapture {
        std::string bundleId;
        std::optional<platform::AxElement> window;
    };

    // Runs a pill that takes effect: counts and logs the fire, applies the suppressions, schedules
    // its following steps and runs its kind, bringing the target app forward first. Main thread;
    // returns at once, delayed parts run on main-queue timers.
    static void executeSlice(const SliceConfig& pill,
                             const std::optional<std::string>& contextTarget = std::nullopt,
                             std::optional<platform::Point> contextPoint = std::nullopt,
                             OpenContext openContext = {},
                             std::optional<StepChain> chain = std::nullopt, bool asStep = false);
    // The pill with that id in the live universal and window rings (folders are not pills here).
    static std::optional<SliceConfig> configSlice(const platform::Uuid& id);
    static std::vector<ConfigPill> allConfigPills();

    static void runFollowingSteps(const SliceConfig& pill, const StepChain& chain,
                                  const std::optional<std::string>& fireTarget);
    static void runSequence(const std::vector<SequenceStep>& steps, std::size_t at);
    static bool conditionHolds(const std::optional<std::string>& condition);

    static void runShell(std::string_view command);
    static void openAsync(const std::string& url);
    static void runShortcut(std::string_view name);
    static void runAppleScript(std::string_view source);
    static void openURL(std::string_view text);
    static void revealInFinder(const std::filesystem::path& path, bool isDirectory);
    static void openNotion(std::string_view page, NotionOpenIn where);
    static void pasteText(const std::string& text, bool thenReturn);
    static std::optional<FocusCapture> focusNow();
    static void restoreFocus(const std::string& bundleId,
                             const std::optional<platform::AxElement>& window,
                             std::function<void()> then);

    static void launchOrFocus(const std::string& bundleId);
    static void sendHotkeyAfterActivation(const std::string& bundleId,
                                          const std::string& hotkeyString,
                                          std::optional<platform::Point> windowPoint);
    static std::optional<platform::AxElement> raiseWindow(platform::Point at,
                                                          const std::string& bundleId);
    static std::string keyFocusProbe(const std::string& bundleId,
                                     const std::optional<platform::AxElement>& raised);
    static void triggerAppExpose(const platform::RunningApplication& app);

    // A developer probe holds the ring: top-level fires are suppressed.
    static bool probeHoldsRing;
    // How the last practice fire was made ("key" from a direction key); a practice fire clears it.
    static std::optional<std::string> practiceFireVia;
    // Sequence pill steps being dispatched right now, nested.
    static int sequencePillDepth;

    // The pointer through a fresh event, in screen coordinates (then the trigger engine's last
    // trusted point, then the window server's location).
    platform::Point freshCursorNS();
    // Stand-ins of edit mode and ring dials, recorded in `StandInCalls`.
    void fillPendingAddSeat() { StandInCalls::record("RadialMenuController.fillPendingAddSeat"); }
    // The pill's own id in the stored menus (an alternative standing in its host's seat answers
    // its host's); here the pill's id.
    platform::Uuid ownID(const SliceConfig& pill) {
        StandInCalls::record("RadialMenuController.ownID " + pill.label);
        return pill.id;
    }
    void openDial(const std::string& cw, const std::string& ccw, const std::string& icon,
                  const std::string& label, double sensitivity,
                  const std::optional<std::string>& keyTarget,
                  const std::optional<std::string>& appTarget, std::optional<double> step,
                  const std::optional<std::string>& face,
                  const std::optional<platform::Uuid>& pillID, std::optional<platform::Point> at);

    // ---- The ring's view model (stand-in until the menu session is built) ----
    // The arrange bar's buttons; `layer` carries the layer's id.
    struct ArrangeBarAction {
        enum class Kind {
            layer,
            undo,
            redo,
            swapMode,
            folderMode,
            insertMode,
            addLayer,
            focusMode,
            contextApp,
            share,
            done
        };
        Kind kind = Kind::done;
        platform::Uuid layer;
        static ArrangeBarAction forLayer(platform::Uuid id) { return {Kind::layer, id}; }
        bool operator==(const ArrangeBarAction&) const = default;
    };

    // The live model, made once: the live configuration's look copied, the hover and back-state
    // callbacks installed (holding the controller weakly), then the hover handled once.
    std::shared_ptr<KestramondModel> model;
    KestramondModel& ensureModel();
    // The ghost picture's model (`isGhost`, the live model's look), made with the ring panel.
    std::shared_ptr<KestramondModel> ghostModel;
    GhostPicture ghostPicture;
    std::shared_ptr<PassThroughView> ghostHostView;
    std::shared_ptr<platform::ui::HostingView> liveHostView;
    // The panel, made on the first call at side `panelSize`; later calls return it unchanged.
    RadialMenuPanel& ensurePanel(double panelSize, KestramondModel& live);
    // The root ring's hover tick and click (+HoverSounds). `rows`: the pills as
    // `resolvedSlices(false)` gives them, when the caller has them already.
    void hoverSliceSounds(std::optional<int> index);
    void hoverSliceSounds(std::optional<int> index, const std::vector<SliceConfig>& rows);
    // A folder opens on hover or after a held dwell; an app's census is asked for (+HoverOpen).
    void handleHoverChange(std::optional<int> index);
    void handleHoverChange(std::optional<int> index, const std::vector<SliceConfig>& rows);

    // ---- Ring geometry for hit tests: the fixed seats, the bloom record and the capture ----
    // The fixed seat (0 to 7) of each root pill when the ring uses fixed slots.
    static inline std::optional<std::vector<int>> fixedSlotTable;
    // The seat count spacing the root ring with the fixed table (8 or 4).
    static inline int fixedSlotSpacingN = 8;
    // A satellite bloom, points in the ring view's frame, angles in degrees.
    struct BloomGeom {
        bool centered = false;
        platform::Point center;
        double radius = 0;
        std::vector<platform::Point> petalCenters;
        std::vector<double> petalAngles;
        double stepDeg = 0;
        std::optional<double> strandDeg;
        bool operator==(const BloomGeom&) const = default;
    };
    // The ring canvas inside the panel, from the live configuration and the model.
    struct RingFrame {
        double orbit = 0;
        double frameCenter = 0;
        double frameOriginInPanel = 0;
        double panelSize = 0;
        double pillSize = 0;
        int count = 1;
        bool operator==(const RingFrame&) const = default;
    };
    // None without a panel or a model.
    std::optional<RingFrame> ringFrame() const;
    // The geometry hit tests use: the ring fully out, the fixed slot table only.
    std::optional<RingCaptureGeometry> captureGeometry() const;
    std::optional<FanState> openFanStateForHits() const;
    std::optional<FanState> closingFanStateForHits() const;
    bool fanIsClosingForHits() const;
    // None: the closing fan while only a folder closes, else the open one.
    std::optional<FanPicture> fanPictureForHits(std::optional<bool> closing) const;
    // A petal's home on screen (the hub at the panel's centre, y up).
    std::optional<platform::Point> petalHomeScreen(const platform::Uuid& id) const;
    // Developer parity note: a petal point computed here against the layout's answer.
    void shadowPetal(const std::string& name, int index, platform::Point point, bool closing,
                     const std::function<std::optional<platform::Point>(
                         const FanPicture&, const platform::Uuid&)>& expected) const;

    // ---- The open ring: composition and rows (+Composition), the current layer in the model
    // (+CurrentLayer), layer changes (+LayerChange), screen points and pointer samples
    // (+Geometry), recentring (+Recenter), the hub scroll and session hooks (+HubScroll) ----
    void recomposeSessionRing();
    std::vector<SliceConfig> resolvedSlices(bool display) const;
    // The same into `rows`, over the pills it holds (their storage reused).
    void resolvedSlices(bool display, std::vector<SliceConfig>& rows) const;
    std::vector<SliceConfig> visibleSlices() const { return resolvedSlices(false); }
    void refreshFixedSlots();
    static int deepestSliceCount(const std::vector<SliceConfig>& pills);
    static int maxSliceCountAcrossLayers(const std::vector<Layer>& layers);
    static std::optional<SliceConfig> altInSeat(const SliceConfig& pill);
    bool pickerOnlyMode() const { return lane == TriggerStep::Lane::compass; }
    bool contextOnlyMode() const { return lane == TriggerStep::Lane::context; }
    bool windowOnlyMode() const { return lane == TriggerStep::Lane::window; }
    bool switcherOnlyMode() const { return lane == TriggerStep::Lane::switcher; }
    void applyCurrentLayer(KestramondModel& model);
    void publishLayer(KestramondModel& model, const Layer& layer);
    void refreshModelForCurrentSlices(bool rebuildsContent);
    void publishOpenRingKeys();
    void syncHardPressPassthrough();
    std::set<int> currentRootDisabled() const;
    bool hubXArmed() const;
    void setHubXArmed(bool armed);
    void closeSatelliteHoverCleanup();
    void updateSearchMatches();
    bool goToLayer(int index, LayerCause cause);
    bool mayChangeLayer(LayerCause cause) const;
    std::string layerRefusalState() const;
    void refuseLayerKey(const std::string& reason, const std::optional<std::string>& note);
    void refreshLayerCaption();
    void lingerLayerCaption(const std::optional<std::string>& note, bool refreshNow);
    void forgetLayerCaptionLinger();
    void watchKeyboardLock();
    bool layerFromHubSwipe(double deltaY, bool isMomentum);
    void compassLaneJump(std::uint16_t key, double dirDeg, const std::string& source);
    double currentRingRadius() const;
    std::optional<platform::Point> pillScreenPoint(int index) const;
    std::optional<platform::Point> ringScreenPoint(double angleDeg, double orbitFactor) const;
    std::optional<platform::Point> tornPillScreenPoint(int index) const;
    std::optional<platform::Point> rootShelfScreenPoint(const platform::Uuid& id) const;
    std::optional<platform::Point> throwLandingScreenPoint(int index) const;
    std::optional<int> hitTestHovered();
    void recordCursorSample(platform::Point point);
    double sampleNow() const;
    double currentCursorSpeed() const;
    std::optional<platform::Point> currentCursorDirection() const;
    int recentSampleCount() const;
    std::string recentSamplesDescription() const;
    void whenHandSettles(std::function<void()> step);
    void recenterWhenHandSettles();
    void recenterPanelAtCursor(bool animated);
    void handlePomodoroScroll(double deltaY, bool isMomentum);
    PickerState picker;
    LayerChangeState layerChange;
    HubScrollState hubScroll;
    double pendingSampleTime = 0;  // uptime of the pointer move being handled
    std::string probeHoverSource;

    // ---- Hover entry and seat tests (+HoverEntry) ----
    // Every pointer position of the open ring: stamps the sample, measures the step, times the
    // hover body against the frame budget and reports an overrun.
    void handlePanelHover(platform::Point screenPoint, double eventTime, const std::string& source);
    // The one writer of the model's hovered root pill and petal; the hover cue, the menu dial and
    // the window card follow a change.
    void setHovered(ArrangeSurface surface, std::optional<int> index, bool feedback);
    bool rootSeatIsEmpty(const SliceConfig& pill, int at,
                         const std::vector<SliceConfig>& pills) const;
    bool satSeatIsEmpty(const SliceConfig& pill) const;
    // Ring-view points (the ring's square centred in the panel, origin top left, y down) and
    // back; none without a panel or a model.
    std::optional<platform::Point> viewPoint(platform::Point fromScreen) const;
    std::optional<platform::Point> screenPoint(platform::Point fromView) const;
    bool handInsidePill(const platform::Uuid& id);
    void stepTearDrift();
    static inline int hoverCalls = 0;
    // The session's hover cost: passes over budget, their total and worst time.
    static inline int hoverOverBudget = 0;
    static inline double hoverTotalMs = 0;
    static inline double hoverWorstMs = 0;
    // The session's hover cost in one line; empty when there was no hover.
    static std::string hoverSummary();
    HoverEntryState hoverEntry;

    // ---- Confirm spoke geometry and the pointer-trail feed (+ConfirmSpoke) ----
    struct SeatAnchor {
        int index = 0;
        bool satellite = false;
        bool operator==(const SeatAnchor&) const = default;
    };
    std::optional<platform::Point> pillScreenCenter(const platform::Uuid& id, bool isPetal) const;
    std::optional<platform::Point> spokeOriginScreen(bool isPetal) const;
    std::optional<platform::Point> confirmPillScreenCenter() const;
    std::optional<platform::Point> confirmOriginScreenPoint() const;
    std::optional<SeatAnchor> confirmingPillAnchor() const;
    // 1 when a click there confirms the waiting pill.
    std::optional<int> confirmFlankHit(platform::Point point) const;
    void feedMouseTrail(platform::Point point);
    bool editingSurfaceUp() const;
    static inline std::string lastTrailVerdict = "init";
    static inline double lastTrailFeedTrace = -1e9;  // uptime

    // ---- Satellite seats and bloom geometry (+Satellite) ----
    // The seat (0 to 6) of every row; one cached table keyed by the rows' slots. The reference
    // holds until the next call with other slots.
    static const std::vector<int>& satSeatTable(const std::vector<SliceConfig>& rows);
    // How often the seat table was computed rather than taken from the cache.
    static inline int satSeatTableMisses = 0;
    int satRowSeat(int row) const;
    std::optional<int> satRowAtSeat(int seat) const;
    int satAltShelfOrdinal(int hostOrd) const;
    // Offsets by pill id re-keyed by the rows' seats; a later row on a seat wins.
    static std::map<int, platform::Point> carriesBySeat(
        const std::unordered_map<platform::Uuid, platform::Point>& carry,
        const std::vector<SliceConfig>& rows);
    // Ring-view points to the screen, bound to the panel frame it was made with.
    struct ToScreen {
        double midX = 0;
        double midY = 0;
        double frameCenter = 0;
        platform::Point operator()(platform::Point p) const {
            return {midX + p.x - frameCenter, midY - (p.y - frameCenter)};
        }
    };
    struct BloomScreen {
        BloomGeom g;
        ToScreen toScreen;
    };
    std::optional<BloomScreen> satBloomScreen(std::optional<bool> revealOverride,
                                              std::optional<int> parent,
                                              std::optional<int> petalCount) const;
    std::optional<platform::Point> satellitePillScreenPoint(int index, std::optional<int> parent,
                                                            std::optional<int> petalCount) const;
    std::optional<platform::Point> satSeatScreenPoint(int seat) const;
    std::optional<int> centeredWedgeRow(platform::Point cursor, const BloomGeom& bloom,
                                        double innerEdge) const;
    std::optional<int> petalUnder(platform::Point frame, double frameCenter, double orbitRadius,
                                  double pillSize, int count, bool pairLayout) const;
    bool arrangeSeatHoldsRow(ArrangeSurface surface, int seat) const;
    // The chord between neighbouring seats of an eight-seat root ring (no orbit scale).
    static double rootChord8();

    // ---- What choosing a pill does, window folders and tear sources (+PillKinds) ----
    GrammarEngine::ActivationKind activationKind(const SliceConfig& pill) const;
    std::vector<GrammarEngine::ActivationKind> activationKinds(
        const std::vector<SliceConfig>& pills) const;
    GrammarEngine::Activation activationVerb(const SliceConfig& pill) const;
    std::optional<std::vector<SliceConfig>> drillChildren(const SliceConfig& pill) const;
    // A window pill fired: its window petals open as a folder that takes `row`'s id.
    void openWindowPickerAtFire(const SliceConfig& pill, const SliceConfig& row, bool satellite,
                                const std::string& why, bool viaGesture);
    void leaveWindowFolders();
    void windowFolderOpens(const std::vector<SliceConfig>& petals);
    std::optional<FolderStrip::StripSource> stripSource(const SliceConfig& pill) const;
    std::optional<FolderStrip::StripSource> tearSource(const SliceConfig& pill) const;
    struct Tearable {
        SliceConfig pill;
        std::optional<std::string> windowsOf;
        std::optional<std::string> dir;
    };
    std::optional<Tearable> tearablePill(int index) const;
    ConfirmStyle confirmStyle(const SliceConfig& pill) const;
    // A direction key is firing the pill under way.
    bool directionKeyFiring = false;

    // ---- Tethers and armed pills (+Tethers) ----
    void armSatelliteTether(int index);
    // One hover step while a petal is armed; true when it handled the step. `cursor`, `centers`
    // and `bloomCenter` share one frame; `screenPoint` is the pointer on screen.
    bool armedSatelliteStep(platform::Point cursor, std::span<const platform::Point> centers,
                            platform::Point bloomCenter, std::optional<int> wedgeRow, double hitR,
                            platform::Point screenPoint);
    void updateArmDrain(platform::Point cursor);
    void commitArmedTether(int index);
    void cutTether(const std::string& reason);
    void clearSticky();
    GrammarEngine::ArmedClickTarget classifyArmedClick(platform::Point point, int armed) const;
    std::string sessionCommitStyle() const;
    bool liftCommits() const;
    bool armDrains() const;
    GrammarEngine::FireTargetLane currentFireLane() const;
    // The commit lane is the context or window lane, or a compass drill into one of them.
    bool fireLaneAimsAtApp() const;
    std::optional<std::string> contextFireTarget() const;
    TetherState tether;
    TetherWindowController tetherWindow;

    // ---- Click dispatch (+Click) and the opening gesture's clicks (+Tear) ----
    void handlePanelClick(platform::Point screenPoint);
    void sliceClicked(int index, bool viaClick);
    // The click, for a pill whose confirmation is already given when `confirmed`.
    void clickPill(int index, bool viaClick, bool confirmed);
    struct CardTearSource {
        SliceConfig pill;
        std::string bundleId;
    };
    std::optional<CardTearSource> hoverCardTearSource() const;
    platform::Point tearGrabPoint(int index, platform::Point at) const;
    struct ArmFill {
        double progress = 0;
        bool cancelled = false;
        bool operator==(const ArmFill&) const = default;
    };
    ArmFill armFillCharge(double r) const;
    // A click of this kind ("hub", "empty", "dead-zone", "fall-through") under 0.25 s after the
    // show belongs to the opening gesture.
    bool clickIsTheOpenings(const std::string& kind) const;
    TearPressState tearPress;

    // ---- Lanes and the compass (+Lanes) ----
    void showPicker();
    void startWindowWatch();
    void refreshPickerPills();
    struct SwapLean {
        int index = 0;
        double t = 0;
    };
    void switchToLane(GrammarEngine::PickerLane lane, std::optional<SwapLean> swapLean);
    static std::vector<Layer> makeSwitcherLayers(const RadialConfig& config);
    static void applyLauncherIdentity(SliceConfig& pill, std::optional<int> fixedSlot,
                                      bool fixedEightSlots, bool isFace);
    // The icon and label that stand for a lane on the compass.
    static std::pair<std::string, std::string> compassPillIdentity(
        const std::string& lane, const RadialConfig& config,
        const std::optional<std::string>& defaultIcon,
        const std::optional<std::string>& defaultLabel);
    enum class CompassFixture { arrange, settings };
    static std::optional<CompassFixture> compassFixture(std::optional<int> slot,
                                                        const RadialConfig& config);
    // What a compass seat does: lead to a lane, or open one of the two fixtures.
    struct CompassSeat {
        enum class Kind { lane, arrangeCompass, settingsPanel };
        Kind kind = Kind::lane;
        GrammarEngine::PickerLane lane;
        bool operator==(const CompassSeat&) const = default;
    };

    // ---- Firm presses (+Pressure) ----
    struct PressTarget {
        int index = 0;
        bool satellite = false;
        bool operator==(const PressTarget&) const = default;
    };
    void handlePressure(int stage, double force);
    std::optional<PressTarget> resolvedHardPressTarget() const;
    // The stage of the previous pressure event; never reset by a close.
    int lastPressureStage = 0;

    // ---- The satellite close run, the menu voice and hover cues (+SatClose) ----
    void startSatClose(SatCloseRun::Kind kind, double startElapsed, double petalsGone);
    void advanceSatClose(double dt);
    void emitMenuVoice(const RadialConfig& config, const std::string& why, bool alternate);
    void surfaceHoverCue(const std::string& surface, const std::string& cue, bool sound);
    void hoverCue(const std::string& surface, const std::string& cue, bool sound) {
        surfaceHoverCue(surface, cue, sound);
    }
    void tickBloomHubCue(int sp, platform::Point screenPoint, double hitR);
    SatCloseState satClose;
    HoverCueState cues;

    // ---- The window preview card (+WindowCard) ----
    void presentWindowCard(const SliceConfig& pill, bool isPetal, bool byHover,
                           const std::optional<platform::Uuid>& rowID);
    WindowCardState windowCard;

    // ---- Pad lifts and the compass lean (+PadLift), keyboard steps and tilt (+NavSteps) ----
    using LiftPending = CompassLeanState<CompassSeat>::LiftPending;
    // The fingers left the trackpad: commits an armed tether, or does what the lift was pending.
    void padLifted();
    // Logs each change of the pending lift.
    void setLiftPending(std::optional<LiftPending> next);
    const std::optional<LiftPending>& liftPending() const { return compassLean.liftPending; }
    // The tap's pointer moves, forwarded to the floating folder strips.
    static void stripPointerMoved(platform::Point screenPoint);
    void finishLeanThenSwitch(const CompassSeat& seat, int index);
    void refuseFadedPortal(GrammarEngine::PickerLane lane, int index);
    void stepCompassFinish(double now);
    void stepCompassRefusal(double now);
    void navigateNext(KestramondModel& model);
    void navigatePrev(KestramondModel& model);
    void tiltTowardSelection(KestramondModel& model);
    void tiltTowardSatelliteSelection(KestramondModel& model);
    void applyFolderLean(KestramondModel& model, const HubLean::Target& target);
    void emitOpenCue(const RadialConfig& config);
    CompassLeanState<CompassSeat> compassLean;

    // ---- Ring keys (+RingKeys), direction keys (+DirectionKeys), early arrows (+EarlyArrow) ----
    // Every key the trigger engine hands to the open ring: direction, layer, compass or arrange
    // steps, or back to the app when no ring shows yet.
    void ringKeyFromTap(const DirectionKeys::KeyEvent& event);
    void layerKeyFromTap(const DirectionKeys::KeyEvent& event);
    void directionKeyDown(std::uint16_t keyCode);
    void directionKeyUp(std::uint16_t keyCode);
    void previewDirectionKey();
    void fireDirectionKey(const std::string& why);
    void cancelDirectionKeys();
    void forgetDirectionKeys();
    bool directionPointsAtStrand(int slot) const;
    // The root pill, or the open folder's petal, in direction slot `slot` (0 up, clockwise).
    std::optional<int> pillIndex(int atDirectionSlot) const;
    // The compass direction of one key in degrees (y down), from the direction keys or the
    // navigation scheme's four keys.
    std::optional<double> compassDirDegrees(std::uint16_t keyCode) const;
    std::optional<int> heldDirectionSlot() const;
    void holdMenuForEarlyArrow();
    void resolveEarlyArrow(std::optional<int> aim);
    void endEarlyArrowHold(const platform::Uuid& token);
    DirectionKeyState dirKeys;

    // ---- Layer flights and the ghost picture (+LayerFlight) ----
    // One frame of the running flight: the arriving look on the ring, the leaving ghost.
    void stepFlip(double now);
    void paintGhostPicture(const LayerFlight::Look& look);
    void restGhostPicture();
    // Stacks the ghost above the live ring (its hub cut out) or below it.
    void placeLayerGhost(bool onTop);
    // The ghost shows exactly the ring as it is now: only such a ghost flies out.
    bool layerGhostIsFaithful() const;
    void scheduleLayerGhostSync(double after, int triesLeft, bool continuing);
    void syncLayerGhost(int triesLeft);
    // Cuts a running flight and hides the ghost; the ring takes its resting look.
    void endLayerMotion();
    LayerGhostState layerGhost;

    // ---- The hover body (+HoverBody: the order of decisions, the hub, the leans, the edit
    // branch), root pills (+HoverRoot), petals (+HoverPetals), crossings of the commit arc
    // (+Crossing), the compass (+HoverCompass), the inline-confirm hand (+ConfirmHand) and the
    // hover held for a window card (+CardHeld). Its own state is `hover`. ----
    // One pointer move over the open ring: decides in a fixed order who owns it, writes the hover
    // state the views draw and starts commits, drills, arms and closes.
    void handlePanelHoverBody(platform::Point screenPoint);
    void hoverHubPath(const HoverMove& move);
    void hoverLeans(const HoverMove& move);
    void hoverEditBranch(platform::Point screenPoint);
    void hoverRootPills(const HoverMove& move);
    void hoverTetherReselect(const HoverMove& move, int armed);
    void hoverWedge(const HoverMove& move);
    void hoverPrecise(const HoverMove& move);
    // Starts the hold of a hold-to-confirm pill while the trigger is held, else cancels a hold.
    void hoverHoldToConfirm(int index);
    void hoverPetals(const HoverMove& move);
    void hoverCentredPetals(const HoverMove& move, int parent);
    void hoverRing2Petals(const HoverMove& move, int parent);
    // The flick's first look and the root ring's crossing; true when a pill was committed.
    bool rootCrossingStep(platform::Point screenPoint);
    // One crossing test of a ring: `prev` is the pointer's previous offset from the ring's centre
    // (replaced unless the pass gives up), `at` the offset now; true when it committed.
    bool crossingPass(std::optional<platform::Point>& prev, platform::Point at, double arcR,
                      bool firstLook, std::optional<platform::Point> handDir, bool graced,
                      std::string_view tag, const std::function<std::optional<int>()>& hit,
                      const std::function<void(int)>& commit);
    void commitByCrossing(int index);
    void satelliteCrossingCommit(int index);
    // Whether the hand moves outward along `frameAngle` (radians, y down); true without a
    // direction.
    bool handGoesOut(double frameAngle) const;
    void crossProbe(std::string_view event, std::string_view tag, double r2, double arcR);
    // The compass's nudge, and its lean, refusal and touch; true when the move ends there.
    bool compassNudgeStep(platform::Point screenPoint);
    bool compassLeanStep(platform::Point screenPoint);
    void inlineConfirmHand(platform::Point screenPoint);
    // A crossing of a window pill shows its card instead of firing; true when it holds.
    bool hoverCardHoldsCrossing(bool isPetal, int index);
    // The pill to hover instead of `index` while a hover card shows, or none.
    std::optional<int> cardHeldHover(ArrangeSurface surface, std::optional<int> index);
    HoverState hover;
    bool fireHoverCard(const std::string& source);
    bool hubTouched(double hubD2, double hubHitR2) const;
    void noteHubClose(double hubRadius);
    void offerToFillSeat(int index, ArrangeSurface surface);
    bool addSeatRevealAbsorbs(int index);
    bool petalRevealAbsorbs(int index);
    void menuDialHoverChanged();
    void windowCardFollowsHover();
    void growWindowCard();
    // The window card's pills for the views, and the survey of the ring's windows once it settled.
    void publishCardState();
    void stepWindowSurvey();
    // The compass layer (+Compass), built afresh: fresh pill ids, `picker`'s lanes and disabled
    // positions replaced with it.
    Layer makePickerLayer(const RadialConfig& config, const std::string& frontBid);
    // Made at random once per run: the compass layer's id and the hub-alone ring's.
    static const platform::Uuid& compassLayerID();
    static const platform::Uuid& hubAloneLayerID();

    // ---- Folders (+Folders) and satellite blooms (+Blooms) ----
    // Opens a folder pill as a bloom, a drilled ring or a strip; `viaGesture` for a tether, a
    // flick or stroke, a confirm pass or the hover dwell.
    void enterSubmenu(const SliceConfig& parent, bool viaGesture);
    void popSubmenu();
    std::vector<SliceConfig> altResolvedPetals(const std::vector<SliceConfig>& petals,
                                               bool force) const;
    // The root pill under the pointer's offset (dx, dy) from the ring centre.
    std::optional<int> rootHit(double dx, double dy, int count, bool pairLayout, double hubR2,
                               double orbit, double pillHitR, double maxReach,
                               bool infiniteReach) const;
    void openSatellite(int parentIndex, const std::vector<SliceConfig>& childrenRaw);
    void closeSatellite(BloomClose::Reason reason, const std::string& from);
    // Glides the pointer toward an opened folder: `centre` answers the target when asked (none
    // once the folder is no longer the open one).
    void folderOpenGlide(const std::string& label, std::optional<platform::Point> folder,
                         std::function<std::optional<platform::Point>()> centre, bool viaGesture,
                         bool viaKey, std::optional<platform::Point> takeOverToward);
    std::optional<platform::Point> centeredPullOutOffset(int parentIndex) const;
    BloomGeom centredBloomGeom(int sp, int count, double orbitRadius, double frameCenter,
                               double pillSize) const;
    // True when an inward retract of the hand closed the centred bloom.
    bool centredRetractCloses(platform::Point cur, const BloomGeom& g, double frameCenter,
                              double orbitRadius);
    void refreshBackdropSpots();
    // Developer switch ("dev.folderGlideAlways"): the settled glide skips its distance test.
    static bool folderGlideAlways();
    FolderState folders;

    // ---- Tethers and direct fires (+DirectFires) ----
    // Latches a root pill for a later release or click.
    void armTether(int index);
    void fireSliceDirect(int index);
    void satelliteClicked(int index, bool viaClick);
    void clearFolderShrink();
    void clearSatFolderShrink();

    // ---- The hover click and the encoder's two-step commit (+HoverOpen) ----
    void playClick(const std::string& key, const std::string& cue);
    // True when the encoder's commit on a guarded pill was taken here.
    bool handleDiscreteCommit(int index, bool gateEnabled, const std::string& source);

    // ---- Flick and stroke commits, and the end of a flick-opened session (+Gestures) ----
    // A flick or stroke aimed at root pill `index`: refused, a drill, a confirm push, or a commit.
    void maybeFlickDrill(int index);
    // The stroke has run far enough from the hub and straight enough at the pill.
    bool strokeReadiness(int index);
    // `via` names the way in, for the log.
    void drillFolder(const SliceConfig& pill, const std::string& via);
    void flickLeafCommit(int index, bool viaCrossing);
    // Fires, arms a tether, or leaves the pill to the line, by the grammar's verdict.
    void commitLeafByGesture(ArrangeSurface ring, int index, bool viaCrossing, bool insideArc,
                             bool strokeReady);
    // Whether the fired pill lies the way the opening flick went (a log line only).
    void logFlickAgreement(int index, const std::string& label);
    // The opening flick's key came up: the ring closes unless something fired or holds it.
    void flickKeyReleased();
    void quickSwipeKeyUp();
    GestureState gesture;

    // ---- Confirm flows (+ConfirmFlows) ----
    // True when the confirmation was taken care of here; false when the caller goes on.
    bool tryPushConfirmSubmenu(const SliceConfig& slice, const std::string& source);
    // The Confirm/Cancel folder's two children, Cancel first.
    static std::vector<SliceConfig> makeConfirmCancelChildren(const SliceConfig& slice);
    static SliceConfig makeConfirmChild(const SliceConfig& slice);
    void enterInlineConfirm(const SliceConfig& slice, const std::string& source);
    // 1 fires the waiting pill; anything else slides the flanks back.
    void commitConfirmFlank(std::optional<int> flank);
    void retractInlineConfirm();
    void exitInlineConfirm();
    void clearInlineConfirmState();
    // What a direction key in slot 0 to 7 means for the open flanks.
    GrammarEngine::InlineConfirm::KeyVerdict confirmKeyVerdict(int slot);
    bool confirmIsWaiting() const;
    bool confirmingPillIsReacting() const;
    ConfirmFlowState confirmFlow;

    // ---- Hold to confirm (+ConfirmHold) ----
    void startConfirmHold(int index);
    void cancelConfirmHold();
    // A commit while a hold may run: fires the pill when its ring is full, else cancels.
    void handleConfirmCommit();
    ConfirmHoldState confirmHold;

    // ---- The commit gate (+Commit), the trigger release (+Release), fire marks and cues (+Cues),
    // the undo window (+Undo), compass seats (+CompassSeat) ----
    struct EchoAt {
        int index = 0;
        bool satellite = false;
    };
    // Every commit of a pill ends here: inert, refused, redirected, armed until the release,
    // held in the undo window, or run on the next main-queue turn.
    void fireResolvedSlice(const SliceConfig& pill, bool viaHardPress, bool viaClick, bool viaYes,
                           std::optional<EchoAt> echoAt, bool fireInPlace, bool censusWaited);
    // A short toast and the cancel haptic; the ring stays as it was.
    void refuseCommit(const std::string& message, const std::string& log, bool atPointer);
    bool mayArm(const SliceConfig& pill, int index) const;
    // The hint under an armed pill, and whether it shows at the pointer.
    std::pair<std::string, bool> armCommitHint(const SliceConfig& pill) const;
    std::optional<SliceConfig> faceFiring(const SliceConfig& pill) const;
    // Opens the given app's context ring (the open-context action of a fire); holds the
    // controller weakly.
    OpenContext reopenInContext();
    std::optional<std::string> silentAppRefusal(const SliceConfig& pill) const;
    // The first pill with that id anywhere in the live configuration: every layer of every menu,
    // into folders' children and the children of a pill's alternative.
    static std::optional<SliceConfig> findSlice(const platform::Uuid& id);
    // Whether an act must still be held back because a drill has just happened.
    bool stillMomentum(Separation::Act act) const;
    // The folder-close haptic through the navigation cues' 0.12 s gate.
    void folderCloseHaptic();

    enum class EchoKind { fire, armed, cancel };
    void fired(EchoKind kind, std::optional<EchoAt> at, bool inPlace);
    void markFiredPill(EchoKind kind, std::optional<EchoAt> at, bool inPlace);
    void startFirePulse(double from, std::function<void()> then);
    void freezeFlip();
    // The fire cue of a pill that ran.
    static void hapticActionFired();
    // The navigation cue: its haptic and (when `sound`) its voice, at most once in 0.12 s.
    void hapticNavigation(bool sound, HapticFeel feel, SoundCue cue, bool alternate,
                          const std::string& from);
    // A side surface opening or closing: the navigate feel, then the menu's voice for `why`.
    void playSurfaceVoice(const std::string& why);
    void speakFolderOpens(const std::string& from);
    // Uptime of the last hover click sound; none until the first.
    static inline std::optional<double> lastHoverClickAt;

    void beginUndoWindow(const SliceConfig& slice, const std::optional<std::string>& target,
                         std::optional<platform::Point> point,
                         std::optional<platform::AxElement> window, bool untilKeyUp,
                         double firedAt);
    void endUndoWindow(bool exits);
    void runPending(const PendingUndo& pending);
    // The share of the open window elapsed (0 when none is open or it waits for the key).
    double undoProgress() const;
    void refreshUndoFace();
    void refreshUndoHitFrame();
    void cancelUndoWindow();
    CommitState commit;

    std::optional<CompassSeat> compassSeat(int index) const;
    // How a seat is named in the log: "lane(main)", "arrangeCompass", "settingsPanel".
    static std::string compassSeatText(const CompassSeat& seat);
    bool compassMaySwitch() const;
    void commitCompassSeat(const CompassSeat& seat, int index, double t);

    // ---- Least stand-ins of concerns not built yet (+StandIns, recorded in `StandInCalls`) ----
    void enterArrangeMode(const std::string& via);
    void leaveArrange(const std::string& via);
    // The timing runs' arrange step into a folder while arranging.
    bool openFolderInArrange(const SliceConfig& folder, ArrangeHand hand, const std::string& via);
    // A pill carried through a spring-loaded folder goes back where it was.
    void endSpringForSession(const std::string& why);
    // Moves the ring panel's centre (at once here, animated or not).
    void movePanelTo(platform::Point center, bool animated, std::function<void()> completion,
                     std::optional<double> response, std::optional<double> damping);
    // The open ring takes the saved pills.
    void syncVisibleSlicesBody();
    // The same, without animation while a rigid commit runs.
    void syncVisibleSlicesFromConfig();
    // The carry through a spring-loaded folder.
    SpringCarryState springCarry;
    void updateSpringMove(platform::Point at);
    struct SpringTarget {
        ArrangeSurface surface = ArrangeSurface::root;
        int seat = 0;
        bool operator==(const SpringTarget&) const = default;
    };
    std::optional<SpringTarget> springFollow(const SatHover::Decision& decision,
                                             ArrangeSurface surface, platform::Point hand);
    void armSpring(const std::optional<SpringTarget>& target);
    std::optional<std::string> dialApp(const SliceConfig& pill) const;
    void releaseAltLayerLatch();
    void latchAltLayerIfNeeded(const std::optional<platform::Uuid>& slotID);
    void syncAltMorphTargets();
    std::vector<SliceConfig> withPetalAddSeats(std::vector<SliceConfig> petals) const;
    void catchHand(const std::string& why, platform::Point folder);
    std::vector<SliceConfig> withAddSeats(std::vector<SliceConfig> rows) const;
    // The root seat at `index` is an add seat that is not revealed.
    bool isInvisibleAddSeat(int index) const;
    void setAltLayer(bool on);
    void undoEdgeMove();
    void glideHandHome(platform::Point to, const std::string& via);
    void applyPomodoro(PomodoroGesture gesture);
    void syncPomodoroCapsule();

    // ==== Arrange drag and drop: measuring the pointer against the seats, the engine's
    // decisions (+ArrangeTargets, +ArrangeRootDecision), drop records (+ArrangeRecords),
    // publishing and ending a drag (+ArrangePublish), new-pill ghost drags and hover pictures
    // (+ArrangeGhost), couples and folder splits (+ArrangeCouples, +ArrangeSplits), the sides
    // swap under the hand (+ArrangeSidesSwap), the main pill's hover and drop (+ArrangeMainHover,
    // +ArrangeMainDrop). Its state is `arrangeDrag`. ====
    using SidesSwapMade = ArrangeDragState::SidesSwapMade;
    using SatSeatMap = std::unordered_map<platform::Uuid, SatSeat>;
    using DrawnSeats = std::unordered_map<platform::Uuid, int>;
    struct ArrangeStore;        // Kestramond/menu/ArrangeSurfaceSpec.h
    struct ArrangeSurfaceSpec;  // Kestramond/menu/ArrangeSurfaceSpec.h
    // A seat measured from a point: its ordinal and distance in points.
    struct SeatDistance {
        int ord = 0;
        double d = 0;
        bool operator==(const SeatDistance&) const = default;
    };
    struct DropTargets {
        std::optional<SeatDistance> main;
        std::optional<SeatDistance> shelf;
        bool atShelfRadius = false;
        bool operator==(const DropTargets&) const = default;
    };
    // Targets a caller already measured: the nearest petal and the nearest shelf seat.
    struct MeasuredTargets {
        std::optional<SeatDistance> petal;
        std::optional<SeatDistance> shelf;
    };
    // Which alternatives a hover picture seats: only the parked ones, or every one.
    enum class AltEntries { parkedOnly = 0, all = 1 };
    // The partner that travels with a carried pill, and its offset from the cursor.
    struct GhostPartner {
        SliceConfig slice;
        platform::Point at;
    };

    ArrangeDragState arrangeDrag;
    // The root drag's seat table and source seat, shared with the ring's drawing.
    static inline std::optional<std::vector<int>> baseSlotTable;
    static inline std::optional<int> dragSourceSlot;
    // The open folder's furniture in the arrange motion.
    static const platform::Uuid satFurnitureID;

    DropTargets arrangeDropTargets(ArrangeSurface surface, platform::Point at,
                                   bool includeGhostRows);
    SatHover::Decision arrangeDecision(ArrangeSurface surface, const SatHover::Held& held,
                                       bool heldLinked, bool ownRowHasAlt,
                                       const SatHover::Candidates& candidates, double threshold);
    SatHover::Decision satMainDecision(platform::Point cursor, int heldIndex, double threshold,
                                       const std::optional<MeasuredTargets>& measured);
    SatHover::Decision satAltDecision(platform::Point cursor, int hostIndex, double threshold,
                                      const std::optional<MeasuredTargets>& measured);
    int satGhostOrdinal() const;
    SatHover::Markers satMarkersInOrdinals(const SatHover::Markers& markers);
    void publishArrangeMarkers(const SatHover::Decision& decision, ArrangeSurface surface);
    std::optional<std::vector<SliceConfig>> arrangeHoverRows(ArrangeSurface surface);
    static std::optional<int> satRow(const platform::Uuid& of, const std::vector<SliceConfig>& in,
                                     int slotCount);
    static std::optional<int> satFreeRow(int ghostOrd, int realCount,
                                         const std::vector<SliceConfig>& in, int slotCount);
    SatHover::Decision rootMainDecision(int src, std::optional<int> target, double targetDist,
                                        std::optional<int> shelf, double shelfDist,
                                        bool atShelfRadius);
    // The root row at `seat` is a linked couple: its alternative has no seat of its own.
    bool linkedAt(int seat) const;
    void swapLivePositions(int a, int b);

    void recordArrangeScene(ArrangeSurface surface, const SatHover::Held& held, bool heldLinked,
                            bool ownRowHasAlt, platform::Point at);
    void arrangeMark(const std::string& text, const std::optional<SatHover::Op>& liveOp);
    DrawnSeats satDrawnOrds(bool usingPreview) const;
    DrawnSeats rootDrawnSlots(bool usingPreview) const;
    void reportReleaseMotion(const DrawnSeats& before,
                             const std::unordered_set<platform::Uuid>& held, bool root);
    void logSatSeats(const std::string& tag);

    void publishReorder(const std::function<void()>& changes);
    void clearSatDragLive(bool committed);
    void arrangeClearMarkers();
    // Runs `body` as a rigid commit: `arrangeCommitRigid` raised, animations off.
    void commitArrangeDrop(const std::function<void()>& body);

    static bool satSplitToStart(std::vector<SliceConfig>& list, const platform::Uuid& draggedID,
                                bool takeAlt);
    static bool satSplitToEnd(std::vector<SliceConfig>& list, int slotCount, int from, int to);

    void satGhostHover(platform::Point cursor, int ghost);
    void satGhostDrop(int from, platform::Point at);
    std::optional<SatSeatMap> arrangeHoverSeats(
        ArrangeSurface surface, const SatHover::Op& op,
        const std::optional<platform::Uuid>& draggedID, const std::optional<platform::Uuid>& heldID,
        AltEntries altEntries,
        const std::unordered_map<platform::Uuid, std::optional<SatSeat>>& pins);

    void driveCouple(const platform::Uuid& partner, bool heldIsMain, int seat, bool preview);
    std::optional<platform::Point> coupleDrawnScreen(int seat);
    std::optional<GhostPartner> ghostPartner(ArrangeSurface surface, const SliceConfig& held,
                                             platform::Point cursor);
    SatSeatMap satStartSplitSeats(const platform::Uuid& draggedID, bool takeAlt);
    SatSeatMap satEndSplitSeats(const platform::Uuid& draggedID);
    std::optional<SliceConfig> rootRowSlice(int atSlot) const;
    void stampPicture(const std::string& tag);

    void arrangeSwapUnderHand(ArrangeSurface surface, int seat, const SatHover::Op& op,
                              platform::Point cursor, const platform::Uuid& heldID);
    bool releaseSwapLatch(ArrangeSurface surface, std::optional<int> petal, double petalDist,
                          std::optional<int> shelf, double shelfDist, platform::Point cursor);
    void takeBackDragSaves(const std::string& tag, std::function<void()> then);

    void arrangeMainHover(ArrangeSurface surface, platform::Point cursor, int index);
    void arrangeMainDrop(ArrangeSurface surface, int from, platform::Point at);
    // The release of a held alternate (+ArrangeAltDrop); the root ring's seat tables are
    // forgotten on every way out.
    void arrangeAltDrop(ArrangeSurface surface, int from, platform::Point at);
    void clearAltDragPreview(bool animated);

    // ---- The held alternative's hover and picture (+ArrangeAltHover), seat stories and
    // folder blanks (+ArrangeSeatStory) ----
    // The held alternative and the seat it was picked up from.
    using AltOriginPin = std::pair<platform::Uuid, int>;
    // The seat a held alternative of row `index` came from: its own seat, else its host's.
    int arrangeAltHome(ArrangeSurface surface, int index, const SliceConfig& alt) const;
    // The engine's candidates from measured targets, with no new-pill seat open.
    static SatHover::Candidates measuredCandidates(const DropTargets& targets);
    void arrangeAltHover(ArrangeSurface surface, platform::Point cursor, int index);
    void publishAltHoverPicture(ArrangeSurface surface, std::optional<SatSeatMap> seats,
                                const std::optional<SatSeat>& heldSeat,
                                const std::optional<AltOriginPin>& originPin);
    static std::string dragSeatStory(const SatSeatMap& seats, const KestramondModel& model);
    static void claimFolderBlank(const SliceConfig& pill);

    // ---- The release's dispatch, the tray, copy and loose drops (+ArrangeDrop) ----
    void arrangeDrop(ArrangeSurface surface, platform::Point at);
    bool trayCollect(ArrangeSurface surface, platform::Point at);
    bool arrangeCopyDrop(ArrangeSurface surface, platform::Point at);
    void rootLoosePillDrop(int from, platform::Point at);
    std::optional<SliceConfig> arrangeDraggedSlice(ArrangeSurface surface) const;
    // Where root pill `index` rests on screen: its seat with lean, tear and confirm slide.
    std::optional<platform::Point> restingRootScreenPoint(int index) const;

    // ---- The mouse-up of every arrange or edit press (+ArrangeRelease) ----
    // True when a press session existed: the release is consumed.
    bool endEditPress(platform::Point screenPoint);

    // ---- Rearranging the compass by dragging its pills, with its own undo
    // (+ArrangeCompassDrag) ----
    struct CompassDrop {
        enum class Kind { lanePill, fixturePill, freeFixtureSeat };
        Kind kind = Kind::lanePill;
        int value = 0;  // a pill's index, or a free seat
        bool operator==(const CompassDrop&) const = default;
    };
    std::optional<CompassDrop> compassDropTarget(int from, platform::Point at);
    void dropCompassDrag(int from, platform::Point at);
    void captureCompassUndo();
    void restoreCompass(const CompassSnapshot& snapshot, const std::string& tag);
    void rebuildPickerRing();
    CompassSnapshot currentCompassSnapshot() const;
    CompassHistoryState compassHistory;
    // The compass's lean steps and the leaned lane's title (+CompassHeading).
    void advanceCompass(const CompassSwapEvent& event);
    std::optional<std::string> compassTitle(int index) const;
    CompassHeadingState compassHeading;

    // ---- Clicks in arrange over the open folder, and the boxes of empty seats
    // (+ArrangeFolderClick) ----
    struct EmptySeatBox {
        // `revealed`: the folder's seat for a new pill (`atStart`, or after its last petal);
        // `satSeat`, `satShelf`, `rootShelf`: a seat; `satBlank`, `rootSeat`: a row's index.
        enum class Kind { revealed, satSeat, satBlank, satShelf, rootSeat, rootShelf };
        Kind kind = Kind::satSeat;
        int value = 0;
        bool atStart = false;
        bool operator==(const EmptySeatBox&) const = default;
    };
    std::optional<EmptySeatBox> emptySeatBox(platform::Point at) const;
    std::optional<EmptySeatKey> emptySeatKey(const EmptySeatBox& box) const;
    void handleSatArrangeClick(platform::Point at);
    void openEditorByClick(const platform::Uuid& id, EditorRoute::Face face);

    // ---- Folder mode's wrap and the folder drops (+ArrangeFolders) ----
    bool folderModeWrap(const platform::Uuid& id, ArrangeFolderWrap::Face face,
                        ArrangeSurface surface);
    static SliceConfig newFolder(const SliceConfig& around, std::optional<int> seat,
                                 const std::vector<SliceConfig>& joinedBy);
    // A `makeFolder` or `intoFolder` drop on the rows; true when it made or filled a folder.
    bool applyFolderDrop(const SatHover::Op& op, std::vector<SliceConfig>& list, int slotCount);

    // ---- Surfaces and the one commit path of arrange edits (+ArrangeEngine) ----
    using ArrangeEdit = std::function<bool(std::vector<SliceConfig>&, int)>;
    ArrangeSurfaceSpec arrangeSpec(ArrangeSurface surface) const;
    // Absent when the surface cannot be edited now.
    std::optional<ArrangeStore> arrangeStore(ArrangeSurface surface) const;
    // Load, apply, settle, save and publish; a refusal saves nothing and pushes no step.
    bool arrangeEngine(ArrangeSurface surface, bool animated, bool voiced,
                       const ArrangeEdit& apply);
    void arrangeCommitCut(ArrangeSurface surface, const std::vector<SliceConfig>& rows,
                          int slotCount) const;
    static std::string satRowDump(const std::vector<SliceConfig>& rows);

    // ---- The press, the drag step and the hover of an arrange drag (+ArrangePress,
    // +ArrangeDragStep, +ArrangeHover, +ArrangeTicks) ----
    // Records what the pointer went down on; moves and writes nothing.
    void beginEditPress(platform::Point screenPoint);
    void pickPressed(platform::Point at);
    // 30 points plus a pill beyond `seat` on the ray from `hub`.
    static platform::Point shelfPointOutside(platform::Point hub, platform::Point seat,
                                             double pillSize);
    // At most one step per 0.0083 s; a sooner point parks for the frame clock.
    void updateEditDrag(platform::Point screenPoint);
    void stepParkedDrag();
    void updateEditDragBody(platform::Point screenPoint);
    void engageEditDrag();
    void arrangeHover(ArrangeSurface surface, platform::Point cursor);
    void trackHandSeat(platform::Point cursor);
    void trayIntentHover(ArrangeSurface surface, platform::Point cursor);
    bool undoSidesSwap(ArrangeSurface surface, platform::Point cursor, const std::string& why);
    static bool shiftModifierHeld();
    // Insert when shift is held or the bar's insert mode is on; swap otherwise.
    static bool arrangeInserts();
    void arrangeModeKeyChanged(bool held);
    void arrangeReaskHover(ArrangeSurface surface, bool held, const std::string& note);
    std::string arrangePictureNames(ArrangeSurface surface) const;
    void arrangeMoveTick(ArrangeSurface surface, const SatHover::Decision& decision,
                         platform::Point hand);

    // ---- Pills from outside the ring (+ArrangePlace, +ArrangeLibraryDrag, +ArrangeCopyDrag) ----
    LibraryDragState libraryDrag;
    // The one landing of an arriving pill; false when nothing was placed.
    bool placeNewSlice(const SliceConfig& slice, platform::Point at, bool asAlternative,
                       const std::string& tag);
    bool placeInFolder(const SliceConfig& slice, platform::Point at, const std::string& tag);
    void commitPlacedRows(const LayerRef& ref, std::vector<SliceConfig> rows);
    void logDroppedOnNothing(const std::string& head, platform::Point at);
    // The first non-faceless root pill drawn within half a pill plus 6 points.
    std::optional<int> pillUnder(platform::Point screenPoint) const;
    std::optional<SliceConfig> libraryDragSlice(const LibraryDragItem& item) const;
    bool beginLibraryDrag(const LibraryDragItem& item);
    void updateLibraryDrag(platform::Point to);
    bool dropLibraryDrag(platform::Point at, bool asAlternative);
    void clearLibraryDragState();
    void beginDraftDrag(const platform::Uuid& id);
    void updateDraftDrag(platform::Point to);
    void dropDraftDrag(platform::Point at, bool asAlternative);
    void revealPillHome(const PillHome& home, const std::string& identity);
    bool beginCopyDragIfOption(platform::Point at);
    void updateCopyDrag(platform::Point at);
    bool endCopyDrag(platform::Point at);

    // ---- Least stand-ins of the arrange session (+ArrangeStandIns) ----
    void restoreArrange(const ArrangeSnapshot& snapshot, const std::string& tag);
    std::optional<platform::Point> slotScreenPoint(int slot) const;
    std::optional<platform::Point> arrangeShelfScreenPoint(ArrangeSurface surface, int seat) const;

    // ---- The ring being arranged (+ArrangeStore) and its undo history (+ArrangeHistory) ----
    // The layer on show, or the compass's drilled menu's start layer; absent when none.
    std::optional<LayerRef> currentEditRef() const;
    // The drilled folder's children, else the layer's own pills.
    std::vector<SliceConfig> ringSlices(const LayerRef& ref);
    void writeRingSlices(const LayerRef& ref, std::vector<SliceConfig> pills);
    ArrangeUndoState arrangeHistory;
    void pushArrangeUndo(ArrangeSnapshot snapshot);
    void publishArrangeUndoState();
    static std::vector<ArrangeLayerFace> layerRowFaces(const MenuLayers<SliceConfig>& menu,
                                                       const std::optional<platform::Uuid>& current);
    void publishArrangeLayerRow();
    // The arrange bar's undo and redo (+ArrangeUndo), on the compass through its own history.
    void arrangeUndoStep();
    void arrangeRedoStep();
    void stepArrangeHistory(bool undo);
    void stepCompassHistory(bool undo);
    // The newest step of its stack is a change of the menu's layers: puts that menu back.
    void replayStructureStep(bool undo);

    // ---- The arranged layer (+ArrangeLayers) ----
    // The one door for switching the arranged layer; true when that layer is now arranged.
    bool arrangeSwitchLayer(const platform::Uuid& to, const std::string& via, bool feedback);
    void arrangeStepLayer(int by);
    void arrangeSeatShowingLayer();
    void arrangeReseatShowingLayer();
    // Least stand-in (+ArrangeStandIns) of the session's seating.
    void seatRootBlanksForSession();

    // ---- The arrange session's edges and what runs while it lasts (+ArrangeSession) ----
    ArrangeSessionState arrangeSession;
    // The one handler of `editArrangeMode`'s real changes (never an offscreen copy's).
    void arrangeModeChanged(bool on);
    // Glides the ring to the free centre left of the library column (or the screen's edge),
    // flanks it with the side columns and keeps the bar on screen.
    void placeArrangeRing(bool library, const std::string& via, ArrangeHand hand);
    // A held pill grows the window to reach every screen edge; it shrinks 0.8 s after `false`.
    void setHandRoom(bool on);
    void restoreHandRoom();
    void syncFolderModeCursor(platform::Point at);
    void endDrawnFlight();

    // ---- The arrange bar and the layer row (+ArrangeBar); screen points, y up ----
    struct ArrangeBarGeometry {
        double cx = 0;
        double y = 0;
        double hubY = 0;
        double shelfRadius = 0;
        double pillSize = 0;
        // The bar row stands this far above the hub, the layer row as far below.
        double lift(double pill) const { return shelfRadius + 1.25 * pill; }
    };
    // The centre of the surface being arranged: the open folder's, else the root's.
    std::optional<platform::Point> arrangeHubScreen() const;
    std::optional<ArrangeBarGeometry> arrangeBarGeometry() const;
    std::optional<ArrangeBarAction> arrangeUndoButtonHit(platform::Point at) const;
    void performArrangeBarAction(const ArrangeBarAction& action);
    bool arrangeKey(ArrangeKeys::Step step);
    ArrangeDropMode arrangeDropMode() const;
    // Nothing at all when `mode` is the current one; only folder mode is kept between sessions.
    void setArrangeDropMode(ArrangeDropMode mode, const std::string& via);
    void openLayerPopover(const platform::Uuid& layer);

    // ---- The navigator and arrange entries from outside the ring (+ArrangeNavigator) ----
    void publishArrangeNav();
    void arrangeReopen(const ArrangeNav::Dest& dest, const std::string& via, bool force);
    void openRing(const ArrangeNav::Dest& dest, const std::string& windowTarget);
    void arrangeFromOutside(const ArrangeNav::Dest& dest, const std::string& via);
    // Reopens arrange on that app's context ring when it is the one being arranged.
    void refreshAfterPresetInstall(const std::string& bundleId);
    void publishLibraryArrangeContext();
    // The clipboard's look when arrange begins (+ArrangeClip).
    void refreshClipSuggestion();

    // ---- Changes of the arranged menu's layers through one gate (+ArrangeMenu) ----
    // Refused without a stored menu arranged or with a folder open; otherwise snapshots the
    // menu, runs `change` on a copy of the configuration (with the menu's key) and, when it
    // answers something, saves, pushes the snapshot and recomposes the ring.
    template <class Result>
    std::optional<Result> changeArrangedMenu(
        const std::string& tag, const std::optional<platform::Uuid>& landOn,
        const std::function<std::optional<Result>(RadialConfig&, const std::string&)>& change) {
        std::optional<Result> result;
        changeArrangedMenuGate(tag, landOn, [&](RadialConfig& config, const std::string& key) {
            result = change(config, key);
            return result.has_value();
        });
        return result;
    }
    using ArrangedMenuChange = std::function<bool(RadialConfig&, const std::string&)>;
    bool changeArrangedMenuGate(const std::string& tag,
                                const std::optional<platform::Uuid>& landOn,
                                const ArrangedMenuChange& change);
    std::optional<ArrangeSnapshot> structuralSnapshot(
        const std::optional<platform::Uuid>& landOn) const;
    bool restoreArrangedMenu(const ArrangeSnapshot& snapshot, const std::string& tag);
    void arrangeAddLayer();
    void arrangeDeleteLayer(const platform::Uuid& id);
    void arrangeRenameLayer(const platform::Uuid& id, const std::string& name);
    LayerKeyVerdict arrangeSetLayerKey(const platform::Uuid& id, const std::string& key);
    void arrangeSetLayerFocusKey(const platform::Uuid& id, const std::string& key);
    void arrangeMakeStartLayer(const platform::Uuid& id);

    // ---- Edits of the arranged rows riding the commit path: an empty pill into the open folder
    // (+ArrangeAddChild), the link between a row's main and alternate (+ArrangeLink) ----
    void arrangeAddChild(std::optional<int> slot, bool atStart, bool edit, EditorRoute::Face face);
    // Every row one seat on, parked alternates with it; seat 0 is left free.
    static void stepFanClockwise(std::vector<SliceConfig>& pills);
    void arrangeToggleLink(int index);
    // Least stand-ins (+ArrangeStandIns) of the spring-loaded carry and of edit mode's clicks
    // and live editor, recorded.
    void cancelSpring(const std::string& why);
    void endSpringMove(platform::Point at);
    std::optional<EditorRoute> liveEditRoute(platform::Point at) const;
    std::optional<EditorRoute> liveEditRouteNow() const;
    void retargetLiveEdit(const EditorRoute& route);
    bool handleEditBadgeClick(platform::Point screenPoint);
    void handleArrangeClick(platform::Point at);
    void closeFromArrangeOutside(const std::string& via);
    void arrangeStepOutOfFolder(const std::string& via, ArrangeHand hand);
    // Least stand-in (+ArrangeStandIns) of the pill editor's door, recorded.
    void presentPillEditor(const platform::Uuid& id, const std::optional<EditorRoute>& route);

    // ---- Deleting a pill: its minus badge, the card and its answer (+ArrangeDelete) ----
    enum class ArrangeDeleteKind { main, alternate };
    void askArrangeDelete(bool isAlt, int index, bool satellite, const std::string& label);
    // Every click while the card is up: its Delete button confirms, any other place cancels.
    void answerArrangeDelete(platform::Point at);
    // A main with an alternate leaves a blank on its seat carrying the alternate.
    void arrangeDelete(ArrangeSurface surface, ArrangeDeleteKind kind, int index);
    // The name a deleted petal is archived under.
    std::string arrangeFolderName() const;
    std::optional<ArrangeDeleteHover> arrangeMinusHoverKey(platform::Point at) const;

    // ---- Saved layouts of the arranged root ring (+ArrangeLayouts) ----
    bool canSaveLayout() const;
    bool saveCurrentLayout();
    // Only onto the layer the layout was saved from; undone like any arranged write.
    void restoreLayout(const platform::Uuid& id);

    // ---- Sharing the arranged layer as a preset file, through an alert and a save panel
    // (+ArrangeExport) ----
    void exportMenuToFile();

    // ---- Rows and blank seats while arranging (+ArrangeBlanks) ----
    // The blanks arranging made or met, removed by `cleanupEmptySlices` when it is over.
    static inline std::unordered_set<platform::Uuid> arrangeEmptySliceIDs;
    // The blank claimed by an add whose editor is open.
    static inline std::optional<platform::Uuid> pendingArrangeAddID;
    // Each parked alternate onto the row at its seat (against eight seats).
    static std::vector<SliceConfig> rowNormalized(std::vector<SliceConfig> rows);
    // The same in place; allocates nothing while no alternate moves.
    static void normalizeRows(std::vector<SliceConfig>& rows);
    void seatRootBlanks(std::vector<SliceConfig>& rows, int slotCount);
    static void promoteLoneAlts(std::vector<SliceConfig>& rows, int slotCount);
    void cleanupPendingArrangeAdd();
    void cleanupEmptySlices();
    // Removes the pill at any depth, rewriting its list's slots to their seats.
    static bool removeSlice(const platform::Uuid& id, std::vector<SliceConfig>& pills,
                            int slotCount);

    // ==== end of arrange drag and drop ====

private:
    // The timing runs drive the ring from deferred steps that hold the weak handle.
    friend struct PerfRun;
    // The layer popover holds the ring weakly.
    friend class LayerPopoverController;
    // The weak handle deferred work and callbacks hold.
    std::weak_ptr<bool> weakSelf() const { return alive_; }
    void removeEventMonitors();
    // One look of the watch `serial`; false once the watch is over.
    bool lookForKeyboardLock(int serial);
    void installSessionCallbacks();
    // The developer mark hotkey's line: what the ring holds right now.
    std::string markLine() const;
    void applySessionToModel(const SessionContext& context, const Layer& layer,
                             const RadialConfig& config);
    void startRevealStages(double t0, double idle);
    void awaitColdFrame(std::shared_ptr<ColdMask> mask);
    void entranceBlock(bool laneSwitch, bool swapArrival);
    void closeVeil(bool animated);
    void pullFiredToastInside();
    void panelMoveRule(platform::Point p, double eventTime);
    void outsideClick(platform::Point p);
    void restartEarlyArrowClock();
    void navigateStep(KestramondModel& model, int sign);
    void revealFreshBloom();
    std::optional<platform::Event> keyMonitorStep(const platform::Event& event);

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<Layer> effectiveLayers_;
    std::uint64_t entranceObserver_ = 0;
    std::uint64_t spaceFollowObserver_ = 0;  // 0: not installed
    bool visible_ = false;
    bool editorFocusActive_ = false;
};

}  // namespace kestramond
