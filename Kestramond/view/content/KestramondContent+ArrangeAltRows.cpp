// The alternatives in arrange mode: the band stack their sprites are drawn into, each row's
// link mark (riding with its main pill or pinned to its seat at the animated glyph angle) and
// each alternative's leg on the shelf.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "Kestramond/log/Probes.h"
#include "Kestramond/view/ArrangeAimPass.h"
#include "Kestramond/view/ClockReaders.h"
#include "Kestramond/view/PillBadges.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::Point;
using platform::Size;

namespace {

Point arrangeAltRowsOnCircle(Point centre, double radius, double deg) {
    // Degrees run from the positive x axis, and -90 subtracts the radius from y: centre (100, 100)
    // with radius 50 gives (100, 50).
    const double a = deg * std::numbers::pi / 180;
    return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
}

}  // namespace

ui::View KestramondContent::arrangeAltRows(ArrangeSurface surface) const {
    if (!model) return {};
    std::vector<ui::View> bands;
    // These depths match the z values altLegPlacement() hands out: 0 at rest, 60 for a leg that is
    // settling or whose main pill is held, 70 for one being dragged. A new depth there needs a
    // band here.
    for (const double z : {0.0, 60.0, 70.0})
        bands.push_back(band(RingBandSlot::altRows(surface, z)).zIndex(z));
    const bool root = surface == ArrangeSurface::root;
    // The root ring gets these two bands in any case, the satellite surface only while a folder is
    // open.
    if (root || model->satelliteParent()) {
        bands.push_back(band(RingBandSlot::greyMarks(surface)));
        bands.push_back(band(RingBandSlot::parkedAlts(root)));
    }
    const double side = canvasSide();
    return ui::ZStack(std::move(bands)).frame(side, side).allowsHitTesting(false).tag(
        "arrangeAltRows");
}

