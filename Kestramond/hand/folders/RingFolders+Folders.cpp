// Folders on the open ring: which form a folder opens in (a bloom, a drilled ring, a strip),
// going back one level, the faces petals show while the alternates are up, the root ring's hit
// test, and whether the hand still carries a drill's momentum.

#include <algorithm>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/hand/PickerLaneName.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/input/Separation.h"
#include "KestramondCore/layout/FolderClose.h"
#include "Platform/runtime/Clock.h"
#include "Platform/ui/ControlTypes.h"

namespace kestramond {

namespace {

// Opening a folder is a chain of early exits in enterSubmenu: a refused tear, a strip, a compass
// lane switch and a bloom each return on their own. What falls through is pushed onto submenuPath_
// as a drilled ring, and popSubmenu takes that entry off again. Both ends of a drill bump the
// model's emergePulse and finish by refreshing the model for the new level. Whether submenuPath_
// is empty also decides if a folder may bloom and when the drilled compass lane is forgotten. The
// hit test and the momentum check read this state without changing it.
constexpr double kFoldersNavGap = 0.12;
constexpr double kFoldersWedgeForgiveness = 4;

// Gives the position of the first row with this id in the list passed in, or nothing when the id
// is absent. The number is a seat only for that same list, so it must not be carried over to a
// list built differently.
std::optional<int> foldersIndexOf(const std::vector<SliceConfig>& rows, const platform::Uuid& id) {
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&id](const SliceConfig& r) { return r.id == id; });
    if (found == rows.end()) return std::nullopt;
    return static_cast<int>(found - rows.begin());
}

}  // namespace

// Shares one time stamp with the other navigation cues, so a close that follows another cue too
// soon stays silent. A silent call leaves the stamp alone: with the stamp at 10.00, a close at
// 10.08 is skipped and one at 10.13 is felt, because the gap still counts from 10.00.
void RingFolders::folderCloseHaptic() {
    const double now = platform::Clock::shared().uptime();
    if (now - ringCues().lastNavFeedbackAt() < kFoldersNavGap) return;
    // The stamp is renewed even when the feel is switched off.
    ringCues().setLastNavFeedbackAt(now);
    Haptics::feel(HapticFeel::folderClose);
}

