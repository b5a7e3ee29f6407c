// Where an open satellite's petals are, without drawing: the seat table that puts each child pill
// on one of seven seats, the bloom around the folder in ring-view points with its way to the
// screen, and the hit tests against the open fan. The picture the layout drew this frame is asked
// first, so hits agree with what is on screen.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/Probes.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/view/BloomGeom.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/arrange/SatHover.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/layout/SatelliteGeometry.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

using platform::Point;

// Bounds an alternate's own slot in satAltShelfOrdinal, decides in satBloomScreen when arrange
// mode adds a seat, and sets how many seats petalUnder tests when it has no fan state.
constexpr int kSatelliteSeats = 7;
// 2 sin 22.5°: neighbouring centred seats stand 1.28 pill sizes apart.
constexpr double kSatelliteTwoSin22_5 = 0.7653668647301796;

// Offset in ring-view points, with 0° along +x and 90° along +y: 90° at length 100 gives about (0,
// 100).
Point satelliteDirection(double deg, double length) {
    const double rad = deg * std::numbers::pi / 180;
    return {std::cos(rad) * length, std::sin(rad) * length};
}

// False for a negative index and for one at or past count, so an empty list holds no index.
// Callers subscript right after a true answer.
bool satelliteInside(int index, std::size_t count) {
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

// The ring's frame from the configuration and the model: the effective orbit and the ring
// centre's coordinate c.
struct SatelliteRing {
    double pillSize = 0;
    double orbit = 0;
    double c = 0;
};

// Built afresh on each call, because the orbit depends on the model's orbit scale and on how many
// slices the ring has now.
SatelliteRing satelliteRing(const KestramondModel& model) {
    const AppearanceConfig& look = ConfigManager::shared().config().appearance;
    SatelliteRing ring;
    ring.pillSize = look.pillSize;
    ring.orbit =
        KestramondContent::dynamicOrbit(look.orbitRadius * model.orbitScale.peek(), look.pillSize,
                                        static_cast<int>(model.slices.peek().size()));
    // Half the side of a square that holds the orbit's diameter, one pill and 40 points more: pill
    // 60 with orbit 100 gives (60 + 200 + 40) / 2 = 150. The ring centre is then (c, c).
    ring.c = (ring.pillSize + 2 * ring.orbit + 40) / 2;
    return ring;
}

// (a − b) reduced by 360 into −180…180.
double satelliteAngleOff(double a, double b) {
    // fmod keeps the sign of a − b and stays within one turn, so a single correction is enough:
    // 350 − 10 = 340 becomes −20, and 10 − 350 = −340 becomes 20.
    double r = std::fmod(a - b, 360.0);
    if (r > 180) r -= 360;
    if (r < -180) r += 360;
    return r;
}

}  // namespace

// ---- Seats ----

int RingFolders::satRowSeat(int row) const {
    // Without a model, or for a row outside the petals, the row itself comes back unchanged. The
    // result can therefore be no real seat, and a caller must check it against its own list before
    // indexing.
    if (!model() || row < 0) return row;
    const std::vector<SliceConfig>& petals = model()->satelliteSlices.peek();
    if (!satelliteInside(row, petals.size())) return row;
    // The row was checked against the petals, not the table, so this relies on the table holding
    // one seat for each petal.
    return RingMetrics::satSeatTable(petals)[static_cast<std::size_t>(row)];
}

// The inverse of satRowSeat: the table is indexed by row, so the position of the seat found in it
// is the row. An empty seat gives nullopt, and if two rows shared a seat the lower row would win.
std::optional<int> RingFolders::satRowAtSeat(int seat) const {
    if (!model()) return std::nullopt;
    const std::vector<int>& table = RingMetrics::satSeatTable(model()->satelliteSlices.peek());
    const auto found = std::find(table.begin(), table.end(), seat);
    if (found == table.end()) return std::nullopt;
    return static_cast<int>(found - table.begin());
}

