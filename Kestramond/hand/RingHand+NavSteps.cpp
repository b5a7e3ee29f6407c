// The navigation scheme's two step keys walk the open ring (or the open folder's petals) one pill
// at a time, and the hub (or the folder) leans toward the new selection. Also the folder's lean
// and the cue that voices a ring's opening.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/Motion.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/layout/HubLean.h"
#include "KestramondCore/layout/SatelliteGeometry.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

// Both entry points funnel into one signed walk, which first clears what would compete with a new
// selection, then picks the next usable seat, hovers it, and leans the hub or folder toward it.
// The two tilt methods read the selection back from the model instead of taking it as an argument,
// so they must run after the hover is written. Each turns a seat into an angle and passes it to a
// lean helper, which writes to the model only when the lean has changed. The opening cue stands
// apart from this path.
void RingHand::navigateNext(KestramondModel& m) {
    navigateStep(m, 1);
}

void RingHand::navigatePrev(KestramondModel& m) {
    navigateStep(m, -1);
}

void RingHand::navigateStep(KestramondModel& m, int sign) {
    const int n = static_cast<int>(m.slices.peek().size());
    if (n == 0) return;
    if (m.confirmingSlice.peek()) ringFiring().cancelConfirmHold();
    if (stickyFlickSelection_) {
        // The origin is read before the cut, so it does not depend on what cutTether leaves
        // behind. Hovering it again makes the step count from the pill where the tether began. A
        // satellite origin is dropped because it is no root index, and so is one past the end of
        // the current ring.
        const std::optional<int> origin =
            m.stickyIsSatellite.peek() ? std::nullopt : tether_.originIndex;
        cutTether("arrow navigation resets the arm");
        if (origin && *origin < n) setHovered(ArrangeSurface::root, origin, true);
    }
    if (m.armDrain.peek() != 1) m.armDrain = 1.0;
    if (m.gooMuted.peek()) {
        m.gooMuted = false;
        DebugLog::write("[COMPASS] goo unmuted — arrow-key selection");
    }
    if (!m.gooBusy.peek()) m.gooBusy = true;
    // Reduce motion and the user's own spring are the motion preferences' to apply.
    const platform::ui::Animation animation = Motion::spring(0.26, 0.78);
    if (m.satelliteParent.peek() && m.fanOpen.peek()) {
        platform::ui::withAnimation(animation, [&] {
            const std::vector<SliceConfig>& petals = m.satelliteSlices.peek();
            const int count = static_cast<int>(petals.size());
            int d = GrammarEngine::nextIndexClockwise(m.satelliteHovered.peek(), sign, count,
                                                      std::nullopt);
            // Empty seats are stepped over, with at most count extra steps so that a folder of
            // nothing but empty seats still ends the loop. The range test stands before the
            // lookup, so an index outside the petals is never used to read them.
            for (int tries = 0; tries < count && d >= 0 && d < count &&
                                satSeatIsEmpty(petals[static_cast<std::size_t>(d)]);
                 ++tries)
                d = GrammarEngine::nextIndexClockwise(d, sign, count, std::nullopt);
            setHovered(ArrangeSurface::satellite, d, true);
            if (m.hoveredSlice.peek()) setHovered(ArrangeSurface::root, std::nullopt, false);
        });
        tiltTowardSatelliteSelection(m);
        return;
    }
    platform::ui::withAnimation(animation, [&] {
        const std::set<int> disabled = ringComposition().currentRootDisabled();
        std::optional<int> d = GrammarEngine::nextIndexClockwise(m.hoveredSlice.peek(), sign, n,
                                                                 RingMetrics::fixedSlotTable);
        // Disabled pills are skipped until n of them have been met, and then the selection becomes
        // none. With n = 3 and all disabled, skipped runs 0, 1, 2, and at 2 the test 3 >= 3 resets
        // d. Without that bound the walk would circle forever.
        for (int skipped = 0; d && disabled.contains(*d); ++skipped) {
            if (skipped + 1 >= n) {
                d.reset();
                break;
            }
            d = GrammarEngine::nextIndexClockwise(*d, sign, n, RingMetrics::fixedSlotTable);
        }
        setHovered(ArrangeSurface::root, d, true);
        if (m.isCancelState.peek()) m.isCancelState = false;
        m.isBackState = false;
    });
    tiltTowardSelection(m);
}

