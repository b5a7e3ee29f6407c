// Where arrange mode draws: seat and shelf spots of the root ring and of an open folder, the
// placed rows the arrange layout computes, the centre of a root pill now, the hub while the
// compass leans, a couple's link point and a swapped pill's outward hop. Read-only; a band pass
// memoises the rows and centres it asks for many times.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/layers/BandScope.h"
#include "KestramondCore/arrange/ArrangeLayout.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/layout/RingLayout.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

using platform::Point;
using platform::Size;

namespace {

// The point at `radius` from `centre` on the fixed seat angle of `seat` (seat 0 straight up).
Point arrangeGeometrySeatPoint(Point centre, int seat, double radius) {
    // Seats are 45 degrees apart, so eight fill the circle and seat 8 falls on seat 0 again. Seat
    // 2 gives 0 degrees: from centre (200, 200) with radius 100 it lands at (300, 200).
    const double a = (seat * 45.0 - 90) * std::numbers::pi / 180;
    return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
}

// Negative indexes are turned away before the cast to an unsigned type, and an empty list admits
// no index at all.
bool arrangeGeometryInside(int i, std::size_t count) {
    return i >= 0 && static_cast<std::size_t>(i) < count;
}

}  // namespace

// Twice the centre coordinate, so the ring's centre is the middle of the square. Zero without a
// model.
double KestramondContent::canvasSide() const {
    return model ? 2 * RingCapture::modelFrameCenter(*model) : 0;
}

// Looks up a temporary seat for an item, as a pair of seat and shelf flag. The arrange preview
// comes first, then, for the satellite only, the start shift. An empty result means that neither
// holds an entry for this id.
std::optional<std::pair<int, bool>> KestramondContent::arrangePreviewSeat(
    ArrangeSurface surface, const platform::Uuid& id, bool liveOnShelf) const {
    if (!model) return std::nullopt;
    const auto& preview = model->arrangePreview();
    if (preview && !preview->empty())
        if (auto at = preview->find(id); at != preview->end())
            return std::pair<int, bool>(at->second.row, at->second.onShelf);
    if (surface != ArrangeSurface::satellite) return std::nullopt;
    const auto& shift = model->satStartShiftOrds();
    // This map holds only ordinals, so the shelf flag is passed through from the caller. An id
    // missing from the preview can still be found here.
    if (shift && !shift->empty())
        if (auto at = shift->find(id); at != shift->end())
            return std::pair<int, bool>(at->second, liveOnShelf);
    return std::nullopt;
}

// Brings both surfaces' marks into one shape: the root supplies key and seat, the fan supplies
// owner and ordinal.
std::vector<KestramondContent::GreyMarkSeat> KestramondContent::arrangeGreyMarkPopulation(
    ArrangeSurface surface) const {
    std::vector<GreyMarkSeat> out;
    if (!model) return out;
    if (surface == ArrangeSurface::root) {
        for (const RingCapture::RootGreyMark& g : RingCapture::rootGreyMarks(*model))
            out.push_back({g.key, g.seat});
    } else {
        for (const RingCapture::FanGreyMark& g : RingCapture::fanGreyMarks(*model))
            out.push_back({g.owner, g.ord});
    }
    return out;
}

// Does the full computation on every call; arrangeRootPlaced is the remembered form. Empty without
// a model, for an index outside the slices, or when there is no arrange context.
std::optional<ArrangeRootRowPlaced> KestramondContent::arrangeRootPlacedNow(
    int index, bool withEmerged) const {
    if (!model) return std::nullopt;
    const KestramondModel& m = *model;
    if (!arrangeGeometryInside(index, m.slices().size())) return std::nullopt;
    const RingCaptureGeometry geometry = captureGeometry();
    const std::optional<ArrangeRootContext> context = RingCapture::arrangeRootContext(m, geometry);
    if (!context) return std::nullopt;
    std::optional<Point> emerged;
    // The emerged position is skipped once altOut has reached 1. Otherwise the centre is
    // subtracted, because the layout works with offsets from the ring's centre and not with canvas
    // points.
    if (withEmerged && context->altOut != 1) {
        const double k = RingCapture::modelFrameCenter(m);
        const Point at = emergedPosition(index);
        emerged = Point(at.x - k, at.y - k);
    }
    const ArrangeRootState::Row row =
        RingCapture::arrangeRootRow(m, geometry, index, emerged, true);
    return ArrangeLayout::placeRootRow(*context, index, row);
}

