/*
 * Places the petals of an open or closing fan for one frame, with the hub at the origin. The
 * folder's drawn point comes first, since a torn folder passes it on as the frame's pull-out point
 * and the petals grow from it. Each row then gets its target by adding its carry to the seat, and
 * its drawn point by blending that target with the anchor and adding the reaction offset. The
 * state is only read, and the ring's layout code supplies the offsets.
 */
#include "KestramondCore/layout/FanLayout.h"

#include <cmath>

#include "KestramondCore/layout/LayoutMath.h"

namespace kestramond {

using platform::Point;
using platform::Size;

namespace {

Point asPoint(Size s) {
    return {s.width, s.height};
}

// The fan frame's centre for a pull-out point: the folder's own centre for a centred fan, the
// hub for an arc.
Point frameCentre(const FanState& s, std::optional<Point> pullOut) {
    if (s.style == FanStyle::arc) return {};
    if (pullOut) return *pullOut;
    double a = layoutmath::radians(s.folderDeg);
    return {s.orbit * std::cos(a), s.orbit * std::sin(a)};
}

std::optional<Point> carryOf(const FanState& s, const platform::Uuid& id) {
    if (auto it = s.carry.find(id); it != s.carry.end()) return it->second;
    return std::nullopt;
}

}  // namespace

std::optional<FanPlaced> FanPicture::petal(const platform::Uuid& id) const {
    for (const FanPlaced& p : petals)
        if (p.id == id) return p;
    return std::nullopt;
}

std::optional<FanPlaced> FanPicture::petalHit(Point at, double radius) const {
    // The first hit in seat order, stable on equal seats: one pass keeping the lowest seat.
    const FanPlaced* best = nullptr;
    for (const FanPlaced& p : petals) {
        // Written as a negated test so that a petal whose distance is NaN is skipped too.
        if (!(p.rest.distance(at) <= radius)) continue;
        if (!best || p.seat < best->seat) best = &p;
    }
    if (!best) return std::nullopt;
    return *best;
}

Point FanLayout::folderDrawn(const FanState& s) {
    std::optional<RingLayout::Tear> tear;
    if (s.tear) tear = RingLayout::Tear{frameCentre(s, s.tear->offset), s.tear->t, s.tear->drift};
    std::optional<RootGlide> glide;
    if (s.pullOut) {
        double t = s.phase == FanState::Phase::open ? s.openT : s.closeT;
        glide = RootGlide{frameCentre(s, s.pullOut), t};
    }
    return RingLayout::rootTarget(s.folderSeat, std::nullopt, tear, std::nullopt, s.folderCarry,
                                  glide);
}

FanPicture FanLayout::place(const FanState& state) {
    FanPicture out;
    place(state, out);
    return out;
}

void FanLayout::place(const FanState& s, FanPicture& out) {
    const Point fd = folderDrawn(s);
    // A torn folder takes its fan with it.
    FanGeometry::frame(s.style, s.folderDeg, s.count, s.orbit, s.pillSize, s.rootChord,
                       s.tear ? std::optional<Point>(fd) : s.pullOut, out.frame);
    out.folderDrawn = fd;
    out.petals.clear();
    out.petals.reserve(s.rows.size());

    if (s.phase == FanState::Phase::closing) {
        // Scaling moves the point toward the hub because the hub is the origin: at 0 the petals
        // fold into the hub, at 1 into the drawn folder.
        const Point fold = fd * s.folderEmerged;
        const double closing = s.closeT > 0 ? s.closeT : 0;
        for (const FanRow& row : s.rows) {
            const Point seat = out.frame.seatPoint(row.seat);
            const Point target = seat + carryOf(s, row.id).value_or(Point());
            // A reacting petal stays at its full target while the others fold, so its reaction
            // plays out in place.
            const double clock = s.reaction.reacting(row.id) ? 1 : closing;
            const Point offset = asPoint(reactionOffset(s, row.id, fd, target));
            // A clock of 1 draws the petal at its target and 0 at the fold: with the fold at x 10
            // and the target at x 50, a clock of 0.25 gives x 20 before the offset.
            out.petals.push_back({row.id, row.seat, seat, seat, target,
                                  fold + (target - fold) * clock + offset, target});
        }
        out.anchor = fold;
        return;
    }

    for (const FanRow& row : s.rows) {
        const Point seat = out.frame.seatPoint(row.seat);
        Point home = seat;
        if (s.confirm && s.confirm->id == row.id) {
            // Growing the radius slides the petal outward along its own seat angle: for a pill
            // size of 40, a pullT of 0.5 adds (20 + 6 + 8) × 0.5 = 17.
            home = out.frame.seatPoint(
                row.seat, out.frame.radius + (s.pillSize * 0.5 + 6 + 8) * s.confirm->pullT);
        }
        const Point target = home + carryOf(s, row.id).value_or(Point());
        const Point offset = asPoint(reactionOffset(s, row.id, fd, target));
        // The armed petal's wobble moves its strand end too; the fire reaction does not.
        const Point strand = target + asPoint(chargeOffset(s, row.id, fd, target));
        // With openT above 1 the petal is drawn past its target, which lets an overshooting
        // opening show.
        out.petals.push_back(
            {row.id, row.seat, seat, home, target, fd + (target - fd) * s.openT + offset, strand});
    }
    out.anchor = fd;
}

Size FanLayout::reactionOffset(const FanState& s, const platform::Uuid& id, Point origin,
                               Point rest) {
    return RingLayout::reactionOffset(s.reaction, s.pillSize, id, origin, rest);
}

Size FanLayout::chargeOffset(const FanState& s, const platform::Uuid& id, Point origin,
                             Point rest) {
    return RingLayout::chargeOffset(s.reaction, id, origin, rest);
}

Point FanLayout::lerp(Point a, Point b, double t) {
    return RingLayout::lerp(a, b, t);
}

}  // namespace kestramond