// Returns without touching the current lean when tilting is off, a tether is armed, or no seat
// within the ring is hovered. The angle arrives in degrees and the lean target takes radians.
void RingHand::tiltTowardSelection(KestramondModel& m) {
    const std::optional<int> hovered = m.hoveredSlice.peek();
    const int n = static_cast<int>(m.slices.peek().size());
    if (!ConfigManager::shared().config().hubTilt || stickyFlickSelection_ || !hovered ||
        *hovered >= n)
        return;
    const double angle =
        GrammarEngine::pillAngleDeg(*hovered, n, m.pairLayout.peek(), RingMetrics::fixedSlotTable);
    applyHubLean(m, HubLean::Target::seat(angle * std::numbers::pi / 180), false, "selection");
}

void RingHand::tiltTowardSatelliteSelection(KestramondModel& m) {
    const std::optional<int> parent = m.satelliteParent.peek();
    const std::optional<int> hovered = m.satelliteHovered.peek();
    const RadialConfig& config = ConfigManager::shared().config();
    if (!config.hubTilt || stickyFlickSelection_ || !parent || !hovered || !m.fanOpen.peek())
        return;
    const int nRoot = static_cast<int>(m.slices.peek().size());
    const int k = std::max(nRoot, 1);
    double r = config.appearance.orbitRadius * m.orbitScale.peek();
    // Neighbours among q evenly spaced seats lie 2r·sin(π/q) apart, so the radius grows until that
    // distance is at least the pill size plus 8. With 8 seats and a pill size of 52, r is at least
    // 60 / 0.765, about 78.4. A single pill has no neighbour, and q = 1 would divide by a sine of
    // nearly zero.
    if (nRoot > 1) {
        // The fixed table's own spacing count applies only if the table holds exactly as many
        // seats as the ring; otherwise the pill count sets the spacing.
        const int q = RingMetrics::fixedSlotTable &&
                              static_cast<int>(RingMetrics::fixedSlotTable->size()) == k
                          ? RingMetrics::fixedSlotSpacingN
                          : k;
        r = std::max(r, (config.appearance.pillSize + 8) / (2 * std::sin(std::numbers::pi / q)));
    }
    const double base =
        GrammarEngine::pillAngleDeg(*parent, k, m.pairLayout.peek(), RingMetrics::fixedSlotTable);
    const std::vector<double> angles = SatelliteGeometry::angles(
        static_cast<int>(m.satelliteSlices.peek().size()), base, 2 * r, RingMetrics::rootChord8());
    // The hovered index is checked against the angles actually returned, since that is the list it
    // reads.
    if (*hovered < 0 || *hovered >= static_cast<int>(angles.size())) return;
    const HubLean::Target target =
        HubLean::Target::seat(angles[static_cast<std::size_t>(*hovered)] * std::numbers::pi / 180);
    if (m.bloomIsFolder())
        applyFolderLean(m, target);
    else
        applyHubLean(m, target, false, "petal");
}

// Works as applyHubLean does, but on the folder's own tilt fields, and it leaves the conditions
// for a departed hand and the menu of menus at their defaults. Either of two flags is enough to
// count the hand as still awaited.
void RingHand::applyFolderLean(KestramondModel& m, const HubLean::Target& target) {
    HubLean::Conditions conditions;
    conditions.enabled = ConfigManager::shared().config().hubTilt;
    conditions.appIsMovingCursor = ringPointer().isRecenterGliding();
    conditions.isArranging = m.editArrangeMode.peek();
    conditions.handAwaitsHome = awaitingHubReentry_ || ringCues().cueState().folderTiltAwaitsHand;
    const HubLean::Frame frame = HubLean::frame(target, conditions);
    if (m.folderTiltX() == frame.x && m.folderTiltY() == frame.y) return;
    m.setFolderTiltX(frame.x);
    m.setFolderTiltY(frame.y);
}

// The alternate voice is chosen when the hotkey manager has key-hold alternates or a locked alt.
// With no manager the ordinary voice plays.
void RingHand::emitOpenCue(const RadialConfig& config) {
    const bool alternate =
        session().hotkeyManager() && (session().hotkeyManager()->keyHoldAlternates.has_value() ||
                                      session().hotkeyManager()->altLocked());
    ringCues().emitMenuVoice(config, "open", alternate);
}

}  // namespace kestramond