// The alternate's own slot comes first, then the host's slot, then the host's row. For host row 2
// with slot 4, an alternate on slot 5 gives 5 and one without a slot gives 4. An alternate on slot
// 7 gives 2, since a slot past the seats skips the host's slot too.
int RingFolders::satAltShelfOrdinal(int hostOrd) const {
    if (!model()) return hostOrd;
    const std::vector<SliceConfig>& petals = model()->satelliteSlices.peek();
    if (!satelliteInside(hostOrd, petals.size())) return hostOrd;
    const SliceConfig& host = petals[static_cast<std::size_t>(hostOrd)];
    if (host.altActionBox && !host.altActionBox->empty()) {
        // An alternate on its own seat keeps it, within the seven seats.
        if (const std::optional<int>& slot = host.altActionBox->front().slot)
            return *slot < kSatelliteSeats ? *slot : hostOrd;
    }
    return host.slot.value_or(hostOrd);
}

// Satellite seats can have gaps, so the seat table must name the seat. For other surfaces each
// seat from 0 up to the root's seat count holds a row.
bool RingFolders::arrangeSeatHoldsRow(ArrangeSurface surface, int seat) const {
    if (surface == ArrangeSurface::satellite) return satRowAtSeat(seat).has_value();
    return seat >= 0 && seat < arrangeModePort().arrangeSeatCount(ArrangeSurface::root);
}

// ---- The bloom ----

