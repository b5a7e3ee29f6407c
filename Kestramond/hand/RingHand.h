#pragma once

// The hand on the open ring: every pointer move's hover (+HoverEntry, +HoverBody, +HoverRoot,
// +HoverPetals, +Crossing, +ConfirmHand, +CardHeld), clicks and tears (+Click, +Tear), tethers and
// armed pills (+Tethers), firm presses (+Pressure), flick and stroke gestures (+Gestures), lanes
// and the compass (+Lanes, +Compass, +CompassHeading, +HoverCompass, +PadLift), keyboard steps and
// ring and direction keys (+NavSteps, +RingKeys, +DirectionKeys, +EarlyArrow), and the close keys
// (+Escape). Main thread only.

#include "Kestramond/hand/ArmChargeState.h"
#include "Kestramond/hand/CompassHeadingState.h"
#include "Kestramond/hand/CompassLeanState.h"
#include "Kestramond/hand/DirectionKeyState.h"
#include "Kestramond/hand/GestureState.h"
#include "Kestramond/hand/HoverEntryState.h"
#include "Kestramond/hand/HoverState.h"
#include "Kestramond/hand/TearPressState.h"
#include "Kestramond/hand/TetherState.h"
#include "Kestramond/overlays/TetherWindowController.h"
#include "Kestramond/session/LauncherPills.h"
#include "Kestramond/session/PickerState.h"
#include "Kestramond/session/RingPart.h"
#include "Kestramond/session/RingPorts.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "KestramondCore/layout/CompassSwap.h"
#include "KestramondCore/layout/HubLean.h"
#include "KestramondCore/strips/FolderStrip.h"

namespace kestramond {

template <class T>
class DefaultsCache;

// What a compass seat does: lead to a lane, or open one of the two fixtures. Declared before the
// hand, whose lean state holds one by value: a nested type's member defaults are not yet known
// where the enclosing class instantiates a template over it.
struct RingHandCompassSeat {
    enum class Kind { lane, arrangeCompass, settingsPanel };
    Kind kind = Kind::lane;
    GrammarEngine::PickerLane lane;
    bool operator==(const RingHandCompassSeat&) const = default;
};

class RingHand final : public RingPart, public HandPort {
public:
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
    struct SeatAnchor {
        int index = 0;
        bool satellite = false;
        bool operator==(const SeatAnchor&) const = default;
    };
    struct Tearable {
        SliceConfig pill;
        std::optional<std::string> windowsOf;
        std::optional<std::string> dir;
    };
    struct CardTearSource {
        SliceConfig pill;
        std::string bundleId;
    };
    struct ArmFill {
        double progress = 0;
        bool cancelled = false;
        bool operator==(const ArmFill&) const = default;
    };
    struct SwapLean {
        int index = 0;
        double t = 0;
    };
    enum class CompassFixture { arrange, settings };
    using CompassSeat = RingHandCompassSeat;
    struct PressTarget {
        int index = 0;
        bool satellite = false;
        bool operator==(const PressTarget&) const = default;
    };
    using LiftPending = CompassLeanState<CompassSeat>::LiftPending;
    explicit RingHand(RingSession& session);
    ~RingHand();
    RingHand(const RingHand&) = delete;
    RingHand& operator=(const RingHand&) = delete;