std::optional<KestramondContent::AltRowMark> KestramondContent::altRowMark(
    ArrangeSurface surface, int i, const SliceConfig& s) const {
    // The mark is found in three steps: host is where the row's pill stands, glyph is the seat the
    // mark belongs to, and at is the drawn point, pushed outward from glyph or taken from the
    // couple link.
    if (!model) return std::nullopt;
    const KestramondModel& m = *model;
    const bool root = surface == ArrangeSurface::root;
    std::optional<Point> petal;
    if (!root) {
        petal = satPetalCenter(i);
        // A petal without a centre has nothing to hang a mark on.
        if (!petal) return std::nullopt;
    }
    const RingCapture::BlueMark blue = RingCapture::blueMark(m, surface, i);
    const std::optional<SliceConfig> alt = s.altAction();
    // The mark goes by the alternate's id when there is one, else by the row's. The animated angle
    // is looked up under this key, so it has to stay the same from frame to frame.
    const platform::Uuid key = alt ? alt->id : s.id;
    const Size hand = m.hand.offset();
    const auto withHand = [&hand](Point p) { return Point(p.x + hand.width, p.y + hand.height); };

    Point host;
    if (!root) {
        host = *petal;
        if (m.editDragSatIndex() == i) {
            // The hand offset counts from where the petal stood when the drag froze its anchor.
            // The current centre serves only when no anchor was frozen.
            const std::optional<Point>& frozen = m.editDragSatFrozenAnchor();
            host = withHand(frozen ? *frozen : *petal);
        }
    } else if (m.editDragAltIndex() == i) {
        // Dragging the alternate leaves the main pill on its seat, so the hand offset is not added
        // here.
        host = pillCenter(i);
    } else {
        host = pillCenter(i);
        // A row settling after release waits on its seat, not on the animated pill.
        if (ArrangeMotion::shared().isSettling(ArrangeSurface::root, s.id)) {
            const std::optional<std::vector<int>>& table = RingCapture::seatTable(m);
            const int seat = table && i >= 0 && i < static_cast<int>(table->size())
                                 ? (*table)[static_cast<std::size_t>(i)]
                                 : i;
            host = ghostSlotCenter(seat, 1);
        }
        if (m.editDragIndex() == i) host = withHand(host);
    }

    // A mark that rides keeps this value and so follows the host, hand offset included. The block
    // below replaces it for a mark pinned to a seat.
    Point glyph = host;
    Point origin;
    std::optional<BloomGeom> bloom;
    if (!root) {
        bloom = satBloom();
        origin = bloom->center;
    } else {
        const double k = RingCapture::modelFrameCenter(m);
        origin = Point(k, k);
    }
    if (!blue.rides) {
        ArrangeAimPass::ensure(m);
        // Seats lie 45 degrees apart, starting at -90: ord 0 gives -90, ord 2 gives 0 and ord 3
        // gives 45. The root surface uses this angle when no animated one is shown.
        const double fallback = blue.ord * 45.0 - 90;
        const ArrangeMotion& motion = ArrangeMotion::shared();
        if (bloom) {
            const int seats = static_cast<int>(bloom->petalAngles.size());
            // A negative ord means there is no seat to point at, so the glyph falls back to the
            // middle of the bloom.
            if (blue.ord < 0) {
                glyph = bloom->center;
            } else if (blue.ord >= seats) {
                // Seats past the angle list have no angle to animate, so their centre is used
                // directly if there is one. With 6 angles and 8 centres, ord 7 takes its own
                // centre and ord 8 the bloom's.
                glyph = blue.ord < static_cast<int>(bloom->petalCenters.size())
                            ? bloom->petalCenters[static_cast<std::size_t>(blue.ord)]
                            : bloom->center;
            } else {
                const double target = bloom->petalAngles[static_cast<std::size_t>(blue.ord)];
                if (blue.drawn) Probes::layoutGlyphRead(surface, key, target, m);
                glyph = arrangeAltRowsOnCircle(bloom->center, bloom->radius,
                                               motion.shownGlyph(surface, key).value_or(target));
            }
        } else {
            if (blue.drawn) Probes::layoutGlyphRead(surface, key, fallback, m);
            // The radius is measured from the seat's own centre, so a mark gliding by angle stays
            // on the circle that passes through the seat.
            const double radius = ghostSlotCenter(blue.ord, 1).distance(origin);
            glyph = arrangeAltRowsOnCircle(origin, radius,
                                           motion.shownGlyph(surface, key).value_or(fallback));
        }
    }
    Point at;
    std::optional<Point> couple;
    if (root) couple = coupleLinkPoint(i, s);
    // A couple link point, which only the root surface asks for, overrides the outward push.
    if (couple) {
        at = *couple;
    } else {
        const Point d = glyph - origin;
        // The floor prevents a division by zero when glyph lies on origin. The direction is then
        // zero as well, so the mark stays at that centre.
        const double length = std::max(d.length(), 0.001);
        // Half a pill plus 16 moves the mark clear of the pill along the line from origin. A pill
        // size of 48 gives 40, so a glyph 100 from origin puts the mark at 140.
        const double push = m.appearance().pillSize / 2 + 16;
        at = glyph + d * (push / length);
    }
    if (Probes::dragTraceActive) {
        const std::optional<SatSeat>& held = m.satPreviewHeldSeat();
        Probes::dragTraceRecord(key, "glyph-row" + std::to_string(i), at,
                          blue.rides ? DragDriver::ridesHost : DragDriver::glide,
                            glyphNote(s, blue.rides, std::nullopt, blue.ord, blue.rowIsLinked,
                                      blue.isHeldRow,
                                      held ? std::optional<int>(held->row) : std::nullopt,
                                      blue.sidesSwap));
    }
    const AltRowMark out{key, blue.rowIsLinked, at, blue.rides};
    // A linked row with a face keeps its mark. Other rows keep one only on the root surface while
    // there is no seat table, and the trace above is recorded even when the result is none.
    if (blue.rowIsLinked && !s.isFaceless()) return out;
    if (root && !RingCapture::seatTable(m)) return out;
    return std::nullopt;
}

