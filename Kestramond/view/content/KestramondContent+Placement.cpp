// Where a root pill is drawn this frame and with which emergence clock, the row's placement by
// pill id, who draws its body, its goo cover's rules, the fired pill's exit, a petal's closing
// clock and the leaning outline of an open folder pill.

#include <algorithm>
#include <cmath>

#include "Kestramond/view/FrameScratch.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/layers/BandScope.h"
#include "KestramondCore/layout/HubLean.h"
#include "KestramondCore/layout/RootLayout.h"

namespace kestramond {

namespace {

using platform::Point;

// The root state a placement lays out, kept between frames: one for the pass's row, one for
// the goo canvas's.
using PlacementRootScratch = FrameScratch<RootState>;
// These tag types stay undefined because they serve only as template arguments, giving each user
// of the scratch its own shared storage.
struct PlacementPassRow;
struct PlacementCanvasRow;
// The folder anchor's body outline, refilled every frame.
using PlacementPathScratch = FrameScratch<platform::drawing::Path>;
struct PlacementAnchorPath;

// The sign test comes before the cast so that a negative index is never compared as a huge
// unsigned number. An empty list accepts no index.
bool placementInside(int index, std::size_t count) {
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

}  // namespace

// Inside a band pass the point is remembered under the pill's key; when nothing is remembered the
// placement is worked out again here, by the same call, so both ways agree.
Point KestramondContent::emergedPosition(int index) const {
    const std::optional<Point> memo = BandScope::remember(
        model, BandScope::points, BandScope::emergedPositionKey(index),
        [this, index] { return std::optional(rootPlacement(index, "root.icon", nullptr).drawn); });
    return memo ? *memo : rootPlacement(index, "root.icon", nullptr).drawn;
}

// Tries one source for the row: the caller's picture, else the pass's shared layout, else a layout
// made just for this call. If that source lacks the pill's id, the position is computed live. The
// result is in canvas coordinates, and the label plays no part in it.
KestramondContent::RootPlacement KestramondContent::rootPlacement(
    int index, std::string_view, const RootPictureByID* picture) const {
    if (!model) return {};
    const KestramondModel& m = *model;
    // One number serves both axes, as the centre is the same distance from the left and the top.
    // Laid out rows are relative to the ring centre, so it is added before returning.
    const double h = RingCapture::modelFrameCenter(m);
    const std::vector<SliceConfig>& slices = m.slices();
    // An index outside the row yields the ring centre with clock 0, so a stale index draws as a
    // pill that has not emerged.
    if (!placementInside(index, slices.size())) return {Point(h, h), 0};
    const platform::Uuid& id = slices[static_cast<std::size_t>(index)].id;

    std::optional<RootPlaced> placed;
    // A given picture is the only list searched. An id it lacks goes on to the live rule and not
    // to the pass's row, which may be laid out at another clock.
    if (picture) {
        for (const RootPlaced& p : *picture)
            if (p.id == id) {
                placed = p;
                break;
            }
    } else if (BandScope::openFor(model)) {
        // Every pill of a pass asks: the row is laid out once.
        if (!BandScope::rootLayoutKnown) {
            // Set before the capture, so that a capture without a result is not repeated for each
            // further pill of the pass.
            BandScope::rootLayoutKnown = true;
            PlacementRootScratch::Lease state(PlacementRootScratch::shared<PlacementPassRow>());
            BandScope::rootLayoutSome = RingCapture::root(m, captureGeometry(), *state);
            if (BandScope::rootLayoutSome) RootLayout::place(*state, BandScope::rootLayout);
        }
        for (const RootPlaced& p : BandScope::rootLayout)
            if (p.id == id) {
                placed = p;
                break;
            }
    } else if (const std::optional<RootState> state = RingCapture::root(m, captureGeometry())) {
        for (const RootPlaced& p : RootLayout::place(*state))
            if (p.id == id) {
                placed = p;
                break;
            }
    }
    if (placed) return {Point(placed->drawn.x + h, placed->drawn.y + h), placed->clock};

    // Live: on the line from the ring centre to the pill's centre, plus the pull-out.
    const double t = rootPillT(index);
    const Point p = pillCenter(index);
    platform::Size lead = leadOutOffset(PillSurface::root, index);
    if (m.armCharge().tension > 0) {
        const platform::Size charge = armChargeOffset(PillSurface::root, index);
        lead.width += charge.width;
        lead.height += charge.height;
    }
    return {Point(h + t * (p.x - h) + lead.width, h + t * (p.y - h) + lead.height), t};
}

std::optional<KestramondContent::RootPictureByID> KestramondContent::rootPictureByID(
    double canvasClock) const {
    RootPictureByID byID;
    if (!rootPictureByID(canvasClock, byID)) return std::nullopt;
    return byID;
}

// Leases the canvas's own scratch, so it does not overwrite the state used for the pass's row. On
// false, `out` keeps whatever the caller had in it.
bool KestramondContent::rootPictureByID(double canvasClock, RootPictureByID& out) const {
    if (!model) return false;
    PlacementRootScratch::Lease state(PlacementRootScratch::shared<PlacementCanvasRow>());
    if (!RingCapture::root(*model, captureGeometry(canvasClock), *state)) return false;
    RootLayout::place(*state, out);
    return true;
}

// Remembered by index for the pass. A pill without input, such as one out of range, is left to the
// canvas. The namespace on the inner call is needed because this member hides the free function of
// the same name.
RootBodyOwner KestramondContent::rootBodyOwner(int index) const {
    return BandScope::remember(model, BandScope::owners, index, [this, index] {
        const std::optional<RootBodyInput> input = rootBodyInput(index);
        return input ? kestramond::rootBodyOwner(*input) : RootBodyOwner::canvas;
    });
}

// True only for a pill wholly at rest: ring presented, goo settled, nothing fading, flipping,
// receding or reacting. One failing test is enough to keep the cover in sight.
bool KestramondContent::coverHidesUnderBody(int index) const {
    if (!model) return false;
    const KestramondModel& m = *model;
    if (!placementInside(index, m.slices().size()) || !m.isPresented()) return false;
    // Both position and speed must settle, since a spring passing through 1 is there only for a
    // moment. A presence of 0.9995 passes, while 0.998 and an overshoot of 1.002 fail.
    if (std::abs(gooState->present - 1) >= 0.001 || std::abs(gooState->presentVel) >= 0.02)
        return false;
    const bool isMatch = m.searchQuery().empty() || m.matchingIndices().count(index) > 0;
    if (rootPillOpacity(index, isMatch, true) < 0.999) return false;
    if (m.flipFade() < 0.999) return false;
    // The opacity test cannot stand in for this: it dims pills beneath a closing folder only for
    // one kind of closing ring, and this line refuses them for the others too.
    if (rootRecededByOpen(index) || rootBeneathClosing(index)) return false;
    // Also needed beside the opacity test, because a pill fired in place or held for undo reacts
    // at full opacity.
    return !isReacting(PillSurface::root, index);
}

// Multiplies the exit fade, the hover swell and, for the charged pill alone, the charge's shrink.
// With a charge of 0.4 and chargeFull at 0.5 the last factor is 1 - 0.4 * 0.5 = 0.8; with
// chargeFull at 1 it is 1.
double KestramondContent::coverSwell(int index) const {
    double s = isReacting(PillSurface::root, index) ? reactionExit() : 1.0;
    if (auto at = gooState->hoverSwell.find(index); at != gooState->hoverSwell.end())
        s *= at->second.first;
    const GooSpringState& g = *gooState;
    const double charged = s * (1 - g.charge * (1 - g.chargeFull));
    if (model && model->folderShrinkIndex() == index) return charged;
    if (g.chargeIndex == index && std::abs(g.charge) > 0.005) return charged;
    return s;
}

double KestramondContent::hoverSwellNow(PillSurface surface, int index) const {
    const GooSpringState& g = surface == PillSurface::root ? *gooState : *satGooState;
    auto at = g.hoverSwell.find(index);
    return at == g.hoverSwell.end() ? 1.0 : at->second.first;
}

// An in-place fire or a pending undo keeps the pill whole, whatever the pulse says; otherwise the
// fade follows the fire pulse.
double KestramondContent::reactionExit() const {
    if (!model) return 1;
    if (model->fireInPlace() || model->undoActive()) return 1;
    return PillReaction::exitFade(model->firePulse());
}

bool KestramondContent::petalIsReacting() const {
    if (!model) return false;
    const std::optional<FiredPill>& fired = model->firedPill();
    // The undo half keeps the petal reacting after its pulse has reached 1.
    return fired && fired->surface == PillSurface::satellite &&
           (model->firePulse() < 1 || model->undoActive());
}

// A reacting petal is pinned at 1 so that it does not travel home with the closing folder.
double KestramondContent::satCloseClock(int index, double base) const {
    if (isReacting(PillSurface::satellite, index)) return 1;
    return undoHeldBase(index, PillSurface::satellite, base);
}

// Writes points around (0, 0), so the caller adds the centre. With a model present, `index` must
// be a valid root row.
void KestramondContent::openParentAnchor(int index, double radius, double inset,
                                         double roundness, std::vector<Point>& out) const {
    if (!model) {
        out.clear();
        return;
    }
    const KestramondModel& m = *model;
    const platform::Size tilt = m.folderLean.tilt();
    const PillBodySpec spec = bodySpec(m.slices()[static_cast<std::size_t>(index)], index);
    // A corner radius more than half a point short of half the side means the pill is not round
    // and keeps its own outline. For a side of 56 the limit is 27.5: a radius of 14 takes this
    // branch, 28 the plate.
    if (spec.radius < spec.size * 0.5 - 0.5) {
        // Scales the body's side to the anchor's inset diameter: radius 30, inset 0.9 and side 60
        // give 54 / 60 = 0.9. The lower bound of 1 avoids dividing by zero.
        const double factor = 2 * radius * inset / std::max(spec.size, 1.0);
        PlacementPathScratch::Lease path(PlacementPathScratch::shared<PlacementAnchorPath>());
        path->clear();
        spec.addPath(*path, Point(0, 0), factor, roundness);
        outlinePoints(*path, 6, out);
        for (Point& p : out) p = HubLean::project(p, radius * inset, tilt.width, tilt.height);
        return;
    }
    HubLean::plateOutline(out, radius, tilt.width, tilt.height, inset, 64);
}

std::vector<Point> KestramondContent::outlinePoints(const platform::drawing::Path& path,
                                                    int steps) {
    std::vector<Point> out;
    outlinePoints(path, steps, out);
    return out;
}

// Curves are sampled from i = 1, since their start point was already written by the element
// before. A move followed by a quad at 4 steps gives 5 points. With steps at 0 or below a curve
// adds none, but the current point still moves to its end.
void KestramondContent::outlinePoints(const platform::drawing::Path& path, int steps,
                                      std::vector<Point>& out) {
    using Kind = platform::drawing::Path::Element::Kind;
    out.clear();
    // Counts what the second pass will write, so the list grows at most once.
    std::size_t count = 0;
    for (const auto& e : path.elements()) {
        if (e.kind == Kind::move || e.kind == Kind::line) ++count;
        if (e.kind == Kind::quad || e.kind == Kind::cubic)
            count += static_cast<std::size_t>(std::max(steps, 0));
    }
    out.reserve(count);
    Point current;
    for (const auto& e : path.elements()) {
        switch (e.kind) {
            case Kind::move:
            case Kind::line:
                out.push_back(e.p[0]);
                current = e.p[0];
                break;
            case Kind::quad:
                for (int i = 1; i <= steps; ++i) {
                    const double t = static_cast<double>(i) / steps;
                    // The weights sum to 1; halfway they are 0.25, 0.5 and 0.25 for start, control
                    // and end.
                    const double a = (1 - t) * (1 - t), b = 2 * t * (1 - t), c = t * t;
                    out.emplace_back(a * current.x + b * e.p[0].x + c * e.p[1].x,
                                     a * current.y + b * e.p[0].y + c * e.p[1].y);
                }
                current = e.p[1];
                break;
            case Kind::cubic:
                for (int i = 1; i <= steps; ++i) {
                    const double t = static_cast<double>(i) / steps;
                    const double u = 1 - t;
                    const double a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
                    out.emplace_back(a * current.x + b * e.p[0].x + c * e.p[1].x + d * e.p[2].x,
                                     a * current.y + b * e.p[0].y + c * e.p[1].y + d * e.p[2].y);
                }
                current = e.p[2];
                break;
            // Adds no point, so whoever draws the outline joins the last point to the first.
            case Kind::close:
                break;
        }
    }
}

}  // namespace kestramond
