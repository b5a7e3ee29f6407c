/*
 * Turns physics bridges into tapered, closed outlines and decides which of them are drawn.
 * strandGeometry resolves one bridge against the appearance and the target pill's state, halfWidth
 * gives the profile of the result, and addOutline samples it into a path. The path builders sit on
 * top and filter by edit state, compass transition and open folder before they ask for a geometry.
 * In strandGeometry the presence of an origin is what makes a strand a satellite one, and that
 * selects the slice list targetIndex is checked against.
 */
#include "Kestramond/view/layers/GooStrands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/layers/GooPictureStore.h"

namespace kestramond {

namespace {

using platform::Point;
using platform::drawing::Path;

double gooStrandsSmooth(double s) {
    return s * s * (3 - 2 * s);
}

bool gooStrandsIndexIn(int i, std::size_t count) {
    return i >= 0 && static_cast<std::size_t>(i) < count;
}

}  // namespace

// Uses one quadratic curve over reach, from S through the control value N to T, split at its
// narrowest point f. The first part is laid from the origin, the second back from tipToCenter past
// the tip, and the larger width wins. When length plus tipToCenter exceeds reach the middle stays
// flat at wMin; when it is less, the two parts overlap.
double StrandGeometry::halfWidth(double x) const {
    const double S = startHalf;
    const double N = neckHalf;
    const double T = tipHalf;
    const double R = std::max(reach, 1.0);
    auto bezier = [&](double r) { return S * (1 - r) * (1 - r) + N * 2 * r * (1 - r) + T * r * r; };
    const double e = T + S - 2 * N;
    double f = 0.5;
    // The turning point is where the curve's derivative is zero. With S = T = 10 and N = 4.2, e is
    // 11.6, f is 0.5 and wMin is 7.1, wider than N because N is only the control value. A
    // near-zero e would blow up the division, so f stays at 0.5.
    if (std::abs(e) > 0.0001) {
        f = (S - N) / e;
        f = std::isnan(f) ? 0 : std::clamp(f, 0.0, 1.0);
    }
    const double wMin = bezier(f);
    const double d = x * length;
    const double wStart = d <= R * f ? bezier(d / R) : wMin;
    const double et = length - d + tipToCenter;
    const double wTip = et <= R * (1 - f) ? bezier(1 - et / R) : wMin;
    double w = std::max(wStart, wTip);
    // Over the buried stretch the strand narrows to 30% of its width at the tip. Asking for more
    // than 1 also keeps the division away from zero.
    if (buried > 1 && d > length - buried) {
        const double s = std::min((d - (length - buried)) / buried, 1.0);
        w *= 1 - 0.7 * gooStrandsSmooth(s);
    }
    // With flipShown below 1 the last fifth of the strand closes towards the neck width: at x = 1
    // and flipShown = 0 the half width is exactly N.
    if (flipShown < 1 && x > 0.8) {
        const double s = (x - 0.8) / 0.2;
        w += gooStrandsSmooth(s) * (N - w) * (1 - flipShown);
    }
    return w;
}

Path StrandGeometry::outline() const {
    Path path;
    addOutline(path);
    return path;
}

void StrandGeometry::addOutline(Path& path) const {
    constexpr int samples = 33;
    Point left[samples];
    Point right[samples];
    for (int i = 0; i < samples; ++i) {
        const double x = i / 32.0;
        const Point q{origin.x + dir.x * length * x, origin.y + dir.y * length * x};
        const double w = halfWidth(x);
        left[i] = {q.x + normal.x * w, q.y + normal.y * w};
        right[i] = {q.x - normal.x * w, q.y - normal.y * w};
    }
    path.reserve(path.elements().size() + 2 * samples + 1);
    path.moveTo(left[0]);
    for (int i = 1; i < samples; ++i) path.lineTo(left[i]);
    for (int i = samples - 1; i >= 0; --i) path.lineTo(right[i]);
    path.close();
}

bool GooStrands::compassBlocks(const CompassTransition& transition) {
    if (transition.kind != CompassTransition::Kind::leaning &&
        transition.kind != CompassTransition::Kind::committed)
        return false;
    // A NaN t fails the comparison, so it is tested apart and counts as under way.
    return transition.t > 0 || std::isnan(transition.t);
}

bool GooStrands::hidden() const {
    return model_.editBadgePill().has_value() || model_.editBadgeHub() || model_.editArrangeMode();
}

bool GooStrands::oddCompassSlot(int index) const {
    const auto& slices = model_.slices();
    if (model_.menuKind() != RingKind::compass || !gooStrandsIndexIn(index, slices.size()))
        return false;
    const auto& slot = slices[index].slot;
    return slot && *slot % 2 == 1;
}

std::optional<FlipFrame> GooStrands::strandTargetFlip(const GooBridge& bridge,
                                                      bool isSatellite) const {
    const std::size_t count =
        isSatellite ? model_.satelliteSlices().size() : model_.slices().size();
    if (!gooStrandsIndexIn(bridge.targetIndex, count)) return std::nullopt;
    return reads_.flipFrame(bridge.targetIndex,
                            isSatellite ? PillSurface::satellite : PillSurface::root);
}

// Decides whether strandGeometry shortens the strand. A target without a tint never asks for it. A
// tinted petal does while satOpenT is below 0.98, and after that only while it reacts. A tinted
// root pill does, except the open folder's own pill and a coloured body whose cover hides the
// under body.
bool GooStrands::strandTargetLacksUnderBody(const GooBridge& bridge, bool isSatellite) const {
    const int i = bridge.targetIndex;
    const PillSurface surface = isSatellite ? PillSurface::satellite : PillSurface::root;
    const std::size_t count =
        isSatellite ? model_.satelliteSlices().size() : model_.slices().size();
    if (!gooStrandsIndexIn(i, count)) return false;
    const bool showingAlt = reads_.flipFrame(i, surface).showsAlternate;
    const auto tint = reads_.bodyTintHex(i, surface, showingAlt);
    if (!tint || tint->empty()) return false;
    if (isSatellite) {
        if (model_.satOpenT() < 0.98) return true;
        return reads_.isReacting(PillSurface::satellite, i);
    }
    if (model_.bloomIsFolder() && model_.satelliteParent() == i) return false;
    if (reads_.rootBodyOwner(i) == RootBodyOwner::coloured) return !reads_.coverHidesUnderBody(i);
    return true;
}

std::optional<StrandGeometry> GooStrands::strandGeometry(
    const GooBridge& bridge, std::optional<Point> origin,
    std::optional<double> startDiameter) const {
    if (bridge.shown <= 0.02) return std::nullopt;
    const AppearanceConfig& look = model_.appearance();
    const bool isSatellite = origin.has_value();
    const double drain = std::max(model_.armDrain(), 0.05);
    StrandGeometry g;
    if (auto flip = strandTargetFlip(bridge, isSatellite)) g.flipShown = flip->strandShown();
    const double pill = look.pillSize;
    const double start = startDiameter.value_or(look.hubSize);
    // Both ends scale with shown and the drain: with a pill size of 50, shown 1 and drain 1,
    // tipHalf is 50 * 0.64 * 0.5 = 16, or 9.6 towards an odd compass slot. That reduction has to
    // come before neckHalf, which takes 0.42 of the thinner end.
    g.tipHalf = drain * bridge.shown * pill * 0.64 * 0.5;
    if (!isSatellite && oddCompassSlot(bridge.targetIndex)) g.tipHalf *= 0.6;
    g.startHalf = drain * bridge.shown * start * 0.64 * 0.5;
    g.neckHalf = 0.42 * std::min(g.startHalf, g.tipHalf);
    g.dir = {std::cos(bridge.angle), std::sin(bridge.angle)};
    g.normal = {-std::sin(bridge.angle), std::cos(bridge.angle)};
    g.origin = origin.value_or(reads_.ringCentre());
    double cut = 0;
    double length = std::max(bridge.len, 0.0);
    const bool lacksUnderBody =
        bridge.targetIndex >= 0 && strandTargetLacksUnderBody(bridge, isSatellite);
    if (bridge.targetIndex >= 0 && DebugLog::probeChannels().count("STRAND"))
        probeStrand(bridge, isSatellite, lacksUnderBody);
    if (lacksUnderBody) {
        // With tipHalf 16 and a pill size of 50 the cut is 16 + 7 - 12.5 = 10.5, so a bridge of 60
        // ends at 49.5. A thin tip gives a negative cut, which is dropped so that the strand is
        // not lengthened past its bridge.
        cut = g.tipHalf + 7 - pill * 0.25;
        if (cut >= 0)
            length = std::max(bridge.len - cut, 0.0);
        else
            cut = 0;
    }
    g.length = length;
    g.reach = reads_.liveOrbit();
    // What comes off the length also comes off buried and is added to tipToCenter, so halfWidth
    // still measures the same distances to the target and the profile is cut short, not squeezed.
    g.buried = std::max(bridge.buried - cut, 0.0);
    g.tipToCenter = cut + bridge.tipToCenter;
    return g;
}

// One line per strand target, written when its memo changes: what decides the cut and how the
// target's body is drawn, to chase strands that stop short or overshoot.
void GooStrands::probeStrand(const GooBridge& bridge, bool isSatellite,
                             bool lacksUnderBody) const {
    const std::string key = (isSatellite ? "sat" : "root") + std::to_string(bridge.targetIndex);
    // Length and shown are left out of the memo and go only into the tail, so a change in them
    // alone writes nothing.
    const std::string memo = std::string("cut=") + (lacksUnderBody ? "true" : "false") + " " +
                             reads_.strandProbeBody(isSatellite, bridge.targetIndex);
    std::string& last = strandProbeLast[key];
    if (last == memo) return;
    last = memo;
    char tail[64];
    std::snprintf(tail, sizeof tail, " len=%.0f shown=%.2f", bridge.len, bridge.shown);
    DebugLog::write("[STRAND] " + key + " " + memo + tail);
}

std::optional<Path> GooStrands::bridgePath(const GooBridge& bridge, std::optional<Point> origin,
                                           std::optional<double> startDiameter) const {
    auto g = strandGeometry(bridge, origin, startDiameter);
    if (!g) return std::nullopt;
    Path path = GooPictureStore::path();
    g->addOutline(path);
    return path;
}

void GooStrands::addBridgePath(Path& into, const GooBridge& bridge, std::optional<Point> origin,
                               std::optional<double> startDiameter) const {
    if (auto g = strandGeometry(bridge, origin, startDiameter)) g->addOutline(into);
}

std::optional<Path> GooStrands::rootActiveStrandPath() const {
    if (hidden()) return std::nullopt;
    // A strand to an odd compass slot is drawn even during a transition that blocks the others;
    // allStrandsPath makes no such exception.
    const bool odd = oddCompassSlot(root_.active.targetIndex);
    if (compassBlocks(model_.compassTransition()) && !odd) return std::nullopt;
    return bridgePath(root_.active, std::nullopt, std::nullopt);
}

std::optional<Path> GooStrands::satFadingStrandPath() const {
    if (hidden()) return std::nullopt;
    const auto parent = model_.satelliteParent();
    if (!parent || !gooStrandsIndexIn(*parent, model_.slices().size())) return std::nullopt;
    if (compassBlocks(model_.compassTransition()) || sat_.fading.shown <= 0) return std::nullopt;
    return bridgePath(sat_.fading, reads_.pillCenter(*parent), model_.appearance().pillSize);
}

Path GooStrands::allStrandsPath(bool includeSatFading, bool includeRootActive) const {
    Path all;
    allStrandsPath(all, includeSatFading, includeRootActive);
    return all;
}

void GooStrands::allStrandsPath(Path& all, bool includeSatFading, bool includeRootActive) const {
    const bool hide = hidden();
    const auto parent = model_.satelliteParent();
    const bool folderOpen = parent && gooStrandsIndexIn(*parent, model_.slices().size());
    if (!compassBlocks(model_.compassTransition())) {
        // While editing hides the strands, the one to the open folder's pill still stays, whatever
        // includeRootActive says.
        if (hide) {
            if (folderOpen && *parent == root_.active.targetIndex)
                addBridgePath(all, root_.active, std::nullopt, std::nullopt);
        } else {
            addBridgePath(all, root_.fading, std::nullopt, std::nullopt);
            if (includeRootActive) addBridgePath(all, root_.active, std::nullopt, std::nullopt);
        }
    }
    if (folderOpen && !hide) {
        const Point origin = reads_.pillCenter(*parent);
        const double start = model_.appearance().pillSize;
        if (includeSatFading) addBridgePath(all, sat_.fading, origin, start);
        addBridgePath(all, sat_.active, origin, start);
    }
}

std::optional<int> GooStrands::isolatedRootPill() const {
    if (model_.satelliteParent() || model_.editBadgePill() || model_.editBadgeHub() ||
        model_.editArrangeMode())
        return std::nullopt;
    const auto& slices = model_.slices();
    const CompassTransition& transition = model_.compassTransition();
    // A leaning or committed transition puts its own index in place of the hovered slice. An odd
    // slot owned by the canvas and past 0.99 is accepted here, before the compassBlocks test, so
    // it stays isolated through a transition; otherwise the general hover rules below still apply.
    if (model_.menuKind() == RingKind::compass) {
        std::optional<int> candidate = model_.hoveredSlice();
        if (transition.kind == CompassTransition::Kind::leaning ||
            transition.kind == CompassTransition::Kind::committed)
            candidate = transition.index;
        if (candidate && gooStrandsIndexIn(*candidate, slices.size()) &&
            oddCompassSlot(*candidate) &&
            reads_.rootBodyOwner(*candidate) == RootBodyOwner::canvas &&
            reads_.rootPillT(*candidate) > 0.99)
            return candidate;
    }
    if (compassBlocks(transition)) return std::nullopt;
    const auto hovered = model_.hoveredSlice();
    if (!hovered || !gooStrandsIndexIn(*hovered, slices.size())) return std::nullopt;
    if (reads_.rootBodyOwner(*hovered) != RootBodyOwner::canvas) return std::nullopt;
    if (reads_.isReacting(PillSurface::root, *hovered)) return std::nullopt;
    if (!(reads_.rootPillT(*hovered) > 0.99)) return std::nullopt;
    return hovered;
}

}  // namespace kestramond
