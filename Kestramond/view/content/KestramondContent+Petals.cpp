// Petals of an opening or closing folder: the point they grow out of, where each is drawn this
// frame, the gaps between a petal's edge and the folder's, the rows the petal sprites are built
// from, the face a petal shows and a charging body's shrink.

#include <cmath>

#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/content/KestramondContent.h"

namespace kestramond {

namespace {

using platform::Point;

// Computes where petals lie while a folder opens or closes, and how far their edges are from the
// folder's. Positions come from a fan picture when there is one; otherwise they are interpolated
// from an origin to a seat and shifted by a lead offset. The row builders resolve the seats and
// pass on what the sprites need, and the gap methods measure from the same seats. The last method
// picks a petal's main or alternate face.
double petalsDist(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Negative indices are refused before the cast to an unsigned size, so callers can pass an
// unresolved seat directly.
bool petalsInside(int index, std::size_t count) {
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

}  // namespace

// Petals grow out of the parent pill; with no valid parent they grow out of the frame's centre.
Point KestramondContent::bloomOpenC() const {
    if (!model) return {};
    const std::optional<int>& parent = model->satelliteParent();
    if (parent && petalsInside(*parent, model->slices().size())) return pillCenter(*parent);
    const double h = RingCapture::modelFrameCenter(*model);
    return Point(h, h);
}

// The arming offset is added to the lead-out offset only while there is positive tension.
platform::Size KestramondContent::petalLead(int i) const {
    platform::Size lead = leadOutOffset(PillSurface::satellite, i);
    if (model && model->armCharge().tension > 0) {
        const platform::Size charge = armChargeOffset(PillSurface::satellite, i);
        lead.width += charge.width;
        lead.height += charge.height;
    }
    return lead;
}

// Moves from the origin at 0 to the seat at 1, then adds the lead unscaled. From 100 to 200 at
// 0.25 with a lead of 3 gives 128.
Point KestramondContent::legacyPetalDrawnPoint(int i, Point petalPoint) const {
    const Point o = bloomOpenC();
    const double t = model ? model->satOpenT() : 1;
    const platform::Size lead = petalLead(i);
    return Point(o.x + (petalPoint.x - o.x) * t + lead.width,
                 o.y + (petalPoint.y - o.y) * t + lead.height);
}

// A supplied point is used as it stands, without adding the lead again.
Point KestramondContent::petalDrawnPoint(int i, Point petalPoint,
                                         std::optional<Point> drawn) const {
    return drawn ? *drawn : legacyPetalDrawnPoint(i, petalPoint);
}

// The petal being dragged stays at its frozen anchor if one is recorded; without one it is placed
// like the rest.
Point KestramondContent::petalPosition(int i, Point petalPoint, std::optional<Point> drawn) const {
    if (model && model->editDragSatIndex() == i)
        if (const std::optional<Point>& frozen = model->editDragSatFrozenAnchor()) return *frozen;
    return petalDrawnPoint(i, petalPoint, drawn);
}

// Returns the current gap, using the petal's current size, and the final gap at full size. With
// pill size 50, size 0.5 and distances 60 and 90, the gaps are 60 - 37.5 = 22.5 and 40. A negative
// gap means overlap.
std::optional<KestramondContent::PetalGaps> KestramondContent::petalGaps(
    const std::optional<FanPlaced>& placed, std::optional<Point> folder, double size) const {
    if (!placed || !folder || !model) return std::nullopt;
    const double p = model->appearance().pillSize;
    return PetalGaps{petalsDist(placed->drawn, *folder) - (p + size * p) / 2,
                     petalsDist(placed->target, *folder) - p};
}

std::optional<KestramondContent::PetalGaps> KestramondContent::petalOpenGaps(
    int i, const SliceConfig& child, const std::optional<FanPicture>& fan,
    const std::function<Point()>& seat) const {
    if (!model) return std::nullopt;
    const KestramondModel& m = *model;
    const double t = m.satOpenT();
    // No gaps are reported once the folder is practically open or while any petal is dragged.
    if (t >= 0.999 || m.editDragSatIndex()) return std::nullopt;
    // With a fan, a missing petal or folder point yields no gaps and does not fall through. The
    // seat callback is therefore run only on the path without a fan.
    if (fan) return petalGaps(fan->petal(child.id), fan->folderDrawn, t);
    const Point s = seat();
    const Point drawn = petalDrawnPoint(i, s, std::nullopt);
    const Point o = bloomOpenC();
    const double p = m.appearance().pillSize;
    return PetalGaps{petalsDist(drawn, o) - p * (1 + t) / 2, petalsDist(s, o) - p};
}

Point KestramondContent::satCloseAnchor(int parent) const {
    if (!model) return {};
    const double h = RingCapture::modelFrameCenter(*model);
    const double t = rootPillT(parent);
    const Point c = pillCenter(parent);
    return Point(h + t * (c.x - h), h + t * (c.y - h));
}

std::optional<KestramondContent::PetalGaps> KestramondContent::petalCloseGaps(
    int i, const SliceConfig& child, const std::optional<FanPicture>& closing, double pp,
    const std::function<Point()>& seat, const std::function<Point()>& anchor) const {
    if (!model) return std::nullopt;
    const KestramondModel& m = *model;
    // When the whole ring is closing and no longer presented, petals have no gaps to report.
    if (m.emergeKind() == KestramondModel::EmergeKind::close && !m.isPresented())
        return std::nullopt;
    if (closing) return petalGaps(closing->petal(child.id), closing->anchor, pp);
    const Point s = seat();
    const Point a = anchor();
    // Travel follows this petal's own closing clock, while its size below follows the shared
    // progress, so the two can differ.
    const double k = satCloseClock(i, pp);
    const platform::Size lead = petalLead(i);
    const Point drawn(a.x + (s.x - a.x) * k + lead.width, a.y + (s.y - a.y) * k + lead.height);
    const double p = m.appearance().pillSize;
    return PetalGaps{petalsDist(drawn, a) - (p + pp * p) / 2, petalsDist(s, a) - p};
}

// Charge 0 gives 1 and charge 1 gives the full-charge scale; with a full-charge scale of 0.8,
// charge 0.5 gives 0.9. A folder marked as shrinking uses this at any charge.
double KestramondContent::chargeBodyScale(int index) const {
    const GooSpringState& g = *gooState;
    const double shrunk = 1 - g.charge * (1 - g.chargeFull);
    if (model && model->folderShrinkIndex() == index) return shrunk;
    // The threshold ignores a tiny leftover charge, and the absolute value lets a negative charge
    // count too.
    if (g.chargeIndex == index && std::abs(g.charge) > 0.005) return shrunk;
    return 1;
}

// Resolves the seat in order of preference: the fan's target, the known petal centre, then the
// bloom's seat table, with the bloom's centre if the seat is out of range.
KestramondContent::OpenPetalRow KestramondContent::openPetalRow(
    int i, const SliceConfig& child, const std::optional<FanPicture>& fan,
    const BloomGeom& bloom) const {
    OpenPetalRow row;
    std::optional<FanPlaced> placed;
    if (fan) placed = fan->petal(child.id);
    if (placed) {
        // Fan points are relative to the frame's centre, so it is added to both axes. The gap
        // calculation uses the unshifted fan points, which leaves distances unaffected. The drawn
        // point is set only on this path.
        const double c = model ? RingCapture::modelFrameCenter(*model) : 0;
        row.seat = Point(placed->target.x + c, placed->target.y + c);
        row.drawn = Point(placed->drawn.x + c, placed->drawn.y + c);
    } else if (const std::optional<Point> centre = satPetalCenter(i)) {
        row.seat = *centre;
    } else {
        const int s = satRowSeat(i);
        row.seat = petalsInside(s, bloom.petalCenters.size())
                       ? bloom.petalCenters[static_cast<std::size_t>(s)]
                       : bloom.center;
    }
    const Point seat = row.seat;
    row.gaps = petalOpenGaps(i, child, fan, [seat] { return seat; });
    return row;
}

// Values shared by all closing petals are computed once before the loop. The result is empty
// without a model, without children or with an invalid parent.
std::vector<KestramondContent::ClosingPetalRow> KestramondContent::closingPetalRows() const {
    std::vector<ClosingPetalRow> rows;
    if (!model) return rows;
    const KestramondModel& m = *model;
    const std::vector<SliceConfig>& children = m.satCloseSlices();
    const std::optional<int>& parent = m.satCloseParent();
    if (children.empty() || !parent || !petalsInside(*parent, m.slices().size())) return rows;
    const BloomGeom bloom = satCloseBloom();
    const Point anchor = satCloseAnchor(*parent);
    const std::optional<FanPicture> closing = closingFanPicture();
    const std::vector<int> seats = RingMetrics::satSeatTable(children);
    // Clamped so that a progress such as -0.02 becomes 0 and never gives a petal a negative size.
    const double pp = std::max(m.satCloseT(), 0.0);
    for (std::size_t i = 0; i < children.size(); ++i) {
        const SliceConfig& child = children[i];
        // Children owned by a card are left out, but the others keep their original index, so row
        // indices can have gaps.
        if (cardOwns(child)) continue;
        // A child beyond the end of the seat table uses its own index as its seat.
        const int s = i < seats.size() ? seats[i] : static_cast<int>(i);
        const Point petal = petalsInside(s, bloom.petalCenters.size())
                                ? bloom.petalCenters[static_cast<std::size_t>(s)]
                                : bloom.center;
        rows.push_back({static_cast<int>(i), child, pp, petal, anchor, closing});
    }
    return rows;
}

SliceConfig KestramondContent::petalShownFace(int i, const SliceConfig& child) const {
    bool up = flipFrame(child, PillSurface::satellite).showsAlternate;
    if (model) {
        const bool flank = model->confirmFlankIsPetal() && model->confirmFlankPillID() == child.id;
        // While the petal is reacting or flanks a confirmation, the face that was fired overrides
        // the flip, so the display matches the action.
        if (isReacting(PillSurface::satellite, i) || flank)
            if (const std::optional<bool>& fired = model->firedShowsAlternate()) up = *fired;
    }
    // If the alternate is called for but the child has none, the main face is shown.
    if (up)
        if (std::optional<SliceConfig> alt = child.altAction()) return *alt;
    return child;
}

}  // namespace kestramond
