#pragma once

// What the ring's objects may read of the session they serve and the few things they may ask of
// it: the session's state (written only by the controller), the view model and panel, the other
// objects, the windows of the session, and opening and closing the ring. `RadialMenuController`
// is the one implementation. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/session/RingLane.h"
#include "KestramondCore/input/QuickSwipeEdge.h"
#include "KestramondCore/input/TriggerStep.h"
#include "KestramondCore/model/MenuLayers.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "Platform/foundation/ProcessStats.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Rect.h"

namespace platform {
struct Screen;
}

namespace kestramond {

class RingComposition;
class RingClock;
class RingGeometry;
class RingPointer;
class RingWarmth;
class RingHand;
class RingFolders;
class RingFiring;
class RingCues;
class ArrangeMode;
class ArrangeDrag;
class EditMode;
class RingCarry;
class RingDials;
class HandPort;
class FoldersPort;
class FiringPort;
class CuesPort;
class EditModePort;
class ArrangeModePort;
class ArrangeDragPort;
class CarryPort;
class WarmthPort;
class HotkeyManager;
class KestramondModel;
struct ArrangeDeleteHover;
struct ArrangeLayerFace;
struct PillHome;
struct ColdMask;
struct RadialConfig;
struct RingCaptureGeometry;
class RadialMenuPanel;
class BackdropWindow;
class LegendWindowController;

class RingSession {
public:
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
    struct EdgeOpen {
        platform::Point center;
        platform::Point pointer;
    };
    struct EdgeWarp {
        double at = 0;
        platform::Point lastOld;
        platform::Point d;
    };
    // The process's faults and processor time now, the baseline of an open's cost.
    using OpenCost = platform::ProcessStats;
    // What the session keeps between two events; the controller writes it.
    struct State {
        // The newest close; a park waiting for an older one stands down.
        platform::Uuid closeAnimToken = platform::Uuid::random();
        // The ring panel, made once by `ensurePanel` and kept; parked between sessions.
        std::shared_ptr<RadialMenuPanel> panel;
        // The trigger engine, set by the start-up sequence; not owned.
        HotkeyManager* hotkeyManager = nullptr;
        // Whether the trigger is held down right now.
        bool isTriggerActivelyHeld = false;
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
        bool standsAtPointer = false;
        std::optional<EdgeWarp> edgeWarp;
        std::optional<platform::Point> smartTriggerStartCursor;
        std::optional<double> smartTriggerDownTime;
        std::optional<std::uint16_t> navHoldKey;
        int showToken = 0;
        // When `show()` last presented the ring (uptime), and the opens since launch.
        std::optional<double> shownAt;
        std::optional<double> lastOpenAt;
        int openCount = 0;
        bool controlDeckSession = false;
        bool controlDeckPending = false;
        // Another panel holds the veil: the close leaves it up.
        bool sidePanelHoldsVeil = false;
        // The live model, made once: the live configuration's look copied, the hover and back-state
        // callbacks installed (holding the controller weakly), then the hover handled once.
        std::shared_ptr<KestramondModel> model;
        std::shared_ptr<bool> alive = std::make_shared<bool>(true);
        std::vector<Layer> effectiveLayers;
        bool visible = false;
    };

    virtual ~RingSession() = default;

    // The session of the shared controller, for code that runs without one at hand (a pill's
    // executor); null until the start-up sequence (or a test) sets it.
    static RingSession* shared();

    // The objects the session owns.
    virtual RingComposition& ringComposition() const = 0;
    virtual RingClock& ringClock() const = 0;
    virtual RingGeometry& ringGeometry() const = 0;
    virtual RingPointer& ringPointer() const = 0;
    virtual RingWarmth& ringWarmth() const = 0;
    virtual RingHand& ringHand() const = 0;
    virtual RingFolders& ringFolders() const = 0;
    virtual RingFiring& ringFiring() const = 0;
    virtual RingCues& ringCues() const = 0;
    virtual ArrangeMode& arrangeMode() const = 0;
    virtual ArrangeDrag& arrangeDrag() const = 0;
    virtual EditMode& editMode() const = 0;
    virtual RingCarry& ringCarry() const = 0;
    virtual RingDials& ringDials() const = 0;
    // What the session's own objects and the pill dispatch may ask of the objects above the
    // session (RingPorts.h); each is defined beside the object that answers it.
    HandPort& handPort() const;
    FoldersPort& foldersPort() const;
    FiringPort& firingPort() const;
    CuesPort& cuesPort() const;
    EditModePort& editModePort() const;
    ArrangeModePort& arrangeModePort() const;
    ArrangeDragPort& arrangeDragPort() const;
    CarryPort& carryPort() const;
    WarmthPort& warmthPort() const;