std::optional<ArrangeRootRowPlaced> KestramondContent::arrangeRootPlaced(int index,
                                                                         bool withEmerged) const {
    // The key holds both the index and the flag, as the same row can be placed differently with
    // and without the emerged position.
    return BandScope::remember(model, BandScope::rootPlaced,
                               BandScope::rootPlacedKey(index, withEmerged),
                               [this, index, withEmerged] {
                                   return arrangeRootPlacedNow(index, withEmerged);
                               });
}

ArrangeFanContext KestramondContent::arrangeFanContext() const {
    // The memo deals in optionals, so the result is wrapped here and unwrapped below. Without a
    // model the context is a default one.
    const auto compute = [this]() -> std::optional<ArrangeFanContext> {
        if (!model) return ArrangeFanContext{};
        return RingCapture::arrangeFanContext(*model, satBloom(),
                                              RingCapture::modelFrameCenter(*model),
                                              model->appearance().pillSize);
    };
    return BandScope::rememberOne(model, BandScope::fanContext, compute).value_or(
        ArrangeFanContext{});
}

std::optional<ArrangeFanRowPlaced> KestramondContent::arrangeFanPlacedNow(int index) const {
    if (!model || !arrangeGeometryInside(index, model->satelliteSlices().size()))
        return std::nullopt;
    // The context has to come first, because reading the row needs its seat angles.
    const ArrangeFanContext context = arrangeFanContext();
    const ArrangeFanRow row = RingCapture::arrangeFanRow(*model, index, context.seatAngles);
    return ArrangeLayout::placeFanRow(context, index, row);
}

std::optional<ArrangeFanRowPlaced> KestramondContent::arrangeFanPlaced(int index) const {
    return BandScope::remember(model, BandScope::fanPlaced, index,
                               [this, index] { return arrangeFanPlacedNow(index); });
}

// Empty in two cases: the row could not be placed, or it was placed without a main point.
std::optional<Point> KestramondContent::arrangeFanMain(int index) const {
    const std::optional<ArrangeFanRowPlaced> placed = arrangeFanPlaced(index);
    return placed ? placed->main : std::nullopt;
}

// The shelf is decided first, for both surfaces. A root seat lies on the ring at factor 1, a
// satellite seat on its petal, and a satellite seat beyond the petals falls back to the bloom's
// centre.
Point KestramondContent::arrangeSeatPoint(ArrangeSurface surface, int seat, bool onShelf) const {
    if (onShelf) return arrangeShelfPoint(surface, seat);
    if (surface == ArrangeSurface::root) return ghostSlotCenter(seat, 1);
    const BloomGeom bloom = satBloom();
    if (arrangeGeometryInside(seat, bloom.petalCenters.size()))
        return bloom.petalCenters[static_cast<std::size_t>(seat)];
    return bloom.center;
}

Point KestramondContent::arrangeShelfPoint(ArrangeSurface surface, int seat) const {
    if (!model) return {};
    if (surface == ArrangeSurface::satellite) return satShelfCenter(seat);
    const double k = RingCapture::modelFrameCenter(*model);
    // The root shelf is a larger circle on the same seat angles. With an orbit of 100 and a pill
    // size of 60 its radius is 190.
    return arrangeGeometrySeatPoint({k, k}, seat,
                                    liveOrbit(*model) + model->appearance().pillSize + 30);
}