std::optional<RingFolders::BloomScreen> RingFolders::satBloomScreen(
    std::optional<bool> revealOverride, std::optional<int> parent,
    std::optional<int> petalCount) const {
    // The folder is the caller's parent if given, otherwise the open one. The drawn picture is
    // used only without a revealOverride, because an override asks for a geometry that may not be
    // on screen. petalCount matters only to the geometry worked out from the model.
    if (!panel() || !model()) return std::nullopt;
    const std::optional<int> folder = parent ? parent : model()->satelliteParent.peek();
    if (!folder) return std::nullopt;
    const SatelliteRing ring = satelliteRing(*model());
    const platform::Rect frame = panel()->frame();
    const ToScreen toScreen{frame.midX(), frame.midY(), ring.c};
    const Point c(ring.c, ring.c);

    // From the model: the seats, the folder's angle and the style's circle.
    const auto fromModel = [&]() {
        const int count =
            petalCount.value_or(static_cast<int>(model()->satelliteSlices.peek().size()));
        const bool reveals = revealOverride.value_or(model()->satRevealGhost.peek());
        // One seat beyond the seven appears only while arranging, with the reveal on and a seat to
        // spare: 6 petals give 8 seats, 7 petals give 7. The centred style ignores k and takes one
        // angle for each petal counted.
        const int k = model()->editArrangeMode.peek() && reveals && count < kSatelliteSeats
                          ? kSatelliteSeats + 1
                          : kSatelliteSeats;
        // At least one pill, so that the folder's angle is never asked of a ring of zero.
        const int n = std::max<int>(1, static_cast<int>(model()->slices.peek().size()));
        const double theta = GrammarEngine::pillAngleDeg(*folder, n, model()->pairLayout.peek(),
                                                         RingMetrics::fixedSlotTable);
        BloomGeom g;
        if (ConfigManager::shared().config().submenuStyle == "centered") {
            // A pull-out offset is measured from the ring centre and replaces the folder's place
            // on the orbit; it is not added to it.
            const std::optional<Point>& pull = model()->satPullOutOffset.peek();
            g.center = c + (pull ? *pull : satelliteDirection(theta, ring.orbit));
            // The orbit serves as radius unless neighbours 45° apart would crowd. Pill 60 needs 60
            // × 1.28 / 0.765, about 100.3, so an orbit of 90 is raised to 100.3 and one of 120
            // stays.
            g.radius = std::max(ring.orbit, ring.pillSize * 1.28 / kSatelliteTwoSin22_5);
            g.petalAngles = SatelliteGeometry::centeredPetalAngles(count, theta);
            g.stepDeg = SatelliteGeometry::centeredStepDeg;
            // The direction opposite the folder's own angle, back towards the ring centre. It is
            // not wrapped, so 300° becomes 480°.
            g.strandDeg = theta + 180;
            g.centered = true;
        } else {
            // Any other style fans out around the ring centre itself, at twice the orbit, and not
            // around the folder.
            const double orbit2 = 2 * ring.orbit;
            const double chord = RingMetrics::rootChord8();
            g.center = c;
            g.radius = orbit2;
            g.petalAngles = SatelliteGeometry::angles(k, theta, orbit2, chord);
            g.stepDeg = SatelliteGeometry::stepDegrees(orbit2, chord);
        }
        // Angles and centres run in parallel, and the index into both is the seat. The changes
        // below move centres only, so the angles keep naming the undisturbed seats.
        g.petalCenters.reserve(g.petalAngles.size());
        for (double a : g.petalAngles)
            g.petalCenters.push_back(g.center + satelliteDirection(a, g.radius));
        // The petal being confirmed slides outward along its own angle by half a pill plus 14
        // points, scaled by the pull: pill 60 moves 22 points at 0.5 and 44 at 1.
        if (const std::optional<int> seat = model()->confirmPetalSeat();
            seat && satelliteInside(*seat, g.petalCenters.size())) {
            const auto at = static_cast<std::size_t>(*seat);
            g.petalCenters[at] =
                g.center +
                satelliteDirection(g.petalAngles[at], g.radius + (ring.pillSize / 2 + 6 + 8) *
                                                                     model()->confirmPullT.peek());
        }
        // Added on top of any confirm pull, so the two shifts add up for one petal.
        // publishCardState has already turned the sign of y, so the offsets go in as they are.
        for (const auto& [seat, offset] : RingMetrics::carriesBySeat(
                 model()->emergence.cardCarry(), model()->satelliteSlices.peek())) {
            // A carried row can sit on a seat this bloom does not have, for instance when the
            // caller passed a smaller petalCount.
            if (!satelliteInside(seat, g.petalCenters.size())) continue;
            g.petalCenters[static_cast<std::size_t>(seat)] =
                g.petalCenters[static_cast<std::size_t>(seat)] + offset;
        }
        return g;
    };

    // The drawn picture first, when it is this folder's.
    if (!revealOverride) {
        // An open folder must be the one asked for. Only when none is open does the closing
        // folder's picture count, so a fan still folding up cannot answer for a newly opened one.
        const std::optional<int> open = model()->satelliteParent.peek();
        const bool ours = open ? *open == *folder : model()->satCloseParent.peek() == folder;
        if (ours) {
            if (const std::optional<FanPicture> picture =
                    ringGeometry().fanPictureForHits(std::nullopt)) {
                const FanFrame& f = picture->frame;
                BloomGeom g;
                g.centered = f.style == FanStyle::centered;
                // The picture measures from the ring centre, while BloomGeom uses view points, so
                // c is added here and to each petal below.
                g.center = c + f.center;
                g.radius = f.radius;
                g.petalCenters.reserve(f.seatAngles.size());
                // One centre for each seat angle: the petal's target where a petal sits, the
                // frame's bare seat point where none does. Empty seats must keep their entry, or
                // the later indexes would no longer be seats.
                for (std::size_t i = 0; i < f.seatAngles.size(); ++i) {
                    const auto placed = std::find_if(
                        picture->petals.begin(), picture->petals.end(),
                        [i](const FanPlaced& p) { return p.seat == static_cast<int>(i); });
                    g.petalCenters.push_back(c + (placed != picture->petals.end()
                                                      ? placed->target
                                                      : f.seatPoint(static_cast<int>(i))));
                }
                g.petalAngles = f.seatAngles;
                g.stepDeg = f.stepDeg;
                g.strandDeg = f.strandDeg;
                // The model's geometry is worked out here only to be compared with the picture.
                // This has to come before g is moved into the result.
                if (Probes::layoutShadowOn())
                    Probes::layoutBloom("hit.bloom", fromModel(), g,
                                        open ? ringGeometry().openFanStateForHits()
                                             : ringGeometry().closingFanStateForHits());
                return BloomScreen{std::move(g), toScreen};
            }
        }
    }
    return BloomScreen{fromModel(), toScreen};
}

