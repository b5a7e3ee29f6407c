// The capture of the root ring and the folder fans from the view model, and the content view's
// geometry and pictures built on it.

#include "Kestramond/view/RingCapture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/view/BloomGeom.h"
#include "Kestramond/view/FrameScratch.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/layers/BandScope.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/layout/FanGeometry.h"
#include "KestramondCore/layout/SatelliteGeometry.h"

namespace kestramond {

namespace {

using platform::Point;
using platform::Uuid;

// 1.28 / (2 sin 22.5°): the centred bloom's radius per pill size.
constexpr double kCaptureCenteredRadiusFactor = 1.28 / 0.7653668647301796;

// Angles are in degrees and y grows downwards on the canvas, so -90 points up: a length of 100 at
// -90 gives about (0, -100).
Point captureDirection(double deg, double length) {
    const double rad = deg * std::numbers::pi / 180;
    return {std::cos(rad) * length, std::sin(rad) * length};
}

// The open fan's state, laid out every frame into the same storage.
using CaptureFanScratch = FrameScratch<FanState>;
// Declared but not defined, because it only serves as a type tag that selects the shared scratch
// in `openFanPicture`.
struct CaptureOpenFan;

// The guard before unchecked indexing. The negative test has to come before the cast, since -1 as
// an unsigned size would be a huge number; an empty optional or an empty list also fails.
bool captureInside(std::optional<int> index, std::size_t count) {
    return index && *index >= 0 && static_cast<std::size_t>(*index) < count;
}

// Shifts the fire aim from ring-view coordinates to hub-relative ones: an aim at (260, 200) with
// the hub at (200, 200) becomes (60, 0). A geometry from `modelGeometry` leaves `aimHub` at its
// default.
std::optional<Point> captureAim(const KestramondModel& model, const RingCaptureGeometry& geometry) {
    const std::optional<Point>& aim = model.firedAim();
    if (!aim) return std::nullopt;
    return Point(aim->x - geometry.aimHub.x, aim->y - geometry.aimHub.y);
}

// The fire reaction of one surface: its fired and armed pills only, so a pill reacts on the
// surface it sits on and nowhere else.
FanReaction captureReaction(const KestramondModel& model, const RingCaptureGeometry& geometry,
                            PillSurface surface, const std::vector<SliceConfig>& pills) {
    FanReaction reaction;
    const std::optional<FiredPill>& fired = model.firedPill();
    // The fired index refers to the list of its own surface, so the surface must match before the
    // index is used. An index beyond a list that has since shrunk leaves `firedID` empty.
    if (fired && fired->surface == surface && captureInside(fired->index, pills.size()))
        reaction.firedID = pills[static_cast<std::size_t>(fired->index)].id;
    reaction.pulse = model.firePulse();
    reaction.undo = model.undoActive();
    reaction.inPlace = model.fireInPlace();
    reaction.aim = captureAim(model, geometry);
    const std::optional<int>& sticky = model.stickySelection();
    // Comparing the two booleans covers both surfaces with one test: a satellite selection arms
    // only a satellite pill, and any other selection only a root pill. A selection resting on
    // cancel arms none.
    if (model.stickyIsSatellite() == (surface == PillSurface::satellite) &&
        !model.stickyIsCancel() && captureInside(sticky, pills.size()))
        reaction.armedID = pills[static_cast<std::size_t>(*sticky)].id;
    reaction.charge = model.armCharge();
    return reaction;
}

}  // namespace

// Resolves a pill's angle according to `seats`. Even the counted modes read the pair layout from
// the model at the call, so changing it moves seats for a geometry that already exists.
double RingCaptureGeometry::seatDeg(int index) const {
    if (!model) return -90;
    switch (seats) {
        case Seats::hub:
            return -90;
        case Seats::live: {
            // The count is raised to at least 1, so an empty ring still passes a usable pill count
            // to the angle rule.
            const int count = std::max<int>(1, static_cast<int>(model->slices().size()));
            return GrammarEngine::pillAngleDeg(index, count, model->pairLayout(),
                                               RingCapture::seatTable(*model));
        }
        case Seats::counted:
            // Count and table are the ones stored in the geometry, so pills added later or a new
            // override do not alter these angles.
            return GrammarEngine::pillAngleDeg(index, seatCount, model->pairLayout(), seatTable);
        case Seats::countedFixed:
            return GrammarEngine::pillAngleDeg(index, seatCount, model->pairLayout(),
                                               RingMetrics::fixedSlotTable);
    }
    return -90;
}

// In `held` mode the answer can differ from pill to pill, so callers ask per index instead of
// reading `emergeNow`. Without a model the shared value is all there is.
double RingCaptureGeometry::emerged(int index) const {
    switch (emergence) {
        case Emergence::out:
            return 1;
        case Emergence::none:
            return 0;
        case Emergence::held:
            return model ? KestramondContent::rootPillTAt(*model, index, emergeNow) : emergeNow;
    }
    return 0;
}

// ---- Shared rules ----

const std::optional<std::vector<int>>& RingCapture::seatTable(const KestramondModel& model) {
    // Returns a reference into the model or the fixed table, without a copy. Whoever keeps the
    // table beyond the call has to copy it, as `modelGeometry` does.
    return model.seatTableOverride ? model.seatTableOverride : RingMetrics::fixedSlotTable;
}

int RingCapture::spacingCount(const KestramondModel& model) {
    const int n = static_cast<int>(model.slices().size());
    const auto& table = RingMetrics::fixedSlotTable;
    // The fixed spacing applies only when the table has exactly one entry per pill. With a table
    // of six entries and five pills, the spacing count is 5.
    if (table && static_cast<int>(table->size()) == n) return RingMetrics::fixedSlotSpacingN;
    return n;
}

// Solves the chord formula for the radius at which neighbours stand one pill plus 8 points apart.
// With a spacing count of 8 and pills of 56, the least radius is 64 / 0.765, about 83.6: a base of
// 70 is raised to that, and a base of 100 stays.
double RingCapture::raisedOrbit(const KestramondModel& model, double baseOrbit, double pillSize) {
    // A single pill has no neighbour to clear, and for a spacing count of 1 the sine below would
    // be practically zero and the radius enormous.
    if (model.slices().size() < 2) return baseOrbit;
    const double least = (pillSize + 8) / (2 * std::sin(std::numbers::pi / spacingCount(model)));
    return std::max(baseOrbit, least);
}

double RingCapture::rootChord() {
    return RingMetrics::rootChord8();
}

// Only the exact text "centered" selects the centred style; any other setting, a misspelt one
// included, falls back to the arc.
FanStyle RingCapture::fanStyle() {
    return ConfigManager::shared().config().submenuStyle == "centered" ? FanStyle::centered
                                                                       : FanStyle::arc;
}

// Because this skips the model's seat override, it can differ from `seatDeg` for the same pill
// while an override is set. The fan's direction then keeps to the fixed seat.
double RingCapture::folderDeg(const KestramondModel& model, int index) {
    const int count = std::max<int>(1, static_cast<int>(model.slices().size()));
    return GrammarEngine::pillAngleDeg(index, count, model.pairLayout(),
                                       RingMetrics::fixedSlotTable);
}

// ---- Geometry and root ring ----

std::optional<RingCaptureGeometry> RingCapture::modelGeometry(const KestramondModel& model) {
    // Takes a snapshot of pill count and seat table, with every pill counted as fully emerged. The
    // fields still refer to `model`, which must outlive the result.
    RingCaptureGeometry g;
    g.orbit = KestramondContent::liveOrbit(model);
    g.pillSize = model.appearance().pillSize;
    g.model = &model;
    g.seats = RingCaptureGeometry::Seats::counted;
    g.seatCount = std::max<int>(1, static_cast<int>(model.slices().size()));
    g.seatTable = seatTable(model);
    g.emergence = RingCaptureGeometry::Emergence::out;
    g.emergeNow = 1;
    return g;
}

// Half the side of the ring's canvas: orbit, half a pill and a margin of 20, so orbit 100 with
// pills of 56 gives 148. It uses the configured orbit without the live `orbitScale`, which keeps
// the hub still while the orbit animates.
double RingCapture::modelFrameCenter(const KestramondModel& model) {
    const AppearanceConfig& look = model.appearance();
    return raisedOrbit(model, look.orbitRadius, look.pillSize) + look.pillSize / 2 + 20;
}

// Reads all per-pill effects in one place for both `root` and `arrangeRootRow`. `settled` asks for
// the pill at its full orbit, without flip scale, lean or tear and with an open glide already
// complete.
RootRowRead RingCapture::rootRow(const KestramondModel& model, const RingCaptureGeometry& geometry,
                                 int index, bool settled) {
    const std::vector<SliceConfig>& slices = model.slices();
    // A bad index gets a fresh random id rather than an error, so the result matches no real pill
    // and carries no effects.
    if (!captureInside(index, slices.size())) return RootRowRead{Uuid::random(), {}};
    const SliceConfig& s = slices[static_cast<std::size_t>(index)];
    const double r = (settled ? 1.0 : model.flipScale()) * geometry.orbit;

    RootRowRead read{s.id, captureDirection(geometry.seatDeg(index), r)};
    if (!settled) {
        const CompassTransition& compass = model.compassTransition();
        if ((compass.kind == CompassTransition::Kind::leaning ||
             compass.kind == CompassTransition::Kind::committed) &&
            compass.index == index)
            read.lean = compass.t;
        const auto& tear = model.tearPullOut();
        // The tear aims at the centre of the fan the folder would open. A folder without children
        // is treated as having one, so the frame has at least one seat.
        if (tear && tear->index == index) {
            const int children = s.children ? static_cast<int>(s.children->size()) : 0;
            const FanFrame frame =
                FanGeometry::frame(fanStyle(), folderDeg(model, index), std::max(1, children),
                                   geometry.orbit, geometry.pillSize, rootChord(), tear->offset);
            read.tear = RootRowRead::Tear{frame.center, tear->t, tear->drift};
        }
    }
    const std::optional<Uuid>& flank = model.confirmFlankPillID();
    if (!model.confirmFlankIsPetal() && flank) {
        const std::optional<SliceConfig> alt = s.altAction();
        // The pill slides out if the flank names either it or its alternative, since both belong
        // to this row. The value is a distance from the hub: with r 100, pills of 56 and a pull of
        // 0.5, the gap is 42 and the result 121.
        if (*flank == s.id || (alt && alt->id == *flank))
            read.confirmOut = r + confirmGap(geometry.pillSize) * model.confirmPullT();
    }
    const auto& rootCarry = model.emergence.cardRootCarry();
    if (auto at = rootCarry.find(s.id); at != rootCarry.end()) read.carry = at->second;

    if (const std::optional<Point>& pull = model.satPullOutOffset()) {
        // The open fan takes precedence over the closing one when the pill is parent to both. It
        // is framed over the seven seats, while the closing fan below is framed over its actual
        // pills, matching the counts that `openFan` and `closingFan` use.
        if (model.satelliteParent() == index && model.fanOpen()) {
            const FanFrame frame =
                FanGeometry::frame(fanStyle(), folderDeg(model, index), kOpenFanSeats,
                                   geometry.orbit, geometry.pillSize, rootChord(), *pull);
            read.glide = RootRowRead::Glide{frame.center, settled ? 1.0 : model.satOpenT()};
        } else if (!settled && model.satCloseParent() == index) {
            // The closing list is kept apart from the live folder's, so its own size gives the
            // seat count.
            const int count = static_cast<int>(model.satCloseSlices().size());
            const FanFrame frame =
                FanGeometry::frame(fanStyle(), folderDeg(model, index), count, geometry.orbit,
                                   geometry.pillSize, rootChord(), *pull);
            read.glide = RootRowRead::Glide{frame.center, model.satCloseT()};
        }
    }
    return read;
}

std::optional<RootState> RingCapture::root(const KestramondModel& model,
                                           const RingCaptureGeometry& geometry) {
    RootState out;
    if (!root(model, geometry, out)) return std::nullopt;
    return out;
}

bool RingCapture::root(const KestramondModel& model, const RingCaptureGeometry& geometry,
                       RootState& out) {
    // Arrange mode has its own row builders, so nothing is captured here. `out` is left untouched
    // on false and may still hold the previous frame, so callers must check the result.
    if (model.editArrangeMode()) return false;
    const int count = static_cast<int>(model.slices().size());
    // Clearing keeps the capacity for the next frame. The optionals need their resets too, because
    // the loop only fills those that are empty, and a leftover lean or tear would block the new
    // one.
    out.rows.clear();
    out.rows.reserve(static_cast<std::size_t>(count));
    out.pillSize = geometry.pillSize;
    out.lean.reset();
    out.tear.reset();
    out.confirm.reset();
    out.carry.clear();
    out.glides.clear();
    for (int i = 0; i < count; ++i) {
        const RootRowRead read = rootRow(model, geometry, i, false);
        out.rows.push_back(RootRow{read.id, read.rest});
        // The state holds one lean, one tear and one confirm slide, so the first row reporting
        // each wins. Carries and glides are kept per id instead, as several rows can have them at
        // once.
        if (read.lean && !out.lean) out.lean = RootLean{read.id, *read.lean};
        if (read.tear && !out.tear)
            out.tear = RootTear{read.id, read.tear->bloomPoint, read.tear->t, read.tear->drift};
        if (read.confirmOut && !out.confirm) out.confirm = RootSlide{read.id, *read.confirmOut};
        if (read.carry) out.carry.try_emplace(read.id, *read.carry);
        if (read.glide)
            out.glides.try_emplace(read.id, RootGlide{read.glide->centre, read.glide->t});
    }
    out.emerged = geometry.emergeNow;
    // Closing alone is not enough: the ring counts as departing only once the model is also no
    // longer presented.
    out.departing =
        model.emergeKind() == KestramondModel::EmergeKind::close && !model.isPresented();

    out.reaction = captureReaction(model, geometry, PillSurface::root, model.slices());
    return true;
}

// ---- Folder fans ----

std::optional<FanState> RingCapture::openFan(const KestramondModel& model,
                                             const RingCaptureGeometry& geometry) {
    FanState out;
    if (!openFan(model, geometry, out)) return std::nullopt;
    return out;
}

bool RingCapture::openFan(const KestramondModel& model, const RingCaptureGeometry& geometry,
                          FanState& out) {
    if (model.editArrangeMode()) return false;
    const std::optional<int>& parent = model.satelliteParent();
    // No parent, a parent index beyond the current pills, or a fan that is not open all give false
    // and leave `out` as it was.
    if (!captureInside(parent, model.slices().size()) || !model.fanOpen()) return false;
    // The count is fixed at seven whatever the folder holds, so the seats do not move with the
    // number of pills.
    fan(model, geometry, FanState::Phase::open, *parent, model.satelliteSlices(), kOpenFanSeats,
        model.emergence.cardCarry(), model.confirmPetalSeat(), out);
    return true;
}

std::optional<FanState> RingCapture::closingFan(const KestramondModel& model,
                                                const RingCaptureGeometry& geometry) {
    // The closing fan has its own parent and list, so it can be captured while another folder is
    // open. It spreads over as many seats as it has pills and passes no confirm seat.
    if (model.editArrangeMode()) return std::nullopt;
    const std::optional<int>& parent = model.satCloseParent();
    if (!captureInside(parent, model.slices().size())) return std::nullopt;
    const std::vector<SliceConfig>& list = model.satCloseSlices();
    FanState out;
    fan(model, geometry, FanState::Phase::closing, *parent, list, static_cast<int>(list.size()),
        model.emergence.cardCarry(), std::nullopt, out);
    return out;
}

// Shared by both fan phases. `parent` must be a valid root index, because the lookup below is
// unchecked; both callers test it first.
void RingCapture::fan(const KestramondModel& model, const RingCaptureGeometry& geometry,
                      FanState::Phase phase, int parent, const std::vector<SliceConfig>& list,
                      int count, const std::unordered_map<Uuid, Point>& carry,
                      std::optional<int> confirmSeat, FanState& out) {
    const SliceConfig& folder = model.slices()[static_cast<std::size_t>(parent)];
    // Every field back to its default; the two lists keep their storage.
    std::vector<FanRow> rows = std::move(out.rows);
    std::unordered_map<Uuid, Point> carried = std::move(out.carry);
    rows.clear();
    carried.clear();
    // Confirm, tear and folder carry are set further down only under a condition, so without this
    // reset last frame's values would remain. The lists are moved out beforehand because the
    // assignment would otherwise discard their storage.
    out = FanState{};
    out.rows = std::move(rows);
    out.carry = std::move(carried);
    out.phase = phase;
    out.style = fanStyle();
    out.folderDeg = folderDeg(model, parent);
    // The folder's drawn seat follows the geometry's seat mode and the flip scale, whereas
    // `folderDeg` above uses the fixed table alone.
    out.folderSeat = captureDirection(geometry.seatDeg(parent), geometry.orbit * model.flipScale());
    out.orbit = geometry.orbit;
    out.pillSize = geometry.pillSize;
    out.rootChord = rootChord();
    out.count = count;

    const std::vector<int>& seats = RingMetrics::satSeatTable(list);
    out.rows.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Pills beyond the end of the seat table sit at their own index: with a table of two
        // entries, the third pill takes seat 2.
        const int seat = i < seats.size() ? seats[i] : static_cast<int>(i);
        out.rows.push_back(FanRow{list[i].id, seat});
        if (auto at = carry.find(list[i].id); at != carry.end())
            out.carry.try_emplace(list[i].id, at->second);
    }
    out.pullOut = model.satPullOutOffset();
    out.openT = model.satOpenT();
    out.closeT = model.satCloseT();
    // The confirm is given as a seat but stored by pill id, so it is looked up among the rows just
    // built. A seat that no pill occupies leaves it empty.
    if (confirmSeat) {
        for (const FanRow& row : out.rows) {
            if (row.seat != *confirmSeat) continue;
            out.confirm = FanConfirm{row.id, model.confirmPullT()};
            break;
        }
    }
    const auto& rootCarry = model.emergence.cardRootCarry();
    if (auto at = rootCarry.find(folder.id); at != rootCarry.end()) out.folderCarry = at->second;
    if (const auto& tear = model.tearPullOut(); tear && tear->index == parent)
        out.tear = FanTear{tear->offset, tear->t, tear->drift};
    // Only a closing fan can see its folder pill partly emerged, as the ring may be leaving at the
    // same time. An open fan's folder counts as fully out.
    out.folderEmerged = phase == FanState::Phase::closing ? geometry.emerged(parent) : 1.0;