// The order of the numbered steps matters, since each return leaves the later state untouched.
// viaGesture affects two things: whether opening an already open bloom closes it, and how the
// pointer is moved afterwards.
void RingFolders::enterSubmenu(const SliceConfig& parent, bool viaGesture) {
    const RadialConfig& config = ConfigManager::shared().config();
    // 1. A folder whose tear was refused opens again only once the hand is back on it.
    if (ringHand().tearRefusedFolder() && *ringHand().tearRefusedFolder() == parent.id) {
        // Only the refused folder is held back. Opening a different one neither meets this test
        // nor clears the refusal.
        if (!ringHand().handInsidePill(parent.id)) {
            DebugLog::write("[TEAR] '" + parent.label +
                            "' open ignored — its tear was refused and the hand is not back on "
                            "the pill");
            return;
        }
        // The refusal is lifted here, before the later steps decide anything, so it stays lifted
        // even if the folder turns out to have nothing to open.
        ringHand().setTearRefusedFolder(std::nullopt);
        DebugLog::write("[TEAR] '" + parent.label +
                        "' — the hand is back on the pill; it opens again");
    }
    // 2.
    FrameMeter::shared().mark("drill");
    ringHand().setSuppressReArmIndex(std::nullopt);
    // 3, 4.
    const std::optional<std::vector<SliceConfig>> children = drillChildren(parent);
    // No list ends the call, but an empty list counts as a folder and goes on.
    if (!children) return;
    SliceConfig folder = parent;
    // For a parent that is not a stored submenu, the rows just worked out are put into the copy,
    // because the copy is what the strip receives and what submenuPath_ keeps. The caller's parent
    // is not modified.
    if (parent.actionType != std::optional<std::string>("submenu")) folder.children = *children;
    // 5.
    if (parent.actionType == std::optional<std::string>("launch") &&
        std::any_of(children->begin(), children->end(), [](const SliceConfig& c) {
            return c.actionType == std::optional<std::string>("focusWindow");
        }))
        windowFolderOpens(*children);
    // 6. A stored folder that opens as a strip leaves the ring.
    const bool arranging = model() && model()->editArrangeMode.peek();
    // All four conditions must hold. During live editing or arranging, a strip folder stays on the
    // ring and goes on to the bloom or drill choice below.
    if (folder.openAs == FolderOpenStyle::strip &&
        stripSource(folder) == FolderStrip::StripSource::folder && !editModePort().liveEditMode() &&
        !arranging) {
        // The seat is looked up in the rows the model shows now. If the folder is not among them,
        // or its seat has no screen point, the strip opens at the pointer instead.
        std::optional<int> index;
        if (model()) index = foldersIndexOf(model()->slices.peek(), folder.id);
        std::optional<platform::Point> point;
        if (index) point = ringGeometry().pillScreenPoint(*index);
        const platform::Point at = point ? *point : ringPointer().freshCursorNS();
        DebugLog::write("[STRIP] folder " + folder.label + " fired → strip at (" +
                        std::to_string(long(at.x)) + "," + std::to_string(long(at.y)) + ")");
        // The seat is marked before the dismissal below, while the index still belongs to the ring
        // on screen.
        if (index && model()) {
            model()->tornIndex = *index;
            model()->strandCut = *index;
        }
        std::optional<std::string> app;
        if (ringHand().fireLaneAimsAtApp() && !session().contextualBundleId().empty())
            app = session().contextualBundleId();
        // Lanes without a line of their own here, the compass among them, are passed to the strip
        // as "main".
        std::string laneName = "main";
        if (session().lane() == TriggerStep::Lane::context) laneName = "context";
        if (session().lane() == TriggerStep::Lane::window) laneName = "window";
        if (session().lane() == TriggerStep::Lane::switcher) laneName = "switcher";
        RingCues::hapticActionFired();
        // The folder, point, app and lane name are already held in locals, so the strip shown next
        // does not depend on what the dismissal leaves in the session.
        session().dismiss(true, "folder strip");
        FolderStripController::shared().show(folder, at, app, laneName, at, false, false);
        return;
    }
    // 7.
    editModePort().latchAltLayerIfNeeded(folder.id);
    // 8. The compass's switch style: a lane folder switches lanes instead of opening.
    if (session().lane() == TriggerStep::Lane::compass && config.compassPillStyle != "drill") {
        // Only folders registered in pillLanes are lane pills. Any other folder on the compass
        // goes on and opens normally.
        if (const auto found = ringHand().picker().pillLanes.find(folder.id);
            found != ringHand().picker().pillLanes.end()) {
            if (ringFiring().compassMaySwitch()) {
                ringHand().switchToLane(found->second, std::nullopt);
            } else {
                DebugLog::write(std::string("[COMPASS] switch → ") + pickerLaneName(found->second) +
                                " refused (opening beat / glide / satellite up) — no folder view "
                                "in switch style");
            }
            // This return also covers the refused switch, so in switch style a lane pill never
            // falls through to the bloom or drill below.
            return;
        }
    }
    // 9. Opening a folder ends the alternates.
    if ((model() && model()->altLayerActive.peek()) ||
        (session().hotkeyManager() && (session().hotkeyManager()->holdsAlternatesKey.load() ||
                                       session().hotkeyManager()->altLocked()))) {
        // Either the model's flag or the key's held or locked state is enough to get here, so both
        // sides are ended together. Ending just one would leave the petals and the key
        // disagreeing.
        editModePort().setAltLayer(false);
        if (session().hotkeyManager()) session().hotkeyManager()->endAlternates("a folder opened");
    }
    // 10. The form.
    const std::vector<SliceConfig> rows = ringComposition().resolvedSlices(false);
    // The seat is taken from rows resolved after the alternates ended, so it matches the ring as
    // it stands now.
    const std::optional<int> at = foldersIndexOf(rows, folder.id);
    const bool bloomStyle = config.submenuStyle == "satellite" || config.submenuStyle == "centered";
    // A bloom needs the root level, a bloom style, a model and a known seat. A folder set to open
    // as a menu drills instead, except while arranging: then that setting is ignored and it blooms
    // like the rest.
    const bool blooms = submenuPath_.empty() && bloomStyle && model() &&
                        !(folder.openAs == FolderOpenStyle::menu && !arranging) && at;
    const std::optional<platform::Point> hub =
        panel() ? std::optional<platform::Point>(panel()->frame().center()) : std::nullopt;
    if (blooms) {
        // 11.
        const int i = *at;
        // The folder's bloom is already open. A click or key closes it, while a gesture leaves it
        // open, so a hand passing over the pill again does not shut it. Neither case opens it
        // anew.
        if (model()->satelliteParent.peek() == i) {
            if (!viaGesture)
                closeSatellite(BloomClose::Reason::drilling, "enterSubmenu(parent:viaGesture:)");
            return;
        }
        openSatellite(i, *children);
        const platform::Uuid id = folder.id;
        // Handed on as a function so the glide can ask again for the target. It checks the
        // folder's id as well as the seat, and gives nothing once the bloom has closed, the rows
        // have shrunk or another folder holds that seat.
        const std::function<std::optional<platform::Point>()> centre =
            [this, id]() -> std::optional<platform::Point> {
            if (!model()) return std::nullopt;
            const std::optional<int> open = model()->satelliteParent.peek();
            const std::vector<SliceConfig> now = ringComposition().resolvedSlices(false);
            if (!open || *open < 0 || *open >= static_cast<int>(now.size()) ||
                now[static_cast<std::size_t>(*open)].id != id)
                return std::nullopt;
            const std::optional<BloomScreen> bloom =
                satBloomScreen(std::nullopt, std::nullopt, std::nullopt);
            if (!bloom) return std::nullopt;
            return bloom->toScreen(bloom->g.center);
        };
        folderOpenGlide(folder.label, centre(), centre, viaGesture, ringHand().directionKeyFiring(),
                        hub);
        return;
    }
    // 12. A drilled ring.
    const std::optional<platform::Point> folderPoint =
        at ? ringGeometry().pillScreenPoint(*at) : std::nullopt;
    // An open bloom belongs to the ring being left, so it is closed before the path grows.
    closeSatellite(BloomClose::Reason::drilling, "enterSubmenu(parent:viaGesture:)");
    if (session().lane() == TriggerStep::Lane::compass) {
        if (const auto found = ringHand().picker().pillLanes.find(folder.id);
            found != ringHand().picker().pillLanes.end()) {
            // Remembered until popSubmenu is back at the root of the compass.
            ringHand().setDrilledLane(found->second);
            DebugLog::write(std::string("[COMPASS] drill → ") + pickerLaneName(found->second));
        }
    }
    DebugLog::write("[SUBMENU] enterSubmenu label='" + folder.label + "' contextualBundleId='" +
                    session().contextualBundleId() + "'");
    ringCues().speakFolderOpens("enterSubmenu(parent:viaGesture:)");
    ringHand().clearSticky();
    ringFiring().clearFolderShrink();
    if (model()) {
        // These two fields are written only when they differ, but the pulse below must change on
        // every drill, since its new value is what marks another emergence.
        if (!model()->gooBusy.peek()) model()->gooBusy = true;
        if (model()->emergeKind.peek() != KestramondModel::EmergeKind::drill)
            model()->emergeKind = KestramondModel::EmergeKind::drill;
        DebugLog::write("[EMERGE] pulse from enterSubmenu(parent:viaGesture:)");
        model()->emergePulse = model()->emergePulse.peek() + 1;
    }
    // This must come before the pointer code: the glide's target function compares the last path
    // entry with this folder and would find no target without the push.
    submenuPath_.push_back(folder);
    ringHand().setHubXArmed(false);
    // The previous points were recorded against the level being left, so the first move on the new
    // ring must not be compared with them. popSubmenu drops them for the same reason.
    ringHand().setCrossingPrev(std::nullopt);
    ringHand().setSatCrossingPrev(std::nullopt);
    ringComposition().syncHardPressPassthrough();
    // The pointer after the drill: it glides toward the ring, recentres on the hub, or the ring
    // comes to the hand once it settles.
    const platform::Uuid id = folder.id;
    const auto glide = [&] {
        // Unlike the enclosing lambda, this one copies the id instead of referring to locals,
        // because it is passed on to the glide. It stops giving a target when the panel is gone,
        // the folder has been popped or a deeper one has been opened.
        const std::function<std::optional<platform::Point>()> centre =
            [this, id]() -> std::optional<platform::Point> {
            if (!panel() || submenuPath_.empty() || submenuPath_.back().id != id)
                return std::nullopt;
            return panel()->frame().center();
        };
        // The glide starts from the folder's seat on the ring it was opened from, measured before
        // the refresh at the end, or from the pointer if it had no seat.
        folderOpenGlide(folder.label, folderPoint ? folderPoint : ringPointer().freshCursorNS(),
                        centre, viaGesture, ringHand().directionKeyFiring(), std::nullopt);
    };
    const auto recentre = [&] {
        if (!panel()) return;
        const platform::Point pointer = ringPointer().freshCursorNS();
        const platform::Point centre = panel()->frame().center();
        // The move is given as an offset, not a destination. With the pointer at (500, 400) and
        // the centre at (560, 380), it is (60, -20).
        ringPointer().animateCursorRecenter({centre.x - pointer.x, centre.y - pointer.y}, 0.2, 0.45,
                                            std::nullopt, false, std::nullopt, false,
                                            "enterSubmenu(parent:viaGesture:)");
    };
    // The setting makes a difference only for gestures: on, the ring waits for the hand to settle;
    // off, the pointer glides. A direction key glides and a plain click recentres either way.
    if (config.recenterOnDrill) {
        if (viaGesture)
            ringPointer().recenterWhenHandSettles();
        else if (ringHand().directionKeyFiring())
            glide();
        else
            recentre();
    } else if (viaGesture || ringHand().directionKeyFiring()) {
        // The gate is armed only for a gesture that is not recentred. The hover is cleared with
        // it, so no root pill stays selected while the hand has yet to come back to the hub.
        if (viaGesture && config.hubGateAfterDrill) {
            ringHand().setAwaitingHubReentry(true);
            ringHand().setHovered(ArrangeSurface::root, std::nullopt, false);
            DebugLog::write("[SUBMENU] hub re-entry gate armed");
        }
        glide();
    } else {
        recentre();
    }
    ringComposition().refreshModelForCurrentSlices(true);
}

