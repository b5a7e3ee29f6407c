// The hover body: one pointer move over the open ring, decided in a fixed order (a ringing
// alarm, live editing, the inline-confirm hand, arrange mode, the compass, the root crossing,
// the hub, root pills, petals). Here: that order, the geometry every branch shares, the hub and
// its leans, and the edit branch; the large branches live beside it.

#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/HoverState.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Kestramond/view/BloomGeom.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/clocks/PaceClock.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/windows/CustomCursor.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/layout/HubLean.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

constexpr double kHoverBodySettleSpeed = 250;
// Limits the trace to about twelve lines a second, however often the pointer moves.
constexpr double kHoverBodyTraceEvery = 0.08;

// Compares before it writes, so a move that changes nothing does not assign the observed field.
// Hover runs on every pointer move, which makes this worth keeping for new fields too.
template <class T>
void hoverBodyWrite(platform::ui::Observed<T>& field, const T& value) {
    if (!(field.peek() == value)) field = value;
}

}  // namespace

// Each step may end the move, so a step's place decides what it can block. Anything that must
// happen on every move belongs above the first return, and anything that uses the shared geometry
// belongs below step 14.
void RingHand::handlePanelHoverBody(platform::Point p) {
    const RadialConfig& config = ConfigManager::shared().config();
    // 1. Crossings count only once the hand has slowed after a lane switch.
    if (!picker_.postSwitchHandSettled && !ringPointer().isRecenterGliding() &&
        ringPointer().currentCursorSpeed() < kHoverBodySettleSpeed) {
        // Nothing here sets it back, so after one slow enough move crossings stay live. A
        // recentring glide does not count, as its speed is not the hand's own.
        picker_.postSwitchHandSettled = true;
        DebugLog::write("[FLICK-FIRE] hand settled — crossings live");
    }
    // 2.
    if (CustomCursor::styleEnabled()) ringPointer().placeDot(p);
    // Placed before the first return, so the trail keeps following the pointer during an alarm or
    // an edit.
    ringPointer().feedMouseTrail(p);
    // 3. A ringing alarm owns the ring.
    if (model() && model()->pomodoro.peek().run == Pomodoro::Run::ringing &&
        model()->alarmMayTakeRing.peek() && config.pomodoroMode == PomodoroMode::manual) {
        if (model()->hoveredSlice.peek() || model()->satelliteHovered.peek()) {
            setHovered(ArrangeSurface::root, std::nullopt, false);
            setHovered(ArrangeSurface::satellite, std::nullopt, false);
        }
        return;
    }
    // 4, 5. The inline-confirm hand runs before the sample is recorded.
    if (editModePort().liveEditMode()) return;
    // Returning here keeps these moves out of the cursor samples, so they cannot later be read as
    // part of a stroke.
    if (model() && model()->confirmFlankPillID.peek()) {
        inlineConfirmHand(p);
        return;
    }
    // 6.
    ringPointer().recordCursorSample(p);
    // The sample is stored even when the ring is not visible; only the selection work stops here.
    if (!session().isVisible()) return;
    // 7.
    if (model() && (model()->editBadgePill.peek() || model()->editBadgeHub.peek() ||
                    model()->editArrangeMode.peek())) {
        hoverEditBranch(p);
        return;
    }
    // 8. The mouse trace, shared by every controller.
    const double now = platform::Clock::shared().uptime();
    if (now - mouseTraceAt_ > kHoverBodyTraceEvery) {
        mouseTraceAt_ = now;
        DebugLog::write([&] {
            int fingers = 0;
            {
                // The lock covers just the finger count and is released before the text is put
                // together.
                std::lock_guard guard(TouchMonitor::lock);
                fingers = TouchMonitor::fingersDown.load();
            }
            return logText(
                "[MTRACK] hover=(%.0f,%.0f) fingers=%d picker=%d warpGlide=(%.0f,%.0f) "
                "warpOther=(%.0f,%.0f)",
                p.x, p.y, fingers, session().pickerOnlyMode() ? 1 : 0,
                ringPointer().warpGlideAccum().x, ringPointer().warpGlideAccum().y,
                ringPointer().warpOtherAccum().x, ringPointer().warpOtherAccum().y);
        });
        // Cleared with every trace, so each line reports only the warps since the one before.
        ringPointer().setWarpGlideAccum({});
        ringPointer().setWarpOtherAccum({});
    }
    // 9 to 12.
    if (compassNudgeStep(p)) return;
    // From here on the model and the panel are used without further checks, in the branch methods
    // as well.
    if (!panel() || !model()) {
        DebugLog::write("[HOVER] handlePanelHover — panel/model nil");
        return;
    }
    if (compassLeanStep(p)) return;
    // An open bloom turns root crossings off, so a hand on its way to a petal does not trigger a
    // root pill.
    if (!model()->satelliteParent.peek() && rootCrossingStep(p)) return;
    // 13. Outside the panel only the wedge style keeps selecting.
    const platform::Rect frame = panel()->frame();
    // In the wedge style a pointer outside the panel goes on to the geometry below. In other
    // styles the hover, back and hub states are cleared, so none of them stays lit after the hand
    // has gone.
    if (!frame.contains(p) && config.selectionStyle != SelectionStyle::wedge) {
        if (const std::optional<int> was = model()->hoveredSlice.peek()) {
            DebugLog::write([&] {
                return "[HOVER] outside panel — clearing hovered (was " + std::to_string(*was) +
                       ")";
            });
            setHovered(ArrangeSurface::root, std::nullopt, false);
        }
        hoverBodyWrite(model()->isBackState, false);
        hoverBodyWrite(model()->cursorOverHub, false);
        return;
    }
    // 14. The geometry every branch shares.
    const AppearanceConfig& look = config.appearance;
    HoverMove move;
    move.screen = p;
    move.pillSize = look.pillSize;
    move.count = static_cast<int>(model()->slices.peek().size());
    move.orbit = KestramondContent::dynamicOrbit(look.orbitRadius * model()->orbitScale.peek(),
                                                 look.pillSize, move.count);
    // The ring's own square: with a pill size of 50 and an orbit of 100 the side is 50 + 200 + 40
    // = 290 and its centre lies at 145.
    move.frameSide = look.pillSize + 2 * move.orbit + 40;
    move.frameCenter = move.frameSide / 2;
    const double width = frame.width();
    const double inset = (width - move.frameSide) / 2;
    // Moves the point into that square and flips y. In a panel 400 wide the inset is 55, so the
    // panel's middle becomes 200 - 55 = 145 across and 400 - 200 - 55 = 145 down, exactly the
    // centre. The width also stands for the height, so the panel has to be square.
    move.local = {(p.x - frame.minX()) - inset, width - (p.y - frame.minY()) - inset};
    move.dx = move.local.x - move.frameCenter;
    move.dy = move.local.y - move.frameCenter;
    // Kept squared and compared with squared radii. A hub size of 40 gives hubR 24, so the hub
    // reaches to a d2 of 576.
    move.d2 = move.dx * move.dx + move.dy * move.dy;
    move.hubR = look.hubSize / 2 + 4;
    move.pillHitR = look.pillSize / 2 + 6;
    const double hubR2 = move.hubR * move.hubR;
    // 15.
    if (model()->isCancelState.peek() && !hubTouched(move.d2, hubR2))
        model()->isCancelState = false;
    // 16, 17.
    move.beyondArmReach =
        armDrains() && config.armReach > 0 && config.armReach * config.armReach < move.d2;
    // Runs before the cut below, so the leans are worked out from the tether as it stood when this
    // move began.
    hoverLeans(move);
    // 18. A tether whose hand comes home is cut before anything else on the hub.
    if (stickyFlickSelection_ && move.d2 <= hubR2) {
        // Read before the cut, because the answer is needed both for its reason and for the bloom
        // cleanup after it.
        const bool satellite = model()->stickyIsSatellite.peek();
        cutTether(satellite ? "hub touch (satellite)" : "hub touch");
        if (satellite) {
            suppressReArmIndex_.reset();
            ringFolders().closeSatelliteHoverCleanup();
        }
    }
    // 19. The hub shows the pointer over it only once the hand has left it.
    if (move.d2 > hubR2) {
        // A ring that opens under the pointer must not offer its hub action at once, so arming
        // waits for the first move outside hubR, unless the model suppresses it.
        if (!hubXArmed() && !model()->hubXArmingSuppressed) {
            setHubXArmed(true);
            DebugLog::write([&] { return logText("[HUBX] ARMED at (%.0f,%.0f)", p.x, p.y); });
        }
        hoverBodyWrite(model()->cursorOverHub, false);
    } else {
        hoverBodyWrite(model()->cursorOverHub, hubXArmed());
    }
    // 20.
    if (stickyFlickSelection_) {
        // Only a tether that survived the cut above gets here, so the line's end and the drain
        // follow a hand that is away from the hub.
        hoverBodyWrite(model()->stickyCursorScreen, std::optional<platform::Point>(p));
        updateArmDrain(p);
    }
    // 21.
    if (hubTouched(move.d2, hubR2)) {
        hoverHubPath(move);
        return;
    }
    // Lets hoverHubPath play its cue again the next time the hand comes in.
    cursorWasOnHub_ = false;
    // While the gate is armed neither pills nor petals react. Only the hub branch above can
    // release it, which is why this check comes after it.
    if (awaitingHubReentry_) {
        if (model()->hoveredSlice.peek()) setHovered(ArrangeSurface::root, std::nullopt, false);
        hoverBodyWrite(model()->isBackState, false);
        return;
    }
    // Petals need a fan that is open and a parent that still lies on the ring. If the rows have
    // shrunk below the parent's index, the move is treated as one over the root pills.
    const std::optional<int> parent = model()->satelliteParent.peek();
    if (parent && model()->fanOpen.peek() && *parent < move.count)
        hoverPetals(move);
    else
        hoverRootPills(move);
}

