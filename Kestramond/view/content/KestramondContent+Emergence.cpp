// How large and how round a root pill is drawn while the ring emerges, whether it shows, the blur
// of a layer flight, and the orbit radius every drawing path shares.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/content/KestramondContent.h"

namespace kestramond {

namespace {

// Maps the emergence progress t to a root pill's scale, roundness and visibility. Open and close
// use t itself as the scale, while the other kinds grow from a hub-based size to full size early
// in the run. The flip scale multiplies the size and separately sets the flight blur, and
// dynamicOrbit gives the radius that keeps neighbouring pills apart.
double emergenceClamp(double x, double a, double b) {
    return std::min(std::max(x, a), b);
}

// Smoothstep, flat at both ends; it expects s within 0 to 1, so callers clamp first.
double emergenceSmooth(double s) {
    return s * s * (3 - 2 * s);
}

// Drill, cut and arrive reach full size once t reaches this.
constexpr double kEmergenceRamp = 0.35;

bool emergenceOpensOrCloses(KestramondModel::EmergeKind kind) {
    return kind == KestramondModel::EmergeKind::open || kind == KestramondModel::EmergeKind::close;
}

// An open emergence counts as started only once its pulse is primed.
bool emergenceRuns(const KestramondModel& m) {
    return m.emergeKind() != KestramondModel::EmergeKind::open ||
           m.primedPulse() == m.emergePulse();
}

}  // namespace

double KestramondContent::emergenceSize(double t) const {
    if (!model) return std::max(t, 0.0);
    const KestramondModel& m = *model;
    const double flip = m.flipScale();
    if (emergenceOpensOrCloses(m.emergeKind())) return std::max(t, 0.0) * flip;
    const AppearanceConfig& look = m.appearance();
    const double d = look.pillSize > 1 ? look.pillSize : 1;
    // The starting scale is the hub's swallowed size over the pill's, at most 1. With hub 40,
    // swallow 0.5 and pill 50 it is 0.4; at t = 0.175 the ramp is half done and the size is 0.7
    // before the flip scale.
    const double a0 = emergenceClamp(look.hubSize * hubSwallowT() / d, 0, 1);
    const double s = emergenceClamp(t / kEmergenceRamp, 0, 1);
    return (a0 + (1 - a0) * emergenceSmooth(s)) * flip;
}

// Falls from 1 to 0 over the same ramp as the size, so shape and scale settle together.
double KestramondContent::emergenceRoundness(double t) const {
    if (!model || emergenceOpensOrCloses(model->emergeKind())) return 0;
    return 1 - emergenceSmooth(emergenceClamp(t / kEmergenceRamp, 0, 1));
}

double KestramondContent::canvasEmergeNow() const {
    if (!model) return 0;
    return emergenceRuns(*model) ? gooState->present : 0.0;
}

bool KestramondContent::rootPillShown(double t) const {
    if (!model) return true;
    const KestramondModel& m = *model;
    const KestramondModel::EmergeKind kind = m.emergeKind();
    if (!emergenceOpensOrCloses(kind)) return true;
    const AppearanceConfig& look = m.appearance();
    const double reach = liveOrbit(m) - look.pillSize / 2;
    const double halfHub = look.hubSize / 2;
    const double threshold = kind == KestramondModel::EmergeKind::close ? 20 : 4;
    // On a ring this tight even t = 1 could not pass the test below, so the pills are shown
    // throughout.
    if (reach - halfHub <= threshold) return true;
    // With orbit 100, pill 40 and hub 60, reach is 80: opening shows the pill above t = 0.425,
    // closing hides it from 0.625 down.
    return t * reach - halfHub > threshold;
}

double KestramondContent::flightBlur() const {
    if (!model) return 0;
    const double s = model->flipScale();
    // Blur reaches 6 at scale 0.32 and, on the branch below, 10 at 1.85; between 1 and 1.08 there
    // is none.
    if (s < 1) return 6 * std::min((1 - s) / (1 - 0.32), 1.0);
    if (s > 1.08) return 10 * std::min((s - 1.08) / 0.77, 1.0);
    return 0;
}

double KestramondContent::dynamicOrbit(double configured, double pillSize, int count) {
    // A single pill has no neighbour, and sin(pi / 1) would put a near-zero divisor below.
    if (count < 2) return configured;
    const auto& table = RingMetrics::fixedSlotTable;
    const int seats =
        table && static_cast<int>(table->size()) == count ? RingMetrics::fixedSlotSpacingN : count;
    // Neighbours sit a chord of 2r·sin(pi / seats) apart, which must hold a pill plus 8. Six pills
    // of 44 need a radius of at least 52.
    const double least = (pillSize + 8) / (2 * std::sin(std::numbers::pi / seats));
    return configured > least ? configured : least;
}

}  // namespace kestramond