// The alternates latch is released even when there is no level to leave. Everything after the
// empty check needs an open folder.
void RingFolders::popSubmenu() {
    FrameMeter::shared().mark("back");
    editModePort().releaseAltLayerLatch();
    if (submenuPath_.empty()) return;
    folderCloseHaptic();
    ringHand().clearSticky();
    if (model()) {
        if (!model()->gooBusy.peek()) model()->gooBusy = true;
        if (model()->emergeKind.peek() != KestramondModel::EmergeKind::drill)
            model()->emergeKind = KestramondModel::EmergeKind::drill;
        DebugLog::write("[EMERGE] pulse from popSubmenu()");
        model()->emergePulse = model()->emergePulse.peek() + 1;
    }
    submenuPath_.pop_back();
    // Tested after the pop, so the lane is forgotten only at the root. From two levels deep, the
    // first pop keeps it and the second clears it.
    if (session().lane() == TriggerStep::Lane::compass && submenuPath_.empty())
        ringHand().setDrilledLane(std::nullopt);
    ringHand().setCrossingPrev(std::nullopt);
    ringHand().setSatCrossingPrev(std::nullopt);
    ringComposition().syncHardPressPassthrough();
    ringComposition().refreshModelForCurrentSlices(true);
}

// The petals as they face the user: with the alternates showing (or forced), each petal with an
// alternative shows it in its place.
std::vector<SliceConfig> RingFolders::altResolvedPetals(const std::vector<SliceConfig>& petals,
                                                        bool force) const {
    // Either way the result has the same length and order as the input, so a seat number is valid
    // for both lists.
    if (!force && !(model() && model()->altLayerActive.peek())) return petals;
    std::vector<SliceConfig> out;
    out.reserve(petals.size());
    for (const SliceConfig& petal : petals)
        out.push_back(RingComposition::altInSeat(petal).value_or(petal));
    return out;
}