    // Fired and armed indices count positions in `list`, not seats, so the list itself is passed.
    out.reaction = captureReaction(model, geometry, PillSurface::satellite, list);
}

// Follows the same rule as the rows in `fan`, including the fallback to the index, so arrange mode
// and the drawn fan agree on where a pill sits.
int RingCapture::fanRowSeat(const KestramondModel& model, int index) {
    const std::vector<SliceConfig>& list = model.satelliteSlices();
    if (!captureInside(index, list.size())) return index;
    const std::vector<int>& seats = RingMetrics::satSeatTable(list);
    return static_cast<std::size_t>(index) < seats.size() ? seats[static_cast<std::size_t>(index)]
                                                          : index;
}

// Builds seat positions in canvas coordinates, with the hub at (h, h). `arrangeFanContext` later
// subtracts the frame centre again. The seats are placed first, then the confirm slide, then the
// carries, and that order matters.
std::optional<BloomGeom> RingCapture::modelBloom(const KestramondModel& model) {
    const std::optional<int>& parent = model.satelliteParent();
    if (!captureInside(parent, model.slices().size())) return std::nullopt;
    const double h = modelFrameCenter(model);
    const double orbit = KestramondContent::liveOrbit(model);
    const double pillSize = model.appearance().pillSize;
    const double phi = folderDeg(model, *parent);
    const double slide = confirmGap(pillSize) * model.confirmPullT();

    BloomGeom bloom;
    if (fanStyle() == FanStyle::centered) {
        const std::optional<Point>& pullOut = model.satPullOutOffset();
        // Without a pull-out offset the centred bloom sits on the folder's own seat on the orbit.
        const Point pull = pullOut ? *pullOut : captureDirection(phi, orbit);
        bloom.center = Point(h + pull.x, h + pull.y);
        // The radius is at least about 1.672 times the pill size. Pills of 56 need 93.7, so an
        // orbit of 80 is raised to that and an orbit of 100 is used as it is.
        bloom.radius = std::max(orbit, pillSize * kCaptureCenteredRadiusFactor);
        bloom.petalAngles = SatelliteGeometry::centeredPetalAngles(kOpenFanSeats, phi);
        bloom.centered = true;
        bloom.stepDeg = SatelliteGeometry::centeredStepDeg;
        // The opposite of the folder's direction, which points from the bloom back towards the
        // hub.
        bloom.strandDeg = phi + 180;
    } else {
        const double chord = rootChord();
        // The arc style shares the ring's hub as its centre and puts its petals on a second circle
        // at twice the orbit.
        bloom.center = Point(h, h);
        bloom.radius = 2 * orbit;
        bloom.petalAngles = SatelliteGeometry::angles(kOpenFanSeats, phi, 2 * orbit, chord);
        bloom.centered = false;
        bloom.stepDeg = SatelliteGeometry::stepDegrees(2 * orbit, chord);
    }
    bloom.petalCenters.reserve(bloom.petalAngles.size());
    for (double a : bloom.petalAngles)
        bloom.petalCenters.push_back(bloom.center + captureDirection(a, bloom.radius));
    const std::optional<int> k = model.confirmPetalSeat();
    // The confirmed petal is recomputed from its angle at a longer radius, which replaces the
    // stored point. Done after the carries below, it would erase that seat's carry.
    if (k && *k >= 0 && static_cast<std::size_t>(*k) < bloom.petalCenters.size()) {
        const auto at = static_cast<std::size_t>(*k);
        bloom.petalCenters[at] =
            bloom.center + captureDirection(bloom.petalAngles[at], bloom.radius + slide);
    }
    for (const auto& [seat, vector] :
         RingMetrics::carriesBySeat(model.emergence.cardCarry(), model.satelliteSlices())) {
        // Carries are keyed by seat, and a seat outside the seven has no petal centre to move.
        if (seat < 0 || static_cast<std::size_t>(seat) >= bloom.petalCenters.size()) continue;
        bloom.petalCenters[static_cast<std::size_t>(seat)] =
            bloom.petalCenters[static_cast<std::size_t>(seat)] + vector;
    }
    return bloom;
}