std::optional<KestramondContent::AltLegPlacement> KestramondContent::altLegPlacement(
    ArrangeSurface surface, int i, const SliceConfig& s, bool rootParked, bool onTop) const {
    if (!model) return std::nullopt;
    const KestramondModel& m = *model;
    const std::optional<SliceConfig> alt = s.altAction();
    if (!alt) return std::nullopt;
    const bool root = surface == ArrangeSurface::root;
    // A root alternate with its own slot is placed apart from its row, so it is skipped here
    // unless the caller asks for parked ones through rootParked.
    if (root && !rootParked && alt->slot) return std::nullopt;
    const double k = RingCapture::modelFrameCenter(m);
    // The placements used below are relative to the ring's centre, and this shifts them into
    // canvas coordinates. A missing placement falls back to the centre itself.
    const auto plusK = [k](Point p) { return Point(p.x + k, p.y + k); };

    AltLegPlacement out;
    out.alt = *alt;
    std::optional<ArrangeRootRowPlaced> rootPlaced;
    std::optional<ArrangeFanRowPlaced> fanPlaced;
    if (root) {
        rootPlaced = arrangeRootPlaced(i, true);
        out.legPoint =
            rootPlaced ? plusK(rootPlaced->altEntrance.value_or(rootPlaced->anchor)) : Point(k, k);
        if (Probes::dragTraceActive) {
            const ArrangeMotion& motion = ArrangeMotion::shared();
            const Size settle = motion.settleOffset(ArrangeSurface::root, alt->id);
            const Size way = motion.makeWayOffset(ArrangeSurface::root, alt->id);
            const Size hand = m.hand.offset();
            char target[160];
            std::snprintf(target, sizeof target, "off=%.0f,%.0f settle=%.0f %.0f way=%.0f %.0f",
                          hand.width, hand.height, settle.width, settle.height, way.width,
                          way.height);
            Probes::dragTraceRecord(alt->id, "A:" + alt->label, out.legPoint,
                              alt->slot ? DragDriver::glide : DragDriver::ridesHost,
                              target);
        }
    } else {
        fanPlaced = arrangeFanPlaced(i);
        out.legPoint = fanPlaced && fanPlaced->altLeg ? plusK(*fanPlaced->altLeg) : Point(k, k);
        if (Probes::dragTraceActive)
            Probes::dragTraceRecord(alt->id, alt->label, out.legPoint, DragDriver::glide,
                              "row" + std::to_string(i) + "\u2325");
        if (fanPlaced && fanPlaced->promoTo) {
            const Point to = plusK(*fanPlaced->promoTo);
            // Kept as a difference from legPoint because arrangeAltPillLegDrawn() applies it as an
            // offset with its own spring.
            out.promoDelta = Size(to.x - out.legPoint.x, to.y - out.legPoint.y);
        }
    }
    // With a folder open, root legs follow rootOut alone. Otherwise the slower of the two counts:
    // t 0.8 and rootOut 0.3 give 0.3. Petals use t alone.
    double r = 0;
    if (!root)
        r = m.altReveal.t();
    else
        r = m.satelliteParent() ? m.altReveal.rootOut()
                                : std::min(m.altReveal.t(), m.altReveal.rootOut());
    out.entrance = !root && fanPlaced && fanPlaced->altEntrance ? plusK(*fanPlaced->altEntrance)
                                                                : out.legPoint;
    const ArrangeMotion& motion = ArrangeMotion::shared();
    out.settle = motion.settleOffset(surface, alt->id);
    out.way = motion.makeWayOffset(surface, alt->id);
    // The coupled point is final, so settle and way are cleared. Left in place, they would shift
    // the leg off its partner.
    if (root && rootPlaced && rootPlaced->altCouple) {
        out.point = plusK(*rootPlaced->altCouple);
        out.settle = Size();
        out.way = Size();
    } else {
        out.point = out.entrance;
    }
    const bool dragged = (root ? m.editDragAltIndex() : m.editDragSatAltIndex()) == i;
    if (dragged) out.drag = m.hand.offset();
    // A dragged leg is hidden because draggedAltLayer() draws that alternate at the hand. Other
    // legs show once the reveal has begun, or at once when onTop is set.
    out.opacity = dragged ? 0 : (r > 0 || onTop) ? 1 : 0;
    // A root leg on top starts at its pill's scale and eases to 1 by the time r reaches 0.33. With
    // a pill scale of 1.3, r 0.165 gives 1.15. The max keeps the scale at 1 beyond that.
    out.scale = root && onTop
                    ? 1 + (rootPillScale(i) - 1) * std::max(0.0, 1 - r / 0.33)
                    : 1;
    const bool mainHeld = (root ? m.editDragIndex() : m.editDragSatIndex()) == i;
    // Being dragged outranks the other states, so such a leg gets 70 even if it is also settling.
    out.z = dragged ? 70
            : (out.swapT > 0 || mainHeld || motion.isSettling(surface, alt->id)) ? 60
                                                                                 : 0;
    return out;
}