    // Stops the hover-open dwell and clears its progress.
    void cancelSubmenuHoverTimer();
    void resetPickerState();
    void applyHubLean(KestramondModel& model, const HubLean::Target& target, bool handHasLeft,
                      const std::string& from) override;
    // Per-frame steps of concerns not built yet: they have nothing to step, so record nothing.
    void stepCompassHubFollow(double now) override;
    // The developer arm charge of a held sticky pill (+ArmCharge).
    void stepArmCharge(double now) override;
    void clearArmFill();
    // A folder opens on hover or after a held dwell; an app's census is asked for (+HoverOpen).
    void handleHoverChange(std::optional<int> index);
    void handleHoverChange(std::optional<int> index, const std::vector<SliceConfig>& rows);
    bool hubXArmed() const;
    void setHubXArmed(bool armed) override;
    // Every pointer position of the open ring: stamps the sample, measures the step, times the
    // hover body against the frame budget and reports an overrun.
    void handlePanelHover(platform::Point screenPoint, double eventTime,
                          const std::string& source) override;
    // The one writer of the model's hovered root pill and petal; the hover cue, the menu dial and
    // the window card follow a change.
    void setHovered(ArrangeSurface surface, std::optional<int> index, bool feedback) override;
    bool rootSeatIsEmpty(const SliceConfig& pill, int at,
                         const std::vector<SliceConfig>& pills) const override;
    bool satSeatIsEmpty(const SliceConfig& pill) const;
    // Ring-view points (the ring's square centred in the panel, origin top left, y down) and
    // back; none without a panel or a model.
    std::optional<platform::Point> viewPoint(platform::Point fromScreen) const override;
    std::optional<platform::Point> screenPoint(platform::Point fromView) const;
    bool handInsidePill(const platform::Uuid& id);
    void stepTearDrift() override;
    // The session's hover cost in one line; empty when there was no hover.
    std::string hoverSummary() const;
    std::optional<platform::Point> pillScreenCenter(const platform::Uuid& id, bool isPetal) const;
    std::optional<platform::Point> spokeOriginScreen(bool isPetal) const;
    std::optional<platform::Point> confirmPillScreenCenter() const;
    std::optional<platform::Point> confirmOriginScreenPoint() const;
    std::optional<SeatAnchor> confirmingPillAnchor() const;
    // 1 when a click there confirms the waiting pill.
    std::optional<int> confirmFlankHit(platform::Point point) const;
    std::optional<FolderStrip::StripSource> tearSource(const SliceConfig& pill) const;
    std::optional<Tearable> tearablePill(int index) const;
    void armSatelliteTether(int index);
    // One hover step while a petal is armed; true when it handled the step. `cursor`, `centers`
    // and `bloomCenter` share one frame; `screenPoint` is the pointer on screen.
    bool armedSatelliteStep(platform::Point cursor, std::span<const platform::Point> centers,
                            platform::Point bloomCenter, std::optional<int> wedgeRow, double hitR,
                            platform::Point screenPoint);
    void updateArmDrain(platform::Point cursor);
    void commitArmedTether(int index);
    void clearSticky();
    GrammarEngine::ArmedClickTarget classifyArmedClick(platform::Point point, int armed) const;
    std::string sessionCommitStyle() const;
    bool liftCommits() const;
    bool armDrains() const;
    GrammarEngine::FireTargetLane currentFireLane() const;
    // The commit lane is the context or window lane, or a compass drill into one of them.
    bool fireLaneAimsAtApp() const;
    std::optional<std::string> contextFireTarget() const;
    void handlePanelClick(platform::Point screenPoint);
    // The releases of the presses a click holds back (+Tear): each is true when it took the
    // release; a release without travel replays the click.
    bool endCardPress(platform::Point at);
    bool endDialPress(platform::Point at);
    bool endFolderPress(platform::Point at);
    // The drags of those presses (+Tear): below the tear threshold the pill (or card) follows the
    // hand; at or past it the pill tears off into a strip, or a dial into its panel, and the ring
    // closes.
    void cardTearDrag(platform::Point point);
    void dialTearDrag(platform::Point point);
    void tearDrag(platform::Point point);
    // The pull-out of a released press springs back into its seat.
    void springPullHome();
    void sliceClicked(int index, bool viaClick);
    // The click, for a pill whose confirmation is already given when `confirmed`.
    void clickPill(int index, bool viaClick, bool confirmed);
    platform::Point tearGrabPoint(int index, platform::Point at) const;
    ArmFill armFillCharge(double r) const;
    void showPicker();
    void switchToLane(GrammarEngine::PickerLane lane, std::optional<SwapLean> swapLean);
    static std::vector<Layer> makeSwitcherLayers(const RadialConfig& config) {
        return LauncherPills::switcherLayers(config);
    }
    // "dev.armCharge" as the held pill's charge reads it; the developer card clears it at a flip.
    static DefaultsCache<bool>& armChargeStore();
    static void applyLauncherIdentity(SliceConfig& pill, std::optional<int> fixedSlot,
                                      bool fixedEightSlots, bool isFace) {
        LauncherPills::applyLauncherIdentity(pill, fixedSlot, fixedEightSlots, isFace);
    }
    // The icon and label that stand for a lane on the compass.
    static std::pair<std::string, std::string> compassPillIdentity(
        const std::string& lane, const RadialConfig& config,
        const std::optional<std::string>& defaultIcon,
        const std::optional<std::string>& defaultLabel);
    static std::optional<CompassFixture> compassFixture(std::optional<int> slot,
                                                        const RadialConfig& config);
    void handlePressure(int stage, double force);
    std::optional<PressTarget> resolvedHardPressTarget() const;
    // The fingers left the trackpad: commits an armed tether, or does what the lift was pending.
    void padLifted();
    // Logs each change of the pending lift.
    void setLiftPending(std::optional<LiftPending> next);
    const std::optional<LiftPending>& liftPending() const { return compassLean_.liftPending; }
    void finishLeanThenSwitch(const CompassSeat& seat, int index);
    void refuseFadedPortal(GrammarEngine::PickerLane lane, int index);
    void stepCompassFinish(double now) override;
    void stepCompassRefusal(double now) override;
    void navigateNext(KestramondModel& model);
    void navigatePrev(KestramondModel& model);
    void applyFolderLean(KestramondModel& model, const HubLean::Target& target);
    void emitOpenCue(const RadialConfig& config);
    // Every key the trigger engine hands to the open ring: direction, layer, compass or arrange
    // steps, or back to the app when no ring shows yet.
    void ringKeyFromTap(const DirectionKeys::KeyEvent& event);
    void layerKeyFromTap(const DirectionKeys::KeyEvent& event);
    void cancelDirectionKeys();
    void forgetDirectionKeys();
    // A close key unwinds the innermost thing under way; the ring closes when nothing is left.
    void handleEscape();
    // The root pill, or the open folder's petal, in direction slot `slot` (0 up, clockwise).
    std::optional<int> pillIndex(int atDirectionSlot) const;
    // The compass direction of one key in degrees (y down), from the direction keys or the
    // navigation scheme's four keys.
    std::optional<double> compassDirDegrees(std::uint16_t keyCode) const;
    // One crossing test of a ring: `prev` is the pointer's previous offset from the ring's centre
    // (replaced unless the pass gives up), `at` the offset now; true when it committed.
    bool crossingPass(std::optional<platform::Point>& prev, platform::Point at, double arcR,
                      bool firstLook, std::optional<platform::Point> handDir, bool graced,
                      std::string_view tag, const std::function<std::optional<int>()>& hit,
                      const std::function<void(int)>& commit);
    // Whether the hand moves outward along `frameAngle` (radians, y down); true without a
    // direction.
    bool handGoesOut(double frameAngle) const;
    // A crossing of a window pill shows its card instead of firing; true when it holds.
    bool hoverCardHoldsCrossing(bool isPetal, int index);
    // The compass layer (+Compass), built afresh: fresh pill ids, `picker`'s lanes and disabled
    // positions replaced with it.
    Layer makePickerLayer(const RadialConfig& config, const std::string& frontBid);
    // Made at random once per run: the compass layer's id and the hub-alone ring's.
    static const platform::Uuid& compassLayerID();
    static const platform::Uuid& hubAloneLayerID();
    // Latches a root pill for a later release or click.
    void armTether(int index);
    // A flick or stroke aimed at root pill `index`: refused, a drill, a confirm push, or a commit.
    void maybeFlickDrill(int index);
    // The stroke has run far enough from the hub and straight enough at the pill.
    bool strokeReadiness(int index);
    // `via` names the way in, for the log.
    void drillFolder(const SliceConfig& pill, const std::string& via);
    void flickLeafCommit(int index, bool viaCrossing);
    // Whether the fired pill lies the way the opening flick went (a log line only).
    void logFlickAgreement(int index, const std::string& label);
    void quickSwipeKeyUp();
    // The compass's lean steps and the leaned lane's title (+CompassHeading).
    void advanceCompass(const CompassSwapEvent& event);