std::optional<platform::Point> RingFolders::satellitePillScreenPoint(
    int index, std::optional<int> parent, std::optional<int> petalCount) const {
    // The index is a row, not a seat. With a picture to ask, the petal is found by the row's id,
    // and parent and petalCount play no part; they reach satBloomScreen only when there is no
    // picture.
    if (!model()) return std::nullopt;
    if (const std::optional<FanPicture> picture = ringGeometry().fanPictureForHits(std::nullopt)) {
        // A closing picture shows the petals saved by captureSatCloseSnapshot, so the index must
        // be read in that list and not in the live one.
        const std::vector<SliceConfig>& rows = ringGeometry().fanIsClosingForHits()
                                                   ? model()->satCloseSlices.peek()
                                                   : model()->satelliteSlices.peek();
        if (!panel() || !satelliteInside(index, rows.size())) return std::nullopt;
        const std::optional<FanPlaced> placed =
            picture->petal(rows[static_cast<std::size_t>(index)].id);
        // A picture that lacks this petal ends the search. There is no falling back to the model,
        // which would name a place where nothing is drawn.
        if (!placed) return std::nullopt;
        const platform::Rect frame = panel()->frame();
        // Picture points grow upward and screen points downward: with the panel's middle at (500,
        // 500), a target of (30, 40) lands on (530, 460).
        return Point(frame.midX() + placed->target.x, frame.midY() - placed->target.y);
    }
    const int seat = satRowSeat(index);
    const std::optional<BloomScreen> bloom = satBloomScreen(std::nullopt, parent, petalCount);
    if (!bloom || !satelliteInside(seat, bloom->g.petalCenters.size())) return std::nullopt;
    return bloom->toScreen(bloom->g.petalCenters[static_cast<std::size_t>(seat)]);
}

// Takes a seat rather than a row, so an empty seat within the bloom has a screen point as well.
std::optional<platform::Point> RingFolders::satSeatScreenPoint(int seat) const {
    const std::optional<BloomScreen> bloom =
        satBloomScreen(std::nullopt, std::nullopt, std::nullopt);
    if (!bloom || !satelliteInside(seat, bloom->g.petalCenters.size())) return std::nullopt;
    const Point point = bloom->toScreen(bloom->g.petalCenters[static_cast<std::size_t>(seat)]);
    if (Probes::layoutShadowOn() && panel()) {
        if (const std::optional<FanState> state = ringGeometry().openFanStateForHits()) {
            // Feeds the probe alone; the point returned was settled above. An empty seat has no
            // row to name, so a random id is passed for it.
            const auto row = std::find_if(state->rows.begin(), state->rows.end(),
                                          [seat](const FanRow& r) { return r.seat == seat; });
            const platform::Rect frame = panel()->frame();
            Probes::layoutScreen(
                "hit.seatPoint", row != state->rows.end() ? row->id : platform::Uuid::random(),
                point, state,
                [frame](Point p) -> std::optional<Point> {
                    return Point(frame.midX() + p.x, frame.midY() - p.y);
                },
                [seat](const FanPicture& picture) -> std::optional<Point> {
                    const auto placed =
                        std::find_if(picture.petals.begin(), picture.petals.end(),
                                     [seat](const FanPlaced& p) { return p.seat == seat; });
                    return placed != picture.petals.end() ? placed->target
                                                          : picture.frame.seatPoint(seat);
                });
        }
    }
    return point;
}

// ---- Hit tests ----