    // The windows of the session the objects use.
    virtual BackdropWindow& backdropWindow() = 0;
    virtual LegendWindowController& legendWindow() = 0;
    virtual LegendWindowController& togglesWindow() = 0;

    // What the objects may ask of the session.
    // The app owning the topmost normal window of another process at a display point.
    virtual std::optional<std::string> bundleId(platform::Point atCG) const = 0;
    virtual bool captureAppUnderCursor(const std::string& laneTag,
                                       const std::optional<std::string>& refuseAs) = 0;
    // Closes the ring with a reason for the log; refused while the live pill editor holds it.
    virtual void dismiss(bool animated, const std::string& reason) = 0;
    virtual KestramondModel& ensureModel() = 0;
    virtual bool handoverCloseRefused() = 0;
    virtual void settleAbandonedHandover() = 0;
    // A ring hanging past the screen's edge settles inside and shows, unless a fire took it.
    virtual void settleHangingRing(const platform::Uuid& id, QuickSwipeEdge::Outcome outcome) = 0;
    virtual void show() = 0;
    virtual void showSessionVeil(const platform::Screen& screen) = 0;
    virtual void triggerDown(TriggerStep::Lane lane) = 0;

    // The session state.
    bool isVisible() const { return state_.visible; }
    // Tests: a session opened or closed without the ring (no effect beyond the flag).
    void setVisible(bool visible) { state_.visible = visible; }
    // The ring's reveal is held back (a quick-swipe hang or an early arrow).
    bool revealHeld() const;
    int currentLayer() const;
    void setEffectiveLayers(std::vector<Layer> layers);
    const std::vector<Layer>& effectiveLayers() const { return state_.effectiveLayers; }
    static OpenCost openCostNow() { return platform::ProcessStats::now(); }
    bool pickerOnlyMode() const { return state_.lane == TriggerStep::Lane::compass; }
    bool contextOnlyMode() const { return state_.lane == TriggerStep::Lane::context; }
    bool windowOnlyMode() const { return state_.lane == TriggerStep::Lane::window; }
    bool switcherOnlyMode() const { return state_.lane == TriggerStep::Lane::switcher; }
    // The weak handle deferred work and callbacks hold.
    std::weak_ptr<bool> weakSelf() const { return state_.alive; }
    const std::shared_ptr<RadialMenuPanel>& panel() const { return state_.panel; }
    HotkeyManager* hotkeyManager() const { return state_.hotkeyManager; }
    bool isTriggerActivelyHeld() const { return state_.isTriggerActivelyHeld; }
    TriggerStep::Lane lane() const { return state_.lane; }
    const SessionMenu& sessionMenu() const { return state_.sessionMenu; }
    const SessionOpen& sessionOpen() const { return state_.sessionOpen; }
    const std::optional<platform::Uuid>& currentLayerID() const { return state_.currentLayerID; }
    const std::string& contextualBundleId() const { return state_.contextualBundleId; }
    const std::optional<std::string>& explicitTargetBundleId() const {
        return state_.explicitTargetBundleId;
    }
    const std::optional<PointerCapture>& pointerCapture() const { return state_.pointerCapture; }
    const std::optional<std::string>& pendingHubNote() const { return state_.pendingHubNote; }
    const std::optional<platform::Point>& lastCursorProbeCG() const {
        return state_.lastCursorProbeCG;
    }
    bool handoverInProgress() const { return state_.handoverInProgress; }
    bool openViaLaneSwitch() const { return state_.openViaLaneSwitch; }
    bool swapKeepsPillViews() const { return state_.swapKeepsPillViews; }
    bool pendingHybridSwitch() const { return state_.pendingHybridSwitch; }
    const std::optional<platform::Point>& pendingAnchorOverride() const {
        return state_.pendingAnchorOverride;
    }
    bool sessionEdgeOpen() const { return state_.sessionEdgeOpen; }
    const std::optional<platform::Uuid>& quickSwipeHang() const { return state_.quickSwipeHang; }
    bool standsAtPointer() const { return state_.standsAtPointer; }
    const std::optional<EdgeWarp>& edgeWarp() const { return state_.edgeWarp; }
    const std::optional<platform::Point>& smartTriggerStartCursor() const {
        return state_.smartTriggerStartCursor;
    }
    const std::optional<double>& smartTriggerDownTime() const {
        return state_.smartTriggerDownTime;
    }
    const std::optional<std::uint16_t>& navHoldKey() const { return state_.navHoldKey; }
    int showToken() const { return state_.showToken; }
    const std::optional<double>& shownAt() const { return state_.shownAt; }
    const std::optional<double>& lastOpenAt() const { return state_.lastOpenAt; }
    int openCount() const { return state_.openCount; }
    bool controlDeckSession() const { return state_.controlDeckSession; }
    bool controlDeckPending() const { return state_.controlDeckPending; }
    bool sidePanelHoldsVeil() const { return state_.sidePanelHoldsVeil; }
    const std::shared_ptr<KestramondModel>& model() const { return state_.model; }