    // A lane switch keeps the gesture but stops watching its key.
    void stopFlickKeyWatch();
    // The opening gesture's state for a fresh session.
    void openGesture(bool byFlick, bool keyStillDown, platform::Point vector);
    // A fresh session: no re-arm held back, no transit, no hub re-entry awaited.
    void resetHoverForShow();
    void resetCompassFollow();
    void forgetTearFold();
    void setCursorWasOnHub(bool on);
    // The next crossing test of either ring starts afresh.
    void forgetCrossings();
    // The session's hover cost starts from nothing.
    void resetHoverCost();
    // The close forgets a held dial or folder press and a refused tear.
    void forgetPresses();
    void forgetCompassFinish();
    void forgetEarlyArrow();

    // What the other objects set.
    void setAwaitingHubReentry(bool awaitingHubReentry) {
        awaitingHubReentry_ = awaitingHubReentry;
    }
    // The pill must be left and touched again before it can fire.
    void setAwaitingFreshContactID(std::optional<platform::Uuid> id) {
        awaitingFreshContactID_ = std::move(id);
    }
    void setCrossingPrev(std::optional<platform::Point> crossingPrev) override {
        crossingPrev_ = std::move(crossingPrev);
    }
    void setSatCrossingPrev(std::optional<platform::Point> satCrossingPrev) override {
        satCrossingPrev_ = std::move(satCrossingPrev);
    }
    void setSatTransitPetal(std::optional<int> satTransitPetal) {
        satTransitPetal_ = std::move(satTransitPetal);
    }
    void setSlowTransitPill(std::optional<int> slowTransitPill) {
        slowTransitPill_ = std::move(slowTransitPill);
    }
    void setSuppressReArmIndex(std::optional<int> suppressReArmIndex) {
        suppressReArmIndex_ = std::move(suppressReArmIndex);
    }
    void setTearRefusedFolder(std::optional<platform::Uuid> tearRefusedFolder) {
        tearRefusedFolder_ = std::move(tearRefusedFolder);
    }
    // Two compass seats trade places: a disabled one moves with its pill; true when one moved.
    bool tradeDisabledSeats(int from, int to);
    void stopTearSpring();
    void noteFlickDrill(double at);
    // No drill into that folder until the hand steps off it or comes home.
    void setSuppressReDrillID(std::optional<platform::Uuid> id);
    void setDrilledLane(std::optional<GrammarEngine::PickerLane> lane);
    void setHoverRung(int index) override;
    void forgetHoverRung() { picker_.hoverRung.reset(); }
    // The hub lean waiting for the next frame, handed over once.
    std::optional<PendingCursorLean> takePendingCursorLean() override;
    // What the other objects and tests read.
    const std::optional<platform::Uuid>& earlyArrowHold() const override {
        return earlyArrowHold_;
    }
    bool earlyArrowPending() const override { return earlyArrowPending_; }
    bool earlyArrowUnseen() const override { return earlyArrowUnseen_; }
    const std::optional<int>& satTransitPetal() const { return satTransitPetal_; }
    const std::optional<int>& stickyFlickSelection() const override {
        return stickyFlickSelection_;
    }
    const std::optional<FolderPress>& folderPress() const { return folderPress_; }
    const std::optional<FolderPress>& dialPress() const { return dialPress_; }
    bool cursorWasOnHub() const { return cursorWasOnHub_; }
    const std::optional<PendingCursorLean>& pendingCursorLean() const override {
        return pendingCursorLean_;
    }
    const std::optional<int>& suppressReArmIndex() const { return suppressReArmIndex_; }
    const std::optional<int>& slowTransitPill() const { return slowTransitPill_; }
    bool awaitingHubReentry() const { return awaitingHubReentry_; }
    const std::optional<platform::Uuid>& awaitingFreshContactID() const {
        return awaitingFreshContactID_;
    }
    double compassHubFollowLastAt() const { return compassHubFollowLastAt_; }
    const CompassSwap::AimFilter& compassAimFilter() const { return compassAimFilter_; }
    const std::optional<platform::Point>& crossingPrev() const { return crossingPrev_; }
    const std::optional<platform::Point>& satCrossingPrev() const { return satCrossingPrev_; }
    const std::optional<platform::Point>& tearFold() const override { return tearFold_; }
    const std::optional<platform::Point>& tearFoldHand() const { return tearFoldHand_; }
    const std::optional<platform::Uuid>& tearRefusedFolder() const { return tearRefusedFolder_; }
    const PickerState& picker() const override { return picker_; }
    double pendingSampleTime() const override { return pendingSampleTime_; }
    const std::string& probeHoverSource() const override { return probeHoverSource_; }
    int hoverCalls() const { return hoverCalls_; }
    int hoverOverBudget() const { return hoverOverBudget_; }
    double hoverTotalMs() const { return hoverTotalMs_; }
    double hoverWorstMs() const { return hoverWorstMs_; }
    const HoverEntryState& hoverEntry() const { return hoverEntry_; }
    bool directionKeyFiring() const { return directionKeyFiring_; }
    const TetherState& tether() const { return tether_; }
    TetherWindowController& tetherWindow() { return tetherWindow_; }
    const TearPressState& tearPress() const { return tearPress_; }
    int lastPressureStage() const { return lastPressureStage_; }
    const CompassLeanState<CompassSeat>& compassLean() const { return compassLean_; }
    bool compassFinishPending() const override { return compassLean_.compassFinish.has_value(); }
    bool compassRefusalPending() const override {
        return compassLean_.compassRefusal.has_value();
    }
    const DirectionKeyState& dirKeys() const { return dirKeys_; }
    const HoverState& hover() const { return hover_; }
    const GestureState& gesture() const { return gesture_; }