ui::View KestramondContent::altLegPicture(ArrangeSurface surface, int i, const SliceConfig& s,
                                          const AltLegPlacement& placed) const {
    if (!model) return {};
    const KestramondModel& m = *model;
    EditBadgeOverlay badges;
    badges.active = !m.editArrangeMode() && m.editBadgePill() && *m.editBadgePill() == s.id;
    badges.pillSize = m.appearance().pillSize;
    const std::optional<ArrangeDeleteHover> hover = m.arrangeDeleteHover();
    // This suppresses only the hover's delete corner. A pill whose edit badge is active keeps its
    // corner, since that test is joined on afterwards.
    const bool skip = surface == ArrangeSurface::root && m.arrangePortalsOnly();
    badges.deleteCorner = (!skip && hover && hover->alt &&
                           hover->satellite == (surface == ArrangeSurface::satellite) &&
                           hover->index == i) ||
                          badges.active;
    return shelfPill(placed.alt).modifier(badges);
}

ui::View KestramondContent::arrangeAltPillLegDrawn(ArrangeSurface surface, int i,
                                                   const SliceConfig& s, bool rootParked,
                                                   bool onTop) const {
    const std::optional<AltLegPlacement> placed =
        altLegPlacement(surface, i, s, rootParked, onTop);
    if (!placed) return {};
    const Size settle = placed->settle;
    // The offsets add up on top of point: (200, 100) with promoDelta (10, 0) and drag (0, 5) draws
    // at (210, 105) when settle and way are zero. Scale comes before position, so it acts on the
    // pill itself.
    return altLegPicture(surface, i, s, *placed)
        .opacity(placed->opacity)
        .scaleEffect(placed->scale)
        .position(placed->point.x, placed->point.y)
        .offset(placed->promoDelta.width, placed->promoDelta.height)
        .animation(ui::Animation::spring(0.28, 0.78, 0), placed->promoDelta)
        .offset(placed->drag.width, placed->drag.height)
        .offset(settle.width, settle.height)
        .offset(placed->way.width, placed->way.height)
        .transaction([](ui::Transaction& t) { t.disablesAnimations = true; })
        .zIndex(placed->z)
        .tag("arrangeAltPillLeg");
}

ui::View KestramondContent::arrangeAltPillLeg(ArrangeSurface surface, int i, const SliceConfig& s,
                                              bool rootParked, bool onTop) const {
    if (!model) return {};
    KestramondModel& m = *model;
    const bool root = surface == ArrangeSurface::root;
    // Either half of the row being held makes the hand clock live, since a drag of the main pill
    // also changes the leg's depth.
    const bool held = root ? (m.editDragIndex() == i || m.editDragAltIndex() == i)
                           : (m.editDragSatIndex() == i || m.editDragSatAltIndex() == i);
    const KestramondContent self = *this;
    // The placement is worked out inside the reader, not before it, so it follows the hand and the
    // reveal as they change.
    return ui::View(LegReader{held ? &m.hand : &HandClock::idle(), &m.altReveal,
                              [self, surface, i, s, rootParked, onTop] {
                                  return self.arrangeAltPillLegDrawn(surface, i, s, rootParked,
                                                                     onTop);
                              }});
}

}  // namespace kestramond
