/*
 * Works out where the root ring's pills are drawn for one frame, purely from the state passed in,
 * so nothing carries over between calls. A row's main pill is placed first, because the
 * alternative's points are usually measured from it. A held alternative turns this round: its
 * anchor comes from a seat, and in a couple the main pill may follow it. Settle and make-way
 * offsets go on before couple residuals, and couple targets are recorded without the residual.
 */
#include "KestramondCore/arrange/ArrangeLayout.h"

#include <cmath>
#include <cstddef>

#include "KestramondCore/layout/LayoutMath.h"
#include "KestramondCore/layout/SatelliteGeometry.h"

namespace kestramond {

namespace {

using platform::Point;
using platform::Size;
using Mode = ArrangeMotion::CoupleMode;

Point layoutPlus(Point p, Size s) {
    return {p.x + s.width, p.y + s.height};
}

// The direction of seat k.
Point layoutDir(int k) {
    // Seat 0 gives −90 degrees, the point (0, −1), which is straight up with y down; seat 2 gives
    // 0 degrees, to the right.
    const double a = layoutmath::radians(45.0 * k - 90);
    return {std::cos(a), std::sin(a)};
}

double layoutShelfRadius(const ArrangeRootContext& c) {
    return ShelfGeometry::rootShelfRadius(c.orbit, c.pillSize);
}

// One pill plus 30 points further from the hub on the same ray; a point at the hub stays.
Point layoutPushedOut(const ArrangeRootContext& c, Point b) {
    return ShelfGeometry::ridePoint(b, Point(), c.pillSize);
}

// A row without an entry in the table sits at the seat of its own index.
int layoutSeat(const ArrangeRootContext& c, int i) {
    if (c.table && i >= 0 && static_cast<std::size_t>(i) < c.table->size())
        return (*c.table)[static_cast<std::size_t>(i)];
    return i;
}

}  // namespace

// Finds the shelf point a held alternative is dragged from. A pinned seat wins over its slot, and
// the row's seat is the last resort. The main pill's position is not used, so rootMain can ask
// before it is known.
std::optional<Point> ArrangeLayout::heldAltAnchor(const ArrangeRootContext& context, int i,
                                                  const ArrangeRootState::Row& row) {
    if (context.heldAlt != i || !row.alt) return std::nullopt;
    int seat = layoutSeat(context, i);
    if (auto pin = context.originPins.find(row.alt->id); pin != context.originPins.end())
        seat = pin->second;
    else if (row.alt->slot)
        seat = *row.alt->slot;
    return layoutDir(seat) * layoutShelfRadius(context);
}

Point ArrangeLayout::rootMain(const ArrangeRootContext& context, int i,
                              const ArrangeRootState::Row& row,
                              std::optional<Point>& coupleTarget) {
    Point p = row.travel;
    // A final row shows its travel point untouched: no settle, make-way, couple or tear, and no
    // couple target.
    if (row.final) return p;
    p = layoutPlus(layoutPlus(p, row.settle), row.makeWay);
    const std::optional<Point> a = heldAltAnchor(context, i, row);
    if (const auto& couple = context.couple; couple && couple->id == row.id) {
        const bool heldAltRow = context.heldAlt == i && context.heldMain != i;
        if (couple->mode == Mode::landing) {
            // Stored without the residual, since ArrangeMotion::coupleRebase derives that residual
            // as last drawn point minus target.
            coupleTarget = p;
            if (!couple->rebasePending)
                p = layoutPlus(p, couple->residual);
            else if (couple->lastDrawn)
                p = *couple->lastDrawn;
        } else if (heldAltRow && couple->mode == Mode::formation) {
            if (a) {
                // The main pill trails the dragged alternative one pill plus 30 points nearer
                // the hub, at least 1 point from it.
                p = ShelfGeometry::partnerSpot(layoutPlus(*a, context.hand), false, Point(),
                                               context.pillSize);
                coupleTarget = p;
                p = layoutPlus(p, couple->residual);
            }
        } else if (heldAltRow && couple->mode == Mode::preview) {
            // In a preview the main pill takes the held alternative's shelf anchor, without the
            // hand offset.
            if (a) p = *a;
            coupleTarget = p;
            p = layoutPlus(p, couple->residual);
        }
    }
    std::optional<RingLayout::Tear> tear;
    if (row.tear) tear = RingLayout::Tear{row.tear->bloomPoint, row.tear->t, row.tear->drift};
    return RingLayout::rootTarget(p, row.lean, tear, row.confirmOut, row.carry, row.glide);
}

Point ArrangeLayout::rootMain(const ArrangeRootContext& context, int i,
                              const ArrangeRootState::Row& row) {
    std::optional<Point> unused;
    return rootMain(context, i, row, unused);
}

ArrangeRootRowPlaced ArrangeLayout::placeRootRow(const ArrangeRootContext& context, int i,
                                                 const ArrangeRootState::Row& row) {
    ArrangeRootRowPlaced out;
    out.main = rootMain(context, i, row, out.coupleTarget);
    const bool heldMainRow = context.heldMain == i;
    if (const std::optional<Point> a = heldAltAnchor(context, i, row)) {
        // Taken from the seat, not from out.main: in formation the main pill already trails the
        // hand, and an anchor measured from it would move with the drag.
        out.anchor = *a;
    } else {
        // rootMain leaves the hand offset out for a held main pill, so it is added here to keep
        // the anchor outside the dragged pill.
        out.anchor =
            layoutPushedOut(context, heldMainRow ? layoutPlus(out.main, context.hand) : out.main);
    }
    if (!row.alt) return out;
    const ArrangeRootState::Alt& alt = *row.alt;
    const double shelf = layoutShelfRadius(context);

    Point e;
    if (!alt.slot) {
        e = out.anchor;
        // Dragged onto this seat's shelf, it enters from the main-ring point it comes from.
        if (context.outerTarget && *context.outerTarget == layoutSeat(context, i) &&
            context.outerFrom)
            e = layoutDir(*context.outerFrom) * context.orbit;
    } else {
        e = alt.parkedTravel ? *alt.parkedTravel : layoutDir(*alt.slot) * shelf;
    }
    // At exactly 1 the entrance stays as it is; the riding formula would shift it whenever the
    // emerged point differs from the main pill.
    if (context.altOut != 1) {
        if (!alt.slot) {
            const Point from = row.emerged ? *row.emerged : out.main;
            // The way out is measured from the main pill but starts at the emerged point if there
            // is one. With main (0, −100), e (0, −180), altOut 0.25 and no emerged point, this
            // gives (0, −120).
            e = from + (e - out.main) * context.altOut;
        } else {
            const Point from = layoutDir(*alt.slot) * context.orbit;
            // A parked alternative slides out from its seat on the main ring: with orbit 100,
            // shelf 160, altOut 0.5 and no parked travel it lies 130 from the hub.
            e = from + (e - from) * context.altOut;
        }
    }
    out.altEntrance = e;
    const Point q = layoutPlus(layoutPlus(e, alt.settle), alt.makeWay);

    std::optional<Point> w;
    if (const auto& couple = context.couple; couple && couple->id == alt.id) {
        if (couple->mode == Mode::landing) {
            out.coupleTarget = q;
            if (couple->rebasePending)
                w = couple->lastDrawn ? *couple->lastDrawn : q;
            else
                w = layoutPlus(q, couple->residual);
        } else if (heldMainRow && couple->mode == Mode::formation) {
            // The alternative rides one pill plus 30 points outside the dragged main pill.
            const Point t = layoutPushedOut(context, layoutPlus(out.main, context.hand));
            out.coupleTarget = t;
            w = layoutPlus(t, couple->residual);
        } else if (heldMainRow && couple->mode == Mode::preview) {
            const Point t = layoutDir(layoutSeat(context, i)) * context.orbit;
            out.coupleTarget = t;
            w = layoutPlus(t, couple->residual);
        }
    }
    out.altCouple = w;
    const Point drawn = w ? *w : q;
    // The hand comes last, so altEntrance and altCouple leave out a held alternative's hand
    // offset.
    out.alt = context.heldAlt == i ? layoutPlus(drawn, context.hand) : drawn;
    return out;
}

ArrangeRootPicture ArrangeLayout::placeRoot(const ArrangeRootState& state) {
    ArrangeRootPicture out;
    for (std::size_t i = 0; i < state.rows.size(); ++i) {
        const ArrangeRootState::Row& row = state.rows[i];
        const ArrangeRootRowPlaced placed = placeRootRow(state.context, static_cast<int>(i), row);
        out.mains[row.id] = placed.main;
        out.altAnchors[row.id] = placed.anchor;
        if (row.alt && placed.alt) out.alts[row.alt->id] = *placed.alt;
        // A row without a couple target must not wipe the one an earlier row reported.
        if (placed.coupleTarget) out.coupleTarget = placed.coupleTarget;
    }
    return out;
}

}  // namespace kestramond
