// The arrange layout's inputs from the model and the arrange motion: the root context and rows
// (each main pill where its travel aim has brought it), the open folder's context and rows, and
// the coupled pair's row, whose place the frame clock re-bases the couple on.

#include <algorithm>
#include <cmath>

#include "Kestramond/view/BloomGeom.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingCapture.h"
#include "KestramondCore/arrange/ArrangeAims.h"
#include "KestramondCore/arrange/ArrangeLayout.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "KestramondCore/layout/LayoutMath.h"
#include "KestramondCore/layout/SatelliteGeometry.h"

namespace kestramond {

namespace {

using platform::Point;
using platform::Size;
using platform::Uuid;

// Where a root travel aim shows now: the motion's shown angle and radius, else the targets.
Point rowsShownPoint(const TravelAim& aim) {
    // The motion is asked for angle and radius under separate ids, so each falls back to its own
    // target alone: one can still be moving while the other already reads as its target.
    const ArrangeMotion& motion = ArrangeMotion::shared();
    const double angle =
        motion.shownAngle(ArrangeSurface::root, aim.angle.id).value_or(aim.angle.target);
    const double radius =
        motion.shownRadius(ArrangeSurface::root, aim.radius.id).value_or(aim.radius.target);
    // The polar pair becomes a point relative to the hub, so radius 100 gives (100, 0) at 0
    // degrees and (0, 100) at 90.
    const double rad = layoutmath::radians(angle);
    return {radius * std::cos(rad), radius * std::sin(rad)};
}

// The shown angle of a folder aim, else its target.
std::optional<double> rowsShownAngle(const std::optional<ArrangeAim>& aim) {
    // A missing aim stays missing, while an aim the motion has no value for yields its target;
    // callers rely on that difference to leave a row without a shown angle.
    if (!aim) return std::nullopt;
    return ArrangeMotion::shared()
        .shownAngle(ArrangeSurface::satellite, aim->id)
        .value_or(aim->target);
}

}  // namespace

// Collects the ring-wide inputs that `placeRootRow` takes beside a single row. Sizes come from
// `geometry`, but the seat table is read from the model at the call, so a table kept in the
// geometry has no effect here. Every path returns a context.
std::optional<ArrangeRootContext> RingCapture::arrangeRootContext(
    const KestramondModel& model, const RingCaptureGeometry& geometry) {
    ArrangeRootContext context;
    context.pillSize = geometry.pillSize;
    context.orbit = geometry.orbit;
    context.table = seatTable(model);
    context.heldMain = model.editDragIndex();
    context.heldAlt = model.editDragAltIndex();
    context.hand = model.hand.offset();
    // Outside arrange mode the field keeps its default, even if the motion still holds a couple.
    if (model.editArrangeMode())
        context.couple = ArrangeMotion::shared().couple(ArrangeSurface::root);
    const bool noFolder = !model.satelliteParent();
    const double t = model.altReveal.t();
    const double rootOut = model.altReveal.rootOut();
    // Without an open folder the root follows the smaller of the two values; with one it takes
    // `rootOut` alone. With t 0.3 and `rootOut` 1, that is 0.3 without a folder and 1 with one.
    context.altOut = noFolder && t < rootOut ? t : rootOut;
    // The outer target and origin go to one surface at a time: here while no folder is open, and
    // through `arrangeFanContext` while one is.
    if (noFolder) {
        context.outerTarget = model.arrangeOuterTarget();
        context.outerFrom = model.arrangeOuterFrom();
    }
    if (const auto& pins = model.altDragOriginPin()) context.originPins = *pins;
    return context;
}

// Builds one root row by joining three sources: the aims decide where the pill should be, the
// motion says how far it has got, and `rootRow` supplies the transient effects such as lean, tear
// and glide.
ArrangeRootState::Row RingCapture::arrangeRootRow(const KestramondModel& model,
                                                  const RingCaptureGeometry& geometry, int index,
                                                  std::optional<Point> emerged, bool withAlt) {
    const std::vector<SliceConfig>& slices = model.slices();
    // The checked access throws on a bad index. That has to happen first, because `rootRow` would
    // answer such an index with a random id instead of failing.
    const SliceConfig& s = slices.at(static_cast<std::size_t>(index));
    const int count = std::max(1, static_cast<int>(slices.size()));
    const RootAimRow aim = rootAimRow(model, index, count, seatTable(model), geometry.orbit);
    const double shelf = ShelfGeometry::rootShelfRadius(geometry.orbit, geometry.pillSize);
    const TravelAim travel = ArrangeAims::rootMain(aim, shelf);
    // The unsettled read keeps the flip scale, the lean and the tear, which a settled one leaves
    // out.
    const RootRowRead read = rootRow(model, geometry, index, false);
    const ArrangeMotion& motion = ArrangeMotion::shared();

    ArrangeRootState::Row row;
    row.id = s.id;
    // The alternative is filled in when the caller asks for it or when it is the one being
    // dragged. Otherwise `row.alt` stays empty even if the pill has an alternative.
    if (withAlt || model.editDragAltIndex() == index) {
        if (const SliceConfig* a = altOf(s)) {
            ArrangeRootState::Alt alt;
            alt.id = a->id;
            alt.slot = a->slot;
            // Only a parked alternative has a travel point of its own; for others `parkedTravel`
            // keeps its default.
            if (aim.parked)
                alt.parkedTravel =
                    rowsShownPoint(ArrangeAims::rootParked(*aim.parked, shelf, geometry.orbit));
            alt.settle = motion.settleOffset(ArrangeSurface::root, a->id);
            alt.makeWay = motion.makeWayOffset(ArrangeSurface::root, a->id);
            row.alt = alt;
        }
    }
    // In arrange mode the place comes from the motion's shown travel. Outside it the row uses the
    // captured rest point, and `final`, `settle` and `makeWay` keep their defaults.
    if (model.editArrangeMode()) {
        row.travel = rowsShownPoint(travel);
        row.final = travel.rule() == ArrangeAim::Rule::rootToShelf;
        row.settle = motion.settleOffset(ArrangeSurface::root, s.id);
        row.makeWay = motion.makeWayOffset(ArrangeSurface::root, s.id);
    } else {
        row.travel = read.rest;
    }
    row.lean = read.lean;
    row.confirmOut = read.confirmOut;
    row.carry = read.carry;
    if (read.tear) row.tear = RootTear{s.id, read.tear->bloomPoint, read.tear->t, read.tear->drift};
    if (read.glide) row.glide = RootGlide{read.glide->centre, read.glide->t};
    row.emerged = emerged;
    return row;
}

// Turns the open folder's bloom into layout input. The bloom is in canvas coordinates, so its
// centre, its seat points and the frozen anchor all have `fc` subtracted; missing one would shift
// it against the others by the frame centre.
ArrangeFanContext RingCapture::arrangeFanContext(const KestramondModel& model,
                                                 const BloomGeom& bloom, double frameCenter,
                                                 double pillSize) {
    const Point fc(frameCenter, frameCenter);
    ArrangeFanContext context;
    context.center = bloom.center - fc;
    context.radius = bloom.radius;
    context.seatAngles = bloom.petalAngles;
    context.seatPoints.reserve(bloom.petalCenters.size());
    for (const Point& p : bloom.petalCenters) context.seatPoints.push_back(p - fc);
    context.pillSize = pillSize;
    // The count is that of the seats, not of the pills, so a folder with three pills still lays
    // out over seven.
    context.count = kOpenFanSeats;
    context.arranging = model.editArrangeMode();
    context.heldMain = model.editDragSatIndex();
    context.heldAlt = model.editDragSatAltIndex();
    context.heldAltID = model.editDragSatAltID();
    if (const std::optional<Point>& frozen = model.editDragSatFrozenAnchor())
        context.frozen = *frozen - fc;
    context.hand = model.hand.offset();
    context.altOut = model.altReveal.t();
    if (model.satelliteParent()) {
        context.outerTarget = model.arrangeOuterTarget();
        context.outerFrom = model.arrangeOuterFrom();
    }
    // Everything below fills `shelfMainAngle`, which stays empty outside arrange mode.
    if (!context.arranging) return context;
    const int petals = static_cast<int>(model.satelliteSlices().size());
    for (int i = 0; i < petals; ++i) {
        const FanAimRow row = fanAimRow(model, i);
        // The first main to claim a seat keeps it.
        if (row.placed.onShelf || context.shelfMainAngle.contains(row.placed.row)) continue;
        // A main without a shown angle records nothing, so its seat stays open for a later main
        // with the same row.
        if (const std::optional<double> shown =
                rowsShownAngle(ArrangeAims::fanMain(row, bloom.petalAngles)))
            context.shelfMainAngle.emplace(row.placed.row, *shown);
    }
    return context;
}

// The folder counterpart of `arrangeRootRow`, but with angles only. `index` must be valid for the
// open folder's list, or the access throws; `seatAngles` should be those of the bloom being laid
// out, since the aims are computed from them.
ArrangeFanRow RingCapture::arrangeFanRow(const KestramondModel& model, int index,
                                         const std::vector<double>& seatAngles) {
    const SliceConfig& s = model.satelliteSlices().at(static_cast<std::size_t>(index));
    const FanAimRow aim = fanAimRow(model, index);
    const ArrangeMotion& motion = ArrangeMotion::shared();

    ArrangeFanRow row;
    row.id = s.id;
    row.mainShown = rowsShownAngle(ArrangeAims::fanMain(aim, seatAngles));
    if (const SliceConfig* a = altOf(s)) {
        ArrangeFanRow::Alt alt;
        alt.id = a->id;
        alt.slot = a->slot;
        alt.preview = arrangePreviewOf(model, a->id);
        // A live arrange preview takes precedence over the start shift. The shift only reaches
        // `shelfPreview`, so `alt.preview` stays empty when the shift is the sole source.
        if (alt.preview) {
            alt.shelfPreview = alt.preview;
        } else if (const std::optional<int> shifted = startShiftOf(model, a->id)) {
            alt.shelfPreview = SeatPreview{*shifted, true};
        }
        if (aim.parked)
            alt.parkedShown = rowsShownAngle(ArrangeAims::fanParked(*aim.parked, seatAngles));
        alt.settle = motion.settleOffset(ArrangeSurface::satellite, a->id);
        alt.makeWay = motion.makeWayOffset(ArrangeSurface::satellite, a->id);
        row.alt = alt;
    }
    row.rowSeat = fanRowSeat(model, index);
    // The main follows the same precedence, but has one preview field, and its start shift carries
    // `false` where the alternative's carries `true`.
    if (const std::optional<SeatPreview> preview = arrangePreviewOf(model, s.id)) {
        row.preview = preview;
    } else if (const std::optional<int> shifted = startShiftOf(model, s.id)) {
        row.preview = SeatPreview{*shifted, false};
    }
    row.settle = motion.settleOffset(ArrangeSurface::satellite, s.id);
    row.makeWay = motion.makeWayOffset(ArrangeSurface::satellite, s.id);
    return row;
}

// Finds the row that holds the couple and runs it through the same layout as any other root row.
// It yields nothing outside arrange mode, without a couple, or when no current pill matches the
// couple's id.
std::optional<ArrangeRootRowPlaced> RingCapture::coupleRow(const KestramondModel& model) {
    if (!model.editArrangeMode()) return std::nullopt;
    const std::optional<ArrangeMotion::Couple> couple =
        ArrangeMotion::shared().couple(ArrangeSurface::root);
    if (!couple) return std::nullopt;
    const std::optional<RingCaptureGeometry> geometry = modelGeometry(model);
    if (!geometry) return std::nullopt;
    const std::optional<ArrangeRootContext> context = arrangeRootContext(model, *geometry);
    if (!context) return std::nullopt;
    const std::vector<SliceConfig>& slices = model.slices();
    // The couple may name either half of a row, so both the main's id and its alternative's are
    // compared.
    const auto holds = [&](const SliceConfig& s) {
        if (s.id == couple->id) return true;
        const SliceConfig* alt = altOf(s);
        return alt && alt->id == couple->id;
    };
    const auto at = std::find_if(slices.begin(), slices.end(), holds);
    if (at == slices.end()) return std::nullopt;
    const int index = static_cast<int>(at - slices.begin());
    // The alternative is requested explicitly, because the couple may be that alternative while it
    // is not being dragged; without it there would be no place to report.
    const ArrangeRootState::Row row = arrangeRootRow(model, *geometry, index, std::nullopt, true);
    return ArrangeLayout::placeRootRow(*context, index, row);
}

// Reduces the placed row to the one point the couple occupies. The row alone does not tell which
// half is coupled, so the id is matched against the mains again.
std::optional<Point> RingCapture::coupleDrawnNow(const KestramondModel& model) {
    const std::optional<ArrangeMotion::Couple> couple =
        ArrangeMotion::shared().couple(ArrangeSurface::root);
    if (!couple) return std::nullopt;
    const std::optional<ArrangeRootRowPlaced> placed = coupleRow(model);
    if (!placed) return std::nullopt;
    const std::vector<SliceConfig>& slices = model.slices();
    const bool coupledIsMain = std::any_of(
        slices.begin(), slices.end(), [&](const SliceConfig& s) { return s.id == couple->id; });
    // A couple that is no pill's main can only have matched as an alternative in `coupleRow`,
    // hence the second return.
    if (coupledIsMain) return placed->main;
    return placed->alt;
}

}  // namespace kestramond
