// Petal hover while a folder's satellite is open. A centred bloom selects the petal under the
// hand, may retract, be crossed or step an armed petal; ring-2 petals (twice the orbit, angles
// from the folder's seat) add the slow pass-through into nested folders, the arm fill on petals,
// folder petals that shrink as the hand crosses them, and the retreat that closes the satellite.

#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/HoverState.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/view/BloomGeom.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/input/Separation.h"
#include "KestramondCore/layout/FolderClose.h"
#include "KestramondCore/layout/SatelliteGeometry.h"

namespace kestramond {

namespace {

// Writes only on a difference, so a move that leaves the value as it was does not touch the
// observed field.
template <class T>
void hoverPetalsWrite(platform::ui::Observed<T>& field, const T& value) {
    if (!(field.peek() == value)) field = value;
}

// The hand's direction in the ring frame (y down); none stays none.
std::optional<platform::Point> hoverPetalsFrameHand(std::optional<platform::Point> hand) {
    if (hand) hand->y = -hand->y;
    return hand;
}

}  // namespace

// Model and satelliteParent are dereferenced unchecked: call it only while a satellite is open.
void RingHand::hoverPetals(const HoverMove& move) {
    const int parent = *model()->satelliteParent.peek();
    if (ConfigManager::shared().config().submenuStyle == "centered")
        hoverCentredPetals(move, parent);
    else
        hoverRing2Petals(move, parent);
}

// The highlight is set first. Then the retract, the step of an armed petal and the crossing are
// tried in that order, and the first two end the move when they claim it.
void RingHand::hoverCentredPetals(const HoverMove& move, int s) {
    KestramondModel& m = *model();
    const BloomGeom g =
        ringFolders().centredBloomGeom(s, move.count, move.orbit, move.frameCenter, move.pillSize);
    setHovered(ArrangeSurface::satellite,
               ringFolders().petalUnder(move.local, move.frameCenter, move.orbit, move.pillSize,
                                        move.count, m.pairLayout.peek()),
               true);
    ringCues().tickBloomHubCue(s, move.screen, move.pillHitR);
    if (ringFolders().centredRetractCloses(move.local, g, move.frameCenter, move.orbit)) return;
    const std::vector<SliceConfig>& petals = m.satelliteSlices.peek();
    const std::vector<int>& seats = RingMetrics::satSeatTable(petals);
    thread_local std::vector<platform::Point> centres;
    centres.clear();
    for (std::size_t k = 0; k < petals.size(); ++k) {
        // A petal's row is not its seat, so the seat table is asked first; a row beyond the table
        // uses its own number. A seat without a position falls back to the bloom's centre, so
        // centres keeps one entry per petal and row numbers stay valid.
        const std::size_t seat = k < seats.size() ? static_cast<std::size_t>(seats[k]) : k;
        centres.push_back(seat < g.petalCenters.size() ? g.petalCenters[seat] : g.center);
    }
    // Where the petals begin, seen from the bloom's centre: radius 90 with pills of 56 gives 62.
    const double innerEdge = g.radius - move.pillSize / 2;
    const std::optional<int> row = ringFolders().centeredWedgeRow(move.local, g, innerEdge);
    if (armedSatelliteStep(move.local, centres, g.center, row, move.pillHitR, move.screen)) return;
    const platform::Point at{move.local.x - g.center.x, move.local.y - g.center.y};
    const int count = static_cast<int>(petals.size());
    const auto rowHit = [&]() -> std::optional<int> {
        const std::optional<int> hit = ringFolders().centeredWedgeRow(move.local, g, innerEdge);
        // A wedge may exist without a petal in it; its index must not reach
        // satelliteCrossingCommit.
        if (!hit || *hit >= count) return std::nullopt;
        return hit;
    };
    // The position is relative to the bloom's centre, and so is the reach: radius 90 and a hit
    // radius of 34 give 132.
    crossingPass(
        satCrossingPrev_, at, move.pillHitR + g.radius + 8, false,
        hoverPetalsFrameHand(ringPointer().currentCursorDirection()),
        !ringFolders().stillMomentum(Separation::Act::crossingPass), "centred petal",
        [&rowHit] { return rowHit(); }, [this](int index) { satelliteCrossingCommit(index); });
}

// The order matters: a crossing, then an armed petal, can claim the move before the precise hit is
// used. After that the hand is either on a petal, which starts or continues a transit, or off all
// of them, where a running charge and the exit of the last petal are handled. The retreat and the
// clearing of root hover come last, and the early returns skip them.
void RingHand::hoverRing2Petals(const HoverMove& move, int s) {
    KestramondModel& m = *model();
    const RadialConfig& config = ConfigManager::shared().config();
    const std::vector<SliceConfig>& petals = m.satelliteSlices.peek();
    const int petalCount = static_cast<int>(petals.size());
    const double orbit2 = 2 * move.orbit;
    const double folderDeg = GrammarEngine::pillAngleDeg(s, move.count, m.pairLayout.peek(),
                                                         RingMetrics::fixedSlotTable);
    thread_local std::vector<double> angles;
    SatelliteGeometry::angles(petalCount, folderDeg, orbit2, RingMetrics::rootChord8(), angles);
    const int angleCount = static_cast<int>(angles.size());
    const auto rad = [](double deg) { return deg * M_PI / 180; };
    ringCues().tickBloomHubCue(s, move.screen, move.pillHitR);
    const double r = std::sqrt(move.d2);

    // The crossing's hit: the petal wedge beyond the petals' inner edge.
    const AppearanceConfig& look = config.appearance;
    // The fixed slot spacing applies only when the slot table has exactly eight entries; otherwise
    // eight is used.
    const int spacing = RingMetrics::fixedSlotTable && RingMetrics::fixedSlotTable->size() == 8
                            ? RingMetrics::fixedSlotSpacingN
                            : 8;
    // The orbit is raised until pills with 8 points between them fit. With pills of 56 and a
    // spacing of 8 the least orbit is about 83.6, so an orbitRadius of 70 gives a chord of 64; an
    // orbitRadius of 100 stands and gives about 76.5.
    const double rootChord =
        2 * std::sin(M_PI / 8) *
        std::max(look.orbitRadius, (look.pillSize + 8) / (2 * std::sin(M_PI / spacing)));
    const double stepDeg = SatelliteGeometry::stepDegrees(orbit2, rootChord);
    const auto wedgeHit = [&]() -> std::optional<int> {
        const std::optional<int> hit = GrammarEngine::petalWedgeHit(
            move.local, move.frameCenter, angles, stepDeg, orbit2 - move.pillSize / 2);
        if (!hit || *hit >= petalCount) return std::nullopt;
        return hit;
    };
    if (crossingPass(
            satCrossingPrev_, {move.dx, move.dy}, move.pillHitR + orbit2 + 8, false,
            hoverPetalsFrameHand(ringPointer().currentCursorDirection()),
            !ringFolders().stillMomentum(Separation::Act::crossingPass), "ring2 petal",
            [&wedgeHit] { return wedgeHit(); },
            [this](int index) { satelliteCrossingCommit(index); }))
        return;

    const std::optional<int> pi =
        GrammarEngine::petalPreciseHit(move.local, move.frameCenter, orbit2, angles, move.pillHitR);
    thread_local std::vector<platform::Point> centres;
    centres.clear();
    for (double a : angles)
        centres.push_back(GrammarEngine::petalCenter(a, orbit2, move.frameCenter));
    const double folderRad = rad(folderDeg);
    const platform::Point folderCentre{move.frameCenter + move.orbit * std::cos(folderRad),
                                       move.frameCenter + move.orbit * std::sin(folderRad)};
    if (armedSatelliteStep(move.local, centres, folderCentre, pi, move.pillHitR, move.screen))
        return;

    if (pi) {
        const int k = *pi;
        // The petal barred from re-arming is released once the hand reaches a different one, not
        // by staying on it or by crossing a gap.
        if (suppressReArmIndex_ && *suppressReArmIndex_ != k) suppressReArmIndex_.reset();
        if (m.satelliteHovered.peek() != k) {
            m.gooBusy = true;
            DebugLog::write([&] {
                return logText("[SAT-HOVER] %d at (%.0f,%.0f)", k, move.local.x, move.local.y);
            });
        }
        setHovered(ArrangeSurface::satellite, k, true);
        // A folder petal shrinks as the hand crosses it; its kind is read once a transit.
        if (satTransitPetal_ != k) {
            hover_.satTransitIsFolder =
                k < petalCount && ringFolders()
                                      .drillChildren(ringFolders().altResolvedPetals(
                                          petals, false)[static_cast<std::size_t>(k)])
                                      .has_value();
        }
        // Remembered until the hand is off the petals. A step straight onto another petal
        // overwrites it, so the first one gets no exit handling.
        satTransitPetal_ = k;
        if (!stickyFlickSelection_ && config.slowTearOff && hover_.satTransitIsFolder) {
            hoverPetalsWrite(m.satFolderShrinkIndex, std::optional<int>(k));
            // Runs from 0 at the petal's inner edge to 1 at its outer edge: with orbit2 200 and a
            // hit radius of 34, r 166 gives 0, 200 gives 0.5 and 234 gives 1.
            hoverPetalsWrite(
                m.satFolderShrinkProgress,
                std::clamp(((move.pillHitR - orbit2) + r) / (2 * move.pillHitR), 0.0, 1.0));
        } else if (m.satFolderShrinkIndex.peek()) {
            ringFiring().clearSatFolderShrink();
        }
    } else {
        // The arm fill on petals.
        if (tether_.armFillIndex && m.armFillIsSatellite.peek()) {
            // The charge runs while the hand is off the petals. The index alone does not tell a
            // petal from a root pill, hence the armFillIsSatellite test.
            const int k = *tether_.armFillIndex;
            const ArmFill charge = armFillCharge(r);
            if (!charge.cancelled) {
                hoverPetalsWrite(m.armFillProgress, charge.progress);
                if (charge.progress >= 1) {
                    // Cleared before the arm, so the next move can't land the same charge twice.
                    // Direction is judged again here: a hand that has turned sideways loses the
                    // charge and arms nothing.
                    clearArmFill();
                    if (k < angleCount && !handGoesOut(rad(angles[static_cast<std::size_t>(k)]))) {
                        DebugLog::write("[ARM-FILL] petal " + std::to_string(k) +
                                        " charge landed going sideways — no arm");
                        return;
                    }
                    armSatelliteTether(k);
                    return;
                }
            } else {
                DebugLog::write([&] { return logText("[ARM-FILL] cancel petal (r=%.0f)", r); });
                clearArmFill();
            }
        }
        // The one exit of a transit petal.
        if (const std::optional<int> left = satTransitPetal_) {
            const int j = *left;
            // Reset before anything else, so one exit is handled once however the branches below
            // end.
            satTransitPetal_.reset();
            // Distance and heading are separate tests. This one says the hand is beyond the
            // petals' orbit; handGoesOut below judges its heading against this petal's angle.
            // Drilling and arming from this exit need both.
            const bool outward = move.d2 > orbit2 * orbit2;
            DebugLog::write([&] {
                return logText(
                    "[SAT-PASS] exit petal %d outward=%s r=%.0f orbit2=%.0f "
                    "slowTearOff=%s tether=%s",
                    j, outward ? "true" : "false", r, orbit2, config.slowTearOff ? "true" : "false",
                    stickyFlickSelection_ ? "true" : "false");
            });
            const bool out =
                j < angleCount ? handGoesOut(rad(angles[static_cast<std::size_t>(j)])) : true;
            if (outward && config.slowTearOff) {
                if (j < petalCount) {
                    // Held by value, since closeSatellite runs before enterSubmenu needs it.
                    const SliceConfig petal =
                        ringFolders().altResolvedPetals(petals, false)[static_cast<std::size_t>(j)];
                    if (ringFiring().activationVerb(petal) ==
                            GrammarEngine::Activation::drillFolder &&
                        ringFolders().drillChildren(petal)) {
                        // With orbit2 200 and a hit radius of 34 the far edge is 230.6, so a hand
                        // that slips off the side at 215 does not drill.
                        const double far = orbit2 + 0.9 * move.pillHitR;
                        if (!out) {
                            DebugLog::write("[SAT-PASS] sideways exit off nested folder " +
                                            std::to_string(j));
                        } else if (move.d2 > far * far) {
                            DebugLog::write("[SAT-PASS] slow pass-through → enter nested '" +
                                            petal.label + "'");
                            ringFolders().closeSatellite(BloomClose::Reason::drilling,
                                                         "handlePanelHoverBody(screenPoint:)");
                            ringFolders().enterSubmenu(petal, false);
                        } else {
                            DebugLog::write([&] {
                                return logText(
                                    "[SAT-PASS] exit off nested folder %d at r=%.0f < "
                                    "far edge %.0f — side exit, no drill",
                                    j, r, far);
                            });
                        }
                        // A nested folder ends here whether or not it was entered, so this exit
                        // does not charge or arm it.
                        return;
                    }
                    if (!ringFiring().mayArm(petal, j)) {
                        DebugLog::write("[ARM-FILL] petal " + std::to_string(j) +
                                        " not armable — no charge");
                    } else if (!out) {
                        DebugLog::write("[ARM-FILL] sideways exit off petal " + std::to_string(j));
                    } else if (config.armFillEnabled) {
                        // The radius at the start is kept with the index. Tether and model are
                        // both set, as the charge above reads its index from the one and
                        // armFillIsSatellite from the other.
                        tether_.armFillIndex = j;
                        tether_.armFillStartR = r;
                        m.armFillIndex = std::optional<int>(j);
                        m.armFillIsSatellite = true;
                        m.armFillProgress = 0.0;
                        DebugLog::write("[ARM-FILL] begin petal " + std::to_string(j));
                    } else {
                        armSatelliteTether(j);
                    }
                }
                return;
            }
        }
        // Back inside the petal ring: no petal is lit.
        const double inner = orbit2 - move.pillHitR;
        // Between the petals and this radius the last petal stays lit: orbit2 200 and a hit radius
        // of 34 put the limit at 166.
        if (m.satelliteHovered.peek() && move.d2 < inner * inner) {
            setHovered(ArrangeSurface::satellite, std::nullopt, false);
            DebugLog::write("[SAT-HOVER] nil (returned inside ring)");
        }
    }
    // The retreat inside the root ring's pills closes the satellite once the drill's momentum
    // is spent.
    const double inside = move.orbit - move.pillHitR;
    // With an orbit of 100 and a hit radius of 34 the hand must come within 66. A sticky selection
    // keeps this test from closing the satellite.
    if (!stickyFlickSelection_ && !ringFolders().stillMomentum(Separation::Act::closeByRetreat) &&
        move.d2 < inside * inside) {
        DebugLog::write("[SATELLITE] retreat inside the root ring → close");
        ringFolders().closeSatellite(BloomClose::Reason::retreatedInsideRing,
                                     "handlePanelHoverBody(screenPoint:)");
        return;
    }
    // The petals own the move, so a root highlight, its contact and a confirm in progress are
    // dropped.
    if (m.hoveredSlice.peek()) setHovered(ArrangeSurface::root, std::nullopt, false);
    hoverPetalsWrite(m.hoveredPillContact, std::optional<int>());
    if (m.confirmingSlice.peek()) ringFiring().cancelConfirmHold();
}

}  // namespace kestramond