// Tests from strict to loose: nothing on the hub, then a direct hit on the nearest pill, then the
// wedge around it, and last the disabled seats. dx and dy are offsets from the ring's centre, and
// hubR2 is already squared, so a hub radius of 40 comes in as 1600.
std::optional<int> RingFolders::rootHit(double dx, double dy, int count, bool pairLayout,
                                        double hubR2, double orbit, double pillHitR,
                                        double maxReach, bool infiniteReach) const {
    const double d2 = dx * dx + dy * dy;
    if (count < 1 || d2 <= hubR2) return std::nullopt;
    std::optional<int> hit;
    const auto nearest = GrammarEngine::nearestRootPill(dx, dy, count, pairLayout, orbit,
                                                        RingMetrics::fixedSlotTable);
    if (nearest && nearest->d2 <= pillHitR * pillHitR) {
        hit = nearest->index;
    } else if (pairLayout) {
        // The pair layout has no wedges: a miss on the pills is a miss.
        return std::nullopt;
    } else if (d2 >= (orbit - pillHitR) * (orbit - pillHitR)) {
        // Wedges begin at the inner edge of the pills. With an orbit of 100 and a hit radius of 30
        // that edge is at 70, so a pointer at 60 hits nothing and one at 75 goes on to the wedge
        // test.
        hit = GrammarEngine::rootWedgeHit(dx, dy, count, false, hubR2, orbit, pillHitR, maxReach,
                                          infiniteReach, kFoldersWedgeForgiveness,
                                          RingMetrics::fixedSlotTable);
    }
    if (!hit) return std::nullopt;
    const std::set<int> disabled = ringComposition().currentRootDisabled();
    // With nothing disabled the hit stands as found. Otherwise the engine has the last word on it,
    // given the disabled seats in ascending order.
    if (disabled.empty()) return hit;
    const std::vector<int> seats(disabled.begin(), disabled.end());
    return GrammarEngine::hitRespectingDisabled(hit, seats);
}

// The elapsed time is measured on the uptime clock, so lastFlickDrill has to be stamped from that
// same clock.
bool RingFolders::stillMomentum(Separation::Act act) const {
    const double since = platform::Clock::shared().uptime() - ringHand().picker().lastFlickDrill;
    return Separation::isMomentum(act, since, ringHand().picker().postSwitchHandSettled);
}

}  // namespace kestramond