    // Tests set the state directly.
    DirectionKeyState& dirKeysForTesting() { return dirKeys_; }
    double& hoverWorstMsForTesting() { return hoverWorstMs_; }
    double& hoverTotalMsForTesting() { return hoverTotalMs_; }
    // The session's hover cost: passes over budget, their total and worst time.
    int& hoverOverBudgetForTesting() { return hoverOverBudget_; }
    int& hoverCallsForTesting() { return hoverCalls_; }
    std::optional<int>& satTransitPetalForTesting() { return satTransitPetal_; }
    std::optional<int>& stickyFlickSelectionForTesting() { return stickyFlickSelection_; }
    std::optional<FolderPress>& folderPressForTesting() { return folderPress_; }
    std::optional<FolderPress>& dialPressForTesting() { return dialPress_; }
    std::optional<PendingCursorLean>& pendingCursorLeanForTesting() { return pendingCursorLean_; }
    std::optional<int>& suppressReArmIndexForTesting() { return suppressReArmIndex_; }
    bool& awaitingHubReentryForTesting() { return awaitingHubReentry_; }
    std::optional<platform::Uuid>& awaitingFreshContactIDForTesting() {
        return awaitingFreshContactID_;
    }
    std::optional<platform::Point>& tearFoldForTesting() { return tearFold_; }
    std::optional<platform::Point>& tearFoldHandForTesting() { return tearFoldHand_; }
    std::optional<platform::Uuid>& tearRefusedFolderForTesting() { return tearRefusedFolder_; }
    PickerState& pickerForTesting() { return picker_; }
    double& pendingSampleTimeForTesting() { return pendingSampleTime_; }
    std::string& probeHoverSourceForTesting() { return probeHoverSource_; }
    HoverEntryState& hoverEntryForTesting() { return hoverEntry_; }
    bool& directionKeyFiringForTesting() { return directionKeyFiring_; }
    TetherState& tetherForTesting() { return tether_; }
    TearPressState& tearPressForTesting() { return tearPress_; }
    CompassLeanState<CompassSeat>& compassLeanForTesting() { return compassLean_; }
    HoverState& hoverForTesting() { return hover_; }
    GestureState& gestureForTesting() { return gesture_; }

private:
    // Handles the press at `at` again as a plain click, beginning no new press.
    void replayClick(platform::Point at);
    // A directory petal pulled past the threshold tears off; a petal shows no pull-out.
    void tearPetal(const FolderPress& press, platform::Point point);
    // After a root tear (and the close of its satellite, when it was open) the ring goes.
    void tearHandOff(int index, platform::Point tearPoint, bool afterClose);
    // The strip rides the hand on its own; a visible ring closes without its close cue.
    void tearLeavesRing(const std::string& reason);
    // "context", "window", "switcher", or "main" for every other lane (the compass included).
    std::string tearLaneWord() const;
    void cutTether(const std::string& reason);
    std::optional<CardTearSource> hoverCardTearSource() const;
    // A click of this kind ("hub", "empty", "dead-zone", "fall-through") under 0.25 s after the
    // show belongs to the opening gesture.
    bool clickIsTheOpenings(const std::string& kind) const;
    void startWindowWatch();
    void refreshPickerPills();
    // The tap's pointer moves, forwarded to the floating folder strips.
    static void stripPointerMoved(platform::Point screenPoint);
    void tiltTowardSelection(KestramondModel& model);
    void tiltTowardSatelliteSelection(KestramondModel& model);
    void directionKeyDown(std::uint16_t keyCode);
    void directionKeyUp(std::uint16_t keyCode);
    void previewDirectionKey();
    void fireDirectionKey(const std::string& why);
    bool directionPointsAtStrand(int slot) const;
    std::optional<int> heldDirectionSlot() const;
    void holdMenuForEarlyArrow();
    void resolveEarlyArrow(std::optional<int> aim);
    void endEarlyArrowHold(const platform::Uuid& token);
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
    void commitByCrossing(int index);
    void satelliteCrossingCommit(int index);
    void crossProbe(std::string_view event, std::string_view tag, double r2, double arcR);
    // The compass's nudge, and its lean, refusal and touch; true when the move ends there.
    bool compassNudgeStep(platform::Point screenPoint);
    bool compassLeanStep(platform::Point screenPoint);
    void inlineConfirmHand(platform::Point screenPoint);
    // The pill to hover instead of `index` while a hover card shows, or none.
    std::optional<int> cardHeldHover(ArrangeSurface surface, std::optional<int> index);
    bool hubTouched(double hubD2, double hubHitR2) const;
    void noteHubClose(double hubRadius);
    // Fires, arms a tether, or leaves the pill to the line, by the grammar's verdict.
    void commitLeafByGesture(ArrangeSurface ring, int index, bool viaCrossing, bool insideArc,
                             bool strokeReady);
    // The opening flick's key came up: the ring closes unless something fired or holds it.
    void flickKeyReleased();
    std::optional<std::string> compassTitle(int index) const;
    void restartEarlyArrowClock();
    void navigateStep(KestramondModel& model, int sign);
    void revealFreshBloom();