// ---- The content view's reads ----

double KestramondContent::liveOrbit(const KestramondModel& m) {
    // The scale is applied before the raise, so with two or more pills a shrinking orbit still
    // stops at the radius that keeps neighbours apart.
    const AppearanceConfig& look = m.appearance();
    return RingCapture::raisedOrbit(m, look.orbitRadius * m.orbitScale(), look.pillSize);
}

// The unscaled counterpart of `liveOrbit`, used to size the frame. Without a model there is no
// pill count to space for, so the configured radius is returned as it is.
double KestramondContent::frameOrbit(const AppearanceConfig& appearance) const {
    if (!model) return appearance.orbitRadius;
    return RingCapture::raisedOrbit(*model, appearance.orbitRadius, appearance.pillSize);
}

// While a band scope is open for this model, the first answer is stored under key 0 and repeated,
// so all reads within it agree on one emergence value.
double KestramondContent::emergeNow() const {
    if (!model) return 0;
    const bool banded = BandScope::openFor(model);
    if (banded) {
        if (auto at = BandScope::scalars.find(0); at != BandScope::scalars.end()) return at->second;
    }
    // After an open has been requested but before its pulse has been primed, `bodyT` is not used
    // and the ring reads as 0, so it does not show at an earlier value first.
    const bool unprimed = model->emergeKind() == KestramondModel::EmergeKind::open &&
                          model->primedPulse() != model->emergePulse();
    const double value = unprimed ? 0.0 : model->emergence.bodyT();
    if (banded) BandScope::scalars.emplace(0, value);
    return value;
}