    // What the objects may set of the session state.
    void setControlDeckPending(bool controlDeckPending) {
        state_.controlDeckPending = controlDeckPending;
    }
    void setControlDeckSession(bool controlDeckSession) {
        state_.controlDeckSession = controlDeckSession;
    }
    void setCurrentLayerID(std::optional<platform::Uuid> currentLayerID) {
        state_.currentLayerID = std::move(currentLayerID);
    }
    void setEdgeWarp(std::optional<EdgeWarp> edgeWarp) { state_.edgeWarp = std::move(edgeWarp); }
    void setExplicitTargetBundleId(std::optional<std::string> explicitTargetBundleId) {
        state_.explicitTargetBundleId = std::move(explicitTargetBundleId);
    }
    void setHandoverInProgress(bool handoverInProgress) {
        state_.handoverInProgress = handoverInProgress;
    }
    void setIsTriggerActivelyHeld(bool isTriggerActivelyHeld) {
        state_.isTriggerActivelyHeld = isTriggerActivelyHeld;
    }
    void setLane(TriggerStep::Lane lane) { state_.lane = lane; }
    void setLastOpenAt(std::optional<double> lastOpenAt) {
        state_.lastOpenAt = std::move(lastOpenAt);
    }
    void setNavHoldKey(std::optional<std::uint16_t> navHoldKey) {
        state_.navHoldKey = std::move(navHoldKey);
    }
    void setOpenViaLaneSwitch(bool openViaLaneSwitch) {
        state_.openViaLaneSwitch = openViaLaneSwitch;
    }
    void setPendingAnchorOverride(std::optional<platform::Point> pendingAnchorOverride) {
        state_.pendingAnchorOverride = std::move(pendingAnchorOverride);
    }
    void setPendingHybridSwitch(bool pendingHybridSwitch) {
        state_.pendingHybridSwitch = pendingHybridSwitch;
    }
    void setPointerCapture(std::optional<PointerCapture> pointerCapture) {
        state_.pointerCapture = std::move(pointerCapture);
    }
    void setSessionEdgeOpen(bool sessionEdgeOpen) { state_.sessionEdgeOpen = sessionEdgeOpen; }
    // Another panel holds the veil: the close leaves it up.
    void setSidePanelHoldsVeil(bool holds) { state_.sidePanelHoldsVeil = holds; }
    void setSessionMenu(SessionMenu sessionMenu) { state_.sessionMenu = std::move(sessionMenu); }
    void setSmartTriggerDownTime(std::optional<double> smartTriggerDownTime) {
        state_.smartTriggerDownTime = std::move(smartTriggerDownTime);
    }
    void setSmartTriggerStartCursor(std::optional<platform::Point> smartTriggerStartCursor) {
        state_.smartTriggerStartCursor = std::move(smartTriggerStartCursor);
    }
    void setStandsAtPointer(bool standsAtPointer) { state_.standsAtPointer = standsAtPointer; }
    void setSwapKeepsPillViews(bool swapKeepsPillViews) {
        state_.swapKeepsPillViews = swapKeepsPillViews;
    }
    // The anchor a handover chose for the next open, handed over once.
    std::optional<platform::Point> takePendingAnchorOverride() {
        return std::exchange(state_.pendingAnchorOverride, std::nullopt);
    }
    // A park waiting for the last close stands down.
    void renewCloseToken() { state_.closeAnimToken = platform::Uuid::random(); }
    void setHotkeyManager(HotkeyManager* manager) { state_.hotkeyManager = manager; }

    const State& state() const { return state_; }

    // Tests set the session state directly.
    State& stateForTesting() { return state_; }

protected:
    State state_;
};

}  // namespace kestramond