    std::optional<platform::Uuid> earlyArrowHold_;
    bool earlyArrowPending_ = false;
    bool earlyArrowUnseen_ = false;
    std::optional<int> satTransitPetal_;
    std::optional<int> stickyFlickSelection_;
    std::optional<FolderPress> folderPress_;
    std::optional<FolderPress> dialPress_;
    bool cursorWasOnHub_ = true;
    std::optional<PendingCursorLean> pendingCursorLean_;
    std::optional<int> suppressReArmIndex_;
    std::optional<int> slowTransitPill_;
    bool awaitingHubReentry_ = false;
    std::optional<platform::Uuid> awaitingFreshContactID_;
    double compassHubFollowLastAt_ = 0;
    CompassSwap::AimFilter compassAimFilter_;
    std::optional<platform::Point> crossingPrev_;
    std::optional<platform::Point> satCrossingPrev_;
    std::optional<platform::Point> tearFold_;
    std::optional<platform::Point> tearFoldHand_;
    std::optional<platform::Uuid> tearRefusedFolder_;
    ArmChargeState armCharge_;
    PickerState picker_;
    double pendingSampleTime_ = 0;
    std::string probeHoverSource_;
    int hoverCalls_ = 0;
    // The session's hover cost: passes over budget, their total and worst time.
    int hoverOverBudget_ = 0;
    double hoverTotalMs_ = 0;
    double hoverWorstMs_ = 0;
    HoverEntryState hoverEntry_;
    // A direction key is firing the pill under way.
    bool directionKeyFiring_ = false;
    TetherState tether_;
    TetherWindowController tetherWindow_;
    TearPressState tearPress_;
    // The stage of the previous pressure event; never reset by a close.
    int lastPressureStage_ = 0;
    CompassLeanState<CompassSeat> compassLean_;
    DirectionKeyState dirKeys_;
    HoverState hover_;
    // The last confirm-hand trace and the last mouse trace (uptime).
    double confirmHandLogAt_ = -1e9;
    double mouseTraceAt_ = -1e9;
    GestureState gesture_;
    CompassHeadingState compassHeading_;
};

}  // namespace kestramond