Point KestramondContent::satShelfCenter(int ordinal) const {
    if (!model) return {};
    const double k = RingCapture::modelFrameCenter(*model);
    // The layout returns an offset from the root ring's centre, so k is added back to reach canvas
    // coordinates.
    const Point at = ArrangeLayout::fanShelfPoint(arrangeFanContext(), ordinal);
    return {at.x + k, at.y + k};
}

// The factor scales the orbit: 1 is on the ring, 0.5 is halfway to the centre. The slot uses the
// fixed seat angles, whatever the number of pills.
Point KestramondContent::ghostSlotCenter(int slot, double orbitFactor) const {
    if (!model) return {};
    const double k = RingCapture::modelFrameCenter(*model);
    return arrangeGeometrySeatPoint({k, k}, slot, orbitFactor * liveOrbit(*model));
}

// Takes one of three ways: a computed seat for an index without a pill, the arrange layout in
// arrange mode, or the ordinary ring target. Each works from the centre and adds k at the end.
Point KestramondContent::pillCenterNow(int index) const {
    if (!model) return {};
    const KestramondModel& m = *model;
    const double k = RingCapture::modelFrameCenter(m);
    const int count = static_cast<int>(m.slices().size());
    if (!arrangeGeometryInside(index, m.slices().size())) {
        // No such pill: where the seat of that index would be.
        const std::optional<std::vector<int>>& slots = RingCapture::seatTable(m);
        // Unlike the fixed 45-degree seats, this angle depends on the pill count, the pair layout
        // and the seat table.
        const double a = GrammarEngine::pillAngleDeg(index, count, m.pairLayout(), slots) *
                         std::numbers::pi / 180;
        const double orbit = liveOrbit(m);
        return {k + std::cos(a) * orbit, k + std::sin(a) * orbit};
    }
    const RingCaptureGeometry geometry = captureGeometry();
    if (m.editArrangeMode()) {
        // If arrange mode is on but no context is available, control falls through to the ordinary
        // ring target below.
        if (const auto context = RingCapture::arrangeRootContext(m, geometry)) {
            const ArrangeRootState::Row row =
                RingCapture::arrangeRootRow(m, geometry, index, std::nullopt, false);
            const Point at = ArrangeLayout::rootMain(*context, index, row);
            return {at.x + k, at.y + k};
        }
    }
    const RootRowRead read = RingCapture::rootRow(m, geometry, index, false);
    std::optional<RingLayout::Tear> tear;
    // Tear and glide are copied into the layout's own types only when the row has them; otherwise
    // they stay empty and rootTarget receives no value for them.
    if (read.tear) tear = RingLayout::Tear{read.tear->bloomPoint, read.tear->t, read.tear->drift};
    std::optional<RootGlide> glide;
    if (read.glide) glide = RootGlide{read.glide->centre, read.glide->t};
    const Point at =
        RingLayout::rootTarget(read.rest, read.lean, tear, read.confirmOut, read.carry, glide);
    return {at.x + k, at.y + k};
}

// Remembered form of pillCenterNow, which other code here should prefer when it asks for the same
// centre repeatedly.
Point KestramondContent::pillCenter(int index) const {
    return BandScope::rememberPillCenter(model, index,
                                         [this, index] { return pillCenterNow(index); });
}