// Three cases: an open folder fixes the hub toward its seat and tilts after the hand itself, a
// tether can pull the hub toward its origin, and otherwise the hub leans after the pointer.
void RingHand::hoverLeans(const HoverMove& move) {
    KestramondModel& m = *model();
    const std::optional<int> parent = m.satelliteParent.peek();
    const double hubR = move.hubR;
    if (m.bloomIsFolder() && parent && *parent < move.count && !stickyFlickSelection_) {
        // The open folder holds the hub toward its seat; the folder itself tilts after the hand.
        const double seatDeg = GrammarEngine::pillAngleDeg(*parent, move.count, m.pairLayout.peek(),
                                                           RingMetrics::fixedSlotTable);
        applyHubLean(m, HubLean::Target::seat(seatDeg * M_PI / 180), false, "folder-frozen");
        // Without a place on screen for the folder its tilt is left as it was, though the hub has
        // already been turned toward the seat.
        const std::optional<platform::Point> q = ringGeometry().pillScreenPoint(*parent);
        if (!q) return;
        const platform::Point v{move.screen.x - q->x, move.screen.y - q->y};
        const platform::Rect frame = panel()->frame();
        const platform::Point out{q->x - frame.midX(), q->y - frame.midY()};
        // The sum is a dot product and is zero or more once the hand is level with the folder or
        // beyond it. With the folder at (100, 0) from the centre, a hand at (90, 20) gives -1000
        // and the tilt keeps waiting, while (105, 20) gives 500 and releases it.
        if (ringCues().cueState().folderTiltAwaitsHand && v.x * out.x + v.y * out.y >= 0) {
            ringCues().setFolderTiltAwaitsHand(false);
            DebugLog::write("[TILT] folder lean released — hand crossed the folder's centre-line");
        }
        // The y is negated to match the flipped local coordinates in which the hub's own lean is
        // measured.
        applyFolderLean(m, HubLean::Target::cursor(v.x, -v.y, std::hypot(v.x, v.y), hubR));
        return;
    }
    // Levels a folder tilt left from an earlier move, since this path is taken when no folder is
    // being followed.
    if (m.folderTiltX() != 0 || m.folderTiltY() != 0) {
        m.setFolderTiltX(0);
        m.setFolderTiltY(0);
    }
    HubLean::Target target = HubLean::Target::cursor(move.dx, move.dy, std::sqrt(move.d2), hubR);
    const std::optional<platform::Point> pulled = m.stickyPillScreen.peek();
    // Replaces the pointer target only when the setting is on and both the origin and the pill's
    // screen place are known. The distance used is from the hand to the pill, not to the hub.
    if (ConfigManager::shared().config().hubTiltPull && tether_.originIndex && pulled) {
        const double seatDeg = GrammarEngine::pillAngleDeg(
            *tether_.originIndex, move.count, m.pairLayout.peek(), RingMetrics::fixedSlotTable);
        target = HubLean::Target::tether(
            seatDeg * M_PI / 180, std::hypot(move.screen.x - pulled->x, move.screen.y - pulled->y));
    }
    // At calm pace the frame clock applies the lean.
    if (PaceClock::shared().pace() == FramePace::Pace::calm)
        pendingCursorLean_ = PendingCursorLean{target, move.beyondArmReach};
    else
        applyHubLean(m, target, move.beyondArmReach, "cursor");
}