std::optional<int> RingFolders::centeredWedgeRow(platform::Point cursor, const BloomGeom& bloom,
                                                 double innerEdge) const {
    const double dx = cursor.x - bloom.center.x, dy = cursor.y - bloom.center.y;
    // Written as a negated comparison so that a cursor exactly on the inner edge, or a distance
    // that is not a number, is turned away. There is no outer edge: a wedge reaches outward
    // without end.
    if (!(std::hypot(dx, dy) > innerEdge)) return std::nullopt;
    const double a = std::atan2(dy, dx) * 180 / std::numbers::pi;
    // Each wedge covers 90% of its step: a step of 45° gives 20.25° to either side and leaves 4.5°
    // between neighbours that belongs to no petal.
    const double half = 0.45 * bloom.stepDeg;
    for (std::size_t i = 0; i < bloom.petalAngles.size(); ++i) {
        // The first matching wedge decides. If its seat is empty the answer is nullopt, and no
        // other wedge is tried.
        if (std::abs(satelliteAngleOff(a, bloom.petalAngles[i])) <= half)
            return satRowAtSeat(static_cast<int>(i));
    }
    return std::nullopt;
}

std::optional<int> RingFolders::petalUnder(platform::Point frame, double frameCenter,
                                           double orbitRadius, double pillSize, int count,
                                           bool pairLayout) const {
    if (!model() || !model()->fanOpen.peek()) return std::nullopt;
    const std::optional<int> parent = model()->satelliteParent.peek();
    // count is the number of pills on the ring, not of petals. A parent at or past it has no place
    // on that ring.
    if (!parent || *parent >= count) return std::nullopt;
    // Half a pill plus 6 points of grace: pill 60 is hit within 36 points of its seat, the edge
    // included.
    const double hitR = pillSize / 2 + 6;
    const Point c(frameCenter, frameCenter);
    // The seat points of the open fan's frame, not the petals' drawn places; the first seat in
    // reach wins. Both styles test the seats the fan is drawn on, so a petal is hit where it shows.
    std::optional<int> hitSeat;
    const auto tryCentre = [&](int seat, Point centre) {
        if (!hitSeat && std::hypot(frame.x - centre.x, frame.y - centre.y) <= hitR) hitSeat = seat;
    };
    std::optional<FanState> state;
    // While arranging, state stays empty, so the seats are worked out from the caller's orbit,
    // pill size and count instead.
    if (!model()->editArrangeMode.peek()) state = ringGeometry().openFanStateForHits();
    if (state) {
        // Reused between calls: a hit test per pointer move allocates nothing once grown.
        thread_local FanPicture picture;
        // place refills the reused picture from the present state before any seat is read from it.
        FanLayout::place(*state, picture);
        for (std::size_t i = 0; i < picture.frame.seatAngles.size(); ++i)
            tryCentre(static_cast<int>(i), c + picture.frame.seatPoint(static_cast<int>(i)));
    } else {
        const double theta = GrammarEngine::pillAngleDeg(*parent, std::max(count, 1), pairLayout,
                                                         RingMetrics::fixedSlotTable);
        thread_local std::vector<double> angles;
        Point centre = c;
        // The radius for a fan around the ring centre; the centred style replaces both it and the
        // centre, by the same rule as satBloomScreen.
        double radius = 2 * orbitRadius;
        if (ConfigManager::shared().config().submenuStyle == "centered") {
            const std::optional<Point>& pull = model()->satPullOutOffset.peek();
            centre = c + (pull ? *pull : satelliteDirection(theta, orbitRadius));
            radius = std::max(orbitRadius, pillSize * 1.28 / kSatelliteTwoSin22_5);
            // All seven seats are tested, whether or not a petal sits there; the seat table sorts
            // out the empty ones afterwards.
            SatelliteGeometry::centeredPetalAngles(kSatelliteSeats, theta, angles);
        } else {
            SatelliteGeometry::angles(kSatelliteSeats, theta, radius, RingMetrics::rootChord8(),
                                      angles);
        }
        for (std::size_t i = 0; i < angles.size(); ++i)
            tryCentre(static_cast<int>(i), centre + satelliteDirection(angles[i], radius));
    }
    // An empty seat that was hit gives nullopt, even if a petal on a later seat is also in reach.
    const std::optional<int> row = hitSeat ? satRowAtSeat(*hitSeat) : std::nullopt;
    if (Probes::layoutShadowOn() && state)
        Probes::layoutHitRow("hit.petalUnder", row, frame - c, hitR, state);
    return row;
}

}  // namespace kestramond