// Within a band scope the geometry is built once and handed out as copies. Outside one, each call
// builds it anew from the current model.
RingCaptureGeometry KestramondContent::captureGeometry() const {
    const bool banded = BandScope::openFor(model);
    if (banded && BandScope::geometry) return *BandScope::geometry;
    RingCaptureGeometry g = captureGeometryNow();
    if (banded) BandScope::geometry = g;
    return g;
}

namespace {

// A view without a model: every pill at the hub, not emerged.
RingCaptureGeometry captureWithoutModel() {
    return RingCaptureGeometry{};
}

}  // namespace

// Reads everything from the model now. Seats are `live`, so the default `seatCount` and empty
// `seatTable` are not consulted.
RingCaptureGeometry KestramondContent::captureGeometryNow() const {
    if (!model) return captureWithoutModel();
    RingCaptureGeometry g;
    const KestramondModel& m = *model;
    g.orbit = liveOrbit(m);
    g.pillSize = m.appearance().pillSize;
    const double h = RingCapture::modelFrameCenter(m);
    g.aimHub = Point(h, h);
    g.model = &m;
    g.seats = RingCaptureGeometry::Seats::live;
    g.emergence = RingCaptureGeometry::Emergence::held;
    g.emergeNow = emergeNow();
    return g;
}

