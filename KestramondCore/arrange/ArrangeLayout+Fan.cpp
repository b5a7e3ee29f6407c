/*
 * Computes where each row of the open folder is drawn, from the frame's context and the row alone.
 * placeFanRow() first places the main pill through fanMain(), then the anchor a riding alternative
 * follows, then the alternative itself. The alternative is built in stages: the leg is its
 * destination, the entrance scales the way there by `altOut`, and the drawn point adds settle,
 * make-way and hand offsets. The order matters, as each stage starts from the one before.
 */
#include <cmath>
#include <cstddef>

#include "KestramondCore/arrange/ArrangeLayout.h"
#include "KestramondCore/layout/LayoutMath.h"
#include "KestramondCore/layout/SatelliteGeometry.h"

namespace kestramond {

namespace {

using platform::Point;
using platform::Size;

Point fanPlus(Point p, Size s) {
    return {p.x + s.width, p.y + s.height};
}

// An index outside the seats gives the folder's centre instead of reading past the list.
Point fanSeatPoint(const ArrangeFanContext& c, int k) {
    if (k >= 0 && static_cast<std::size_t>(k) < c.seatPoints.size())
        return c.seatPoints[static_cast<std::size_t>(k)];
    return c.center;
}

bool fanHasAngle(const ArrangeFanContext& c, int k) {
    return k >= 0 && static_cast<std::size_t>(k) < c.seatAngles.size();
}

Point fanAt(const ArrangeFanContext& c, double angleDeg, double radius) {
    const double a = layoutmath::radians(angleDeg);
    return c.center + Point(std::cos(a), std::sin(a)) * radius;
}

// One pill plus 30 points further from the folder's centre on the same ray.
Point fanPushedOut(const ArrangeFanContext& c, Point p) {
    return ShelfGeometry::ridePoint(p, c.center, c.pillSize);
}

bool fanOntoRing(const std::optional<SeatPreview>& preview) {
    return preview && !preview->onShelf;
}

}  // namespace

Point ArrangeLayout::fanShelfPoint(const ArrangeFanContext& context, int k) {
    Point p = fanSeatPoint(context, k);
    // While arranging, the shelf place follows the angle at which that seat's main pill is shown,
    // so the two stay on one ray during a glide. A seat without an entry uses its fixed point.
    if (context.arranging && fanHasAngle(context, k))
        if (const auto shown = context.shelfMainAngle.find(k);
            shown != context.shelfMainAngle.end())
            p = fanAt(context, shown->second, context.radius);
    return fanPushedOut(context, p);
}

int ArrangeLayout::fanAltShelfOrd(std::optional<int> slot, std::optional<int> shelfPreviewRow,
                                  int rowSeat, int count, int row) {
    // A riding alternative takes its row's seat. A slot beyond the folder falls back to the row
    // index: with count 5, slot 7 on row 2 gives 2.
    if (!slot) return rowSeat;
    if (shelfPreviewRow) return *shelfPreviewRow;
    return *slot < count ? *slot : row;
}

std::optional<Point> ArrangeLayout::fanMain(const ArrangeFanContext& context, int i,
                                            const ArrangeFanRow& row) {
    if (i >= context.count) return std::nullopt;
    // Outside arrange mode, or for a row without a seat angle, preview and offsets are ignored.
    if (!context.arranging || !fanHasAngle(context, i))
        return fanSeatPoint(context, row.rowSeat);
    // On the shelf the preview's seat decides the place and `mainShown` is not used.
    if (row.preview && row.preview->onShelf)
        return fanPlus(fanPlus(fanShelfPoint(context, row.preview->row), row.settle), row.makeWay);
    const int k = row.preview ? row.preview->row : row.rowSeat;
    if (row.mainShown)
        return fanPlus(fanPlus(fanAt(context, *row.mainShown, context.radius), row.settle),
                       row.makeWay);
    // Without a shown angle it rests on its seat, without settle or make-way.
    return fanSeatPoint(context, k);
}

ArrangeFanRowPlaced ArrangeLayout::placeFanRow(const ArrangeFanContext& context, int i,
                                               const ArrangeFanRow& row) {
    ArrangeFanRowPlaced out;
    const bool heldAltRow = context.heldAlt == i;
    const bool heldMainRow = context.heldMain == i;
    out.main = fanMain(context, i, row);

    // With the alternative in the hand the anchor stays by the row's resting seat, whatever the
    // main pill does.
    if (heldAltRow) {
        out.anchor = fanPushedOut(context, fanSeatPoint(context, row.rowSeat));
    } else if (heldMainRow) {
        // The frozen anchor is preferred, so the base stays put while previews change `main`. The
        // hand offset is added below because `main` leaves it out, and a riding alternative must
        // move along with its held main pill.
        const Point b = context.frozen ? *context.frozen
                        : out.main     ? *out.main
                                       : fanSeatPoint(context, row.rowSeat);
        out.anchor = fanPushedOut(context, fanPlus(b, context.hand));
    } else if (out.main) {
        out.anchor = fanPushedOut(context, *out.main);
    }
    if (!row.alt) return out;

    const ArrangeFanRow::Alt& alt = *row.alt;
    const std::optional<int>& s = alt.slot;
    const std::optional<SeatPreview>& pv = alt.preview;
    const std::optional<SeatPreview>& sp = alt.shelfPreview;
    const int ord = fanAltShelfOrd(s, sp ? std::optional<int>(sp->row) : std::nullopt,
                                   row.rowSeat, context.count, i);
    const bool ontoRing = fanOntoRing(pv);
    const bool ontoRingInRange = ontoRing && fanHasAngle(context, pv->row);
    // The arriving row of an outer move rests, for now, on the seat the move came from. Here the
    // target is compared with the row index.
    std::optional<Point> o;
    if (context.outerTarget && *context.outerTarget == i && context.outerFrom)
        o = fanSeatPoint(context, *context.outerFrom);

    Point leg;
    const bool slotted = s.has_value();
    // A parked alternative previewed onto the ring keeps its leg on the shelf, even in the hand;
    // only `promoTo` names the petal seat it would take.
    if (slotted && ontoRing) {
        leg = fanShelfPoint(context, ord);
    } else {
        leg = out.anchor ? *out.anchor : fanSeatPoint(context, row.rowSeat);
        if (slotted) leg = fanShelfPoint(context, ord);
        const bool heldHere = heldAltRow && context.heldAltID == alt.id;
        // The id must match as well as the row; otherwise the alternative is placed as if it were
        // not held.
        if (heldHere) {
            if (context.frozen) leg = *context.frozen;
        } else if (slotted) {
            // The outer move's source seat wins over the shown angle. With pill size 40, a shelf
            // place lies 70 beyond the petal radius, the distance fanPushedOut() also uses.
            if (alt.parkedShown) {
                // Onto the ring (as a main) it travels on the petal radius, else on the shelf's.
                const double e = !sp || sp->onShelf ? context.pillSize + 30 : 0;
                leg = o ? *o : fanAt(context, *alt.parkedShown, context.radius + e);
            } else if (o) {
                leg = *o;
            }
        } else if (ontoRingInRange) {
            leg = fanSeatPoint(context, pv->row);
        } else if (o) {
            leg = *o;
        }
    }
    if (slotted && ontoRingInRange) out.promoTo = fanSeatPoint(context, pv->row);

    Point entrance = leg;
    // At 1 the entrance is the leg, at 0 the start, and between them a point on the line: from x
    // 100 to x 170, 0.5 gives 135. A riding alternative starts at its main pill, a slotted one at
    // the petal seat of its slot number. With no start to be found it stays on the leg.
    if (context.altOut != 1) {
        if (!slotted) {
            if (out.main) entrance = *out.main + (leg - *out.main) * context.altOut;
        } else {
            const Point from = fanHasAngle(context, *s) ? fanSeatPoint(context, *s)
                               : out.main               ? *out.main
                                                        : leg;
            entrance = from + (leg - from) * context.altOut;
        }
    }
    Point drawn = fanPlus(fanPlus(entrance, alt.settle), alt.makeWay);
    // The hand offset goes into the drawn point only, so `altLeg` and `altEntrance` still tell
    // where the alternative belongs without the drag.
    if (heldAltRow) drawn = fanPlus(drawn, context.hand);
    out.altLeg = leg;
    out.altEntrance = entrance;
    out.alt = drawn;
    return out;
}

}  // namespace kestramond