// Multiplies two independent effects: growth while a spring hold points at the main hub, and a
// change towards pill size as the compass leans. Without a model the scale is 1.
double KestramondContent::hubScaleNow() const {
    if (!model) return 1;
    const KestramondModel& m = *model;
    const AppearanceConfig look = m.appearance();
    double t = 0;
    // A hold with another kind of hint leaves t at 0 and so does not grow the hub. A t of 0.5
    // gives a growth of 1.06.
    if (const auto& hold = m.springHold();
        hold && hold->hint.kind == KestramondModel::SpringHubHint::Kind::mainHub)
        t = hold->t;
    const double growth = 1 + 0.12 * t;
    const Size lean = m.compassHubLean();
    // The length of the lean is capped at 1, so a longer lean cannot push the scale past pill
    // size.
    const double reach = std::clamp(std::hypot(lean.width, lean.height), 0.0, 1.0);
    if (t > 0 && AppPaths::isDevBuild() && DebugLog::probeChannels().contains("SPRING") &&
        (DebugLog::hasOnLine() || DebugLog::writesFile())) {
        // Shared by all calls, with a negative value meaning nothing has been written yet. At
        // least 0.15 on the media clock must pass between lines, so drawing does not flood the
        // log. The probe does not affect the returned scale.
        static double springViewProbeAt = -1;
        const double now = platform::Clock::shared().mediaTime();
        if (springViewProbeAt < 0 || now - springViewProbeAt >= 0.15) {
            springViewProbeAt = now;
            char line[64];
            std::snprintf(line, sizeof line, "[SPRINGVIEW] hub scale %.3f", growth);
            DebugLog::write(line);
        }
    }
    // With a hub of 80 and a pill of 60, full lean gives a factor of 0.75 and half lean 0.875. The
    // divisor is held at 1 or more, so a hub size of zero cannot cause a division by zero.
    return growth * (1 + (look.pillSize / std::max(look.hubSize, 1.0) - 1) * reach);
}

Point KestramondContent::compassHubCenter() const {
    if (!model) return {};
    const double k = RingCapture::modelFrameCenter(*model);
    const double orbit = liveOrbit(*model);
    const Size lean = model->compassHubLean();
    // The lean is a fraction of the orbit: (1, 0) puts the hub on the ring straight to the right.
    // The length is not capped here, unlike in hubScaleNow.
    return {k + lean.width * orbit, k + lean.height * orbit};
}

// Gives the midpoint between a slice's main pill and its alternate, in canvas coordinates. It
// exists only in arrange mode, while the root's current couple names either of the two.
std::optional<Point> KestramondContent::coupleLinkPoint(int row, const SliceConfig& s) const {
    if (!model) return std::nullopt;
    const KestramondModel& m = *model;
    if (!m.editArrangeMode()) return std::nullopt;
    const std::optional<ArrangeMotion::Couple> couple =
        ArrangeMotion::shared().couple(ArrangeSurface::root);
    if (!couple) return std::nullopt;
    const std::optional<SliceConfig> alt = s.altAction();
    // An alternate with a slot of its own gets no link point.
    if (!alt || alt->slot) return std::nullopt;
    if (couple->id != s.id && couple->id != alt->id) return std::nullopt;
    const std::optional<ArrangeRootRowPlaced> placed = arrangeRootPlaced(row, true);
    if (!placed || !placed->alt) return std::nullopt;
    Point main = placed->main;
    // The hand's offset is added to the main pill only. Dragging it 40 points therefore moves the
    // midpoint by 20.
    if (m.editDragIndex() == row) {
        const Size hand = m.hand.offset();
        main = Point(main.x + hand.width, main.y + hand.height);
    }
    const double k = RingCapture::modelFrameCenter(m);
    return Point(k + (main.x + placed->alt->x) / 2, k + (main.y + placed->alt->y) / 2);
}

// Pushes the pill of the swap flight straight outward from the ring's centre; every other row gets
// a zero offset. With a pill size of 60 and a flight value of 0.5 the push is 45 points.
Size KestramondContent::arrangeFlightOffset(int index) const {
    if (!model || model->arrangeSwapFlightRow() != index) return {};
    const double k = RingCapture::modelFrameCenter(*model);
    const Point at = pillCenter(index);
    const double vx = at.x - k, vy = at.y - k;
    // The floor avoids dividing by zero. A pill exactly on the centre has no direction and gets a
    // zero offset.
    const double d = std::max(std::hypot(vx, vy), 0.001);
    const double reach = (model->appearance().pillSize + 30) * model->arrangeSwapFlightT();
    return {vx / d * reach, vy / d * reach};
}

}  // namespace kestramond