// The same geometry on a clock supplied by the caller. It neither reads nor fills the band scope,
// since a cached value would belong to a different clock.
RingCaptureGeometry KestramondContent::captureGeometry(double canvasClock) const {
    if (!model) return captureWithoutModel();
    RingCaptureGeometry g;
    const KestramondModel& m = *model;
    g.orbit = liveOrbit(m);
    g.pillSize = m.appearance().pillSize;
    // Comes to the same value as `modelFrameCenter`, so the fire aim is measured from the same hub
    // in both versions.
    const double h = frameOrbit(m.appearance()) + g.pillSize / 2 + 20;
    g.aimHub = Point(h, h);
    g.model = &m;
    g.seats = RingCaptureGeometry::Seats::live;
    g.emergence = RingCaptureGeometry::Emergence::held;
    g.emergeNow = canvasClock;
    return g;
}

std::optional<FanPicture> KestramondContent::openFanPicture() const {
    std::optional<FanPicture> out;
    openFanPicture(out);
    return out;
}

void KestramondContent::openFanPicture(std::optional<FanPicture>& out) const {
    // The lease gives access to one shared state whose lists keep their storage between calls. It
    // is held until the function ends, which covers both the capture and the placement that reads
    // it.
    CaptureFanScratch::Lease state(CaptureFanScratch::shared<CaptureOpenFan>());
    // The model test has to come first, as the capture dereferences it. On failure the picture is
    // emptied, so a caller reusing `out` does not go on drawing a fan that has closed.
    if (!model || !RingCapture::openFan(*model, captureGeometry(), *state)) {
        out.reset();
        return;
    }
    // An existing picture is kept and overwritten by `place`, which lets it be reused from frame
    // to frame.
    if (!out) out.emplace();
    FanLayout::place(*state, *out);
}

// Unlike the open fan, this builds a new state and picture on each call. It yields nothing without
// a model, in arrange mode or when no folder is closing.
std::optional<FanPicture> KestramondContent::closingFanPicture() const {
    if (!model) return std::nullopt;
    const std::optional<FanState> state = RingCapture::closingFan(*model, captureGeometry());
    if (!state) return std::nullopt;
    return FanLayout::place(*state);
}

}  // namespace kestramond