// Coming home is the reset point of the hover: suppressions, gates and leftovers of the last trip
// are lifted here, so the next trip outward starts clean.
void RingHand::hoverHubPath(const HoverMove& move) {
    KestramondModel& m = *model();
    const RadialConfig& config = ConfigManager::shared().config();
    if (stickyFlickSelection_) cutTether("returned to hub");
    suppressReArmIndex_.reset();
    slowTransitPill_.reset();
    if (m.folderShrinkIndex.peek()) ringFiring().clearFolderShrink();
    hoverBodyWrite(m.hoveredPillContact, std::optional<int>());
    if (hover_.suppressReDrillID) {
        hover_.suppressReDrillID.reset();
        DebugLog::write("[SATELLITE] re-drill suppression lifted — hand home");
    }
    // Releases the gate that makes both maybeFlickDrill and the hover body refuse pills.
    if (awaitingHubReentry_) {
        awaitingHubReentry_ = false;
        DebugLog::write("[SUBMENU] hub re-entry gate released");
    }
    if (m.gooMuted.peek()) {
        m.gooMuted = false;
        DebugLog::write("[COMPASS] goo unmuted — hand back at the hub");
    }
    if (m.hoveredSlice.peek()) setHovered(ArrangeSurface::root, std::nullopt, false);
    // Back inside a drilled folder, cancel at the top level; either only once the hand has left.
    const bool armed = m.hubXArmed();
    // Back and cancel are never both set, since one needs a drilled folder and the other its
    // absence. With the hub not yet armed both are false, even though the pointer is on it.
    const bool drilled = m.submenuParent.peek().has_value();
    const bool back = drilled && armed;
    const bool cancel = !drilled && armed;
    // The flag limits the cue to one per visit, however many moves the hand makes on the hub.
    if (!cursorWasOnHub_) {
        cursorWasOnHub_ = true;
        ringCues().hoverCue("hub", "hover", true);
    }
    hoverBodyWrite(m.isBackState, back);
    hoverBodyWrite(m.isCancelState, cancel);
    // A confirmation hold is given up once the hand is home, as it is no longer on the pill being
    // confirmed.
    if (m.confirmingSlice.peek()) ringFiring().cancelConfirmHold();
    // A centred bloom pulled back through the hub closes itself.
    const std::optional<int> parent = m.satelliteParent.peek();
    // Only an open fan with a parent still on the ring is measured, because the geometry is built
    // from the parent's index and the current count.
    if (config.submenuStyle == "centered" && parent && m.fanOpen.peek() && *parent < move.count) {
        const BloomGeom g = ringFolders().centredBloomGeom(*parent, move.count, move.orbit,
                                                           move.frameCenter, move.pillSize);
        ringFolders().centredRetractCloses(move.local, g, move.frameCenter, move.orbit);
    }
}

void RingHand::hoverEditBranch(platform::Point p) {
    // An edit badge outside arrange mode: the pointer only feeds the samples.
    if (!model() || !model()->editArrangeMode.peek()) return;
    KestramondModel& m = *model();
    std::optional<ArrangeDeleteHover> key;
    // During any drag the key stays empty, so a delete highlight from before the drag is cleared
    // and none appears under the dragged pill.
    if (!m.editDragSatIndex.peek() && !m.editDragSatAltID.peek() && !m.editDragIndex.peek() &&
        !m.editDragAltIndex.peek())
        key = arrangeModePort().arrangeMinusHoverKey(p);
    // The frame mark and the write happen only when the highlight changes, not on every move.
    if (!(key == m.arrangeDeleteHover.peek())) {
        FrameMeter::shared().mark("minus");
        m.arrangeDeleteHover = key;
    }
    // Cleared on every move in arrange mode, whatever the pointer is over, while the undo button's
    // hover is tested afresh each time.
    hoverBodyWrite(m.satPlusHover, std::optional<int>());
    hoverBodyWrite(m.arrangeBarHover, arrangeModePort().arrangeUndoButtonHit(p));
}

}  // namespace kestramond
