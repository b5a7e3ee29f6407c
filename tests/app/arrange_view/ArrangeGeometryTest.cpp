// Where arrange mode draws: seat and shelf spots, previews, placed rows, the hub's scale and a
// swapped pill's hop, in view coordinates (y down, hub at the canvas centre).

#include <cmath>
#include <unordered_map>

#include "Kestramond/view/BloomGeom.h"
#include "tests/app/arrange_view/ArrangeViewFixture.h"

namespace kestramond::testing {
namespace {

using platform::Point;
using platform::Size;

// Checks the coordinates content hands out for arrange mode, without hosting a view. The tests put
// state into the fixture's model, ask content for a point, seat, offset or scale, and compare it
// with a value worked out by hand or with another geometry method. Table rows share one model, so
// each pass sets the fields its row varies before it reads a result.
class ArrangeGeometryTest : public ArrangeViewFixture {};

TEST_F(ArrangeGeometryTest, RootSeatsStandOnFixedAnglesWhateverThePillCount) {
    struct Case {
        int pills;
        int seat;
        double factor;
        double deg;
    };
    // Seats step by 45 degrees from -90, which is straight up with y down: seat 2 gives -90 + 2 *
    // 45 = 0. Three pills keep that step, so seat 1 is still at -45. Numbers outside 0 to 7 wrap:
    // seat 9 gives 315, the same direction as -45.
    const Case cases[] = {
        {8, 0, 1, -90}, {8, 2, 1, 0},   {8, 4, 0.5, 90}, {8, 6, 1, 180},
        {3, 1, 1, -45}, {3, 7, 1, 225}, {5, 9, 1, -45},  {8, -1, 1, -135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pills " << c.pills << " seat " << c.seat);
        model.slices = pills("p", c.pills);
        const Point d = toward(c.deg, orbit() * c.factor);
        expectNear(content.ghostSlotCenter(c.seat, c.factor), {h() + d.x, h() + d.y}, 1e-9);
        // The shelf shares the seat's angle but lies one pill (56) plus 30 beyond the orbit. The
        // row's factor is left out, so it moves the ghost slot and not the shelf spot.
        const Point shelf = toward(c.deg, orbit() + 56 + 30);
        expectNear(content.arrangeShelfPoint(ArrangeSurface::root, c.seat),
                   {h() + shelf.x, h() + shelf.y}, 1e-9);
        expectNear(content.arrangeSeatPoint(ArrangeSurface::root, c.seat, true),
                   content.arrangeShelfPoint(ArrangeSurface::root, c.seat));
        expectNear(content.arrangeSeatPoint(ArrangeSurface::root, c.seat, false),
                   content.ghostSlotCenter(c.seat, 1));
    }
}

TEST_F(ArrangeGeometryTest, FolderSeatsFallBackToTheBloomCentreOutsideItsPetals) {
    openFolder(2, 4);
    const BloomGeom bloom = content.satBloom();
    ASSERT_FALSE(bloom.petalCenters.empty());
    const int n = static_cast<int>(bloom.petalCenters.size());
    for (const int seat : {0, n - 1, n, 40, -1}) {
        SCOPED_TRACE(seat);
        const Point want = seat >= 0 && seat < n
                               ? bloom.petalCenters[static_cast<std::size_t>(seat)]
                               : bloom.center;
        expectNear(content.arrangeSeatPoint(ArrangeSurface::satellite, seat, false), want);
        // Shelf seats are compared with satShelfCenter for the same number, in range or not; the
        // petal-or-centre choice above concerns the ring side.
        expectNear(content.arrangeSeatPoint(ArrangeSurface::satellite, seat, true),
                   content.satShelfCenter(seat));
        expectNear(content.arrangeShelfPoint(ArrangeSurface::satellite, seat),
                   content.satShelfCenter(seat));
    }
}

TEST_F(ArrangeGeometryTest, APreviewSeatComesFromThePreviewThenFromTheFolderShift) {
    const platform::Uuid id = platform::Uuid::random();
    using Seats = std::unordered_map<platform::Uuid, SatSeat>;
    using Shift = std::unordered_map<platform::Uuid, int>;
    struct Case {
        const char* name;
        std::optional<Seats> preview;
        std::optional<Shift> shift;
        ArrangeSurface surface;
        bool liveOnShelf;
        std::optional<std::pair<int, bool>> want;
    };
    // A preview entry supplies both halves of the answer, so {2, false} stands although the live
    // flag is true. The shift holds only a number and takes its shelf flag from liveOnShelf: 4
    // with the flag on gives {4, true}.
    const Case cases[] = {
        {"preview on the root", Seats{{id, {5, true}}}, std::nullopt, ArrangeSurface::root, false,
         std::pair{5, true}},
        {"preview wins over the shift", Seats{{id, {2, false}}}, Shift{{id, 4}},
         ArrangeSurface::satellite, true, std::pair{2, false}},
        {"empty preview counts as none", Seats{}, Shift{{id, 4}}, ArrangeSurface::satellite, true,
         std::pair{4, true}},
        {"the root never reads the shift", std::nullopt, Shift{{id, 4}}, ArrangeSurface::root, true,
         std::nullopt},
        {"another pill's preview", Seats{{platform::Uuid::random(), {1, false}}}, std::nullopt,
         ArrangeSurface::satellite, false, std::nullopt},
        {"shift with the live shelf flag off", std::nullopt, Shift{{id, 3}},
         ArrangeSurface::satellite, false, std::pair{3, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.arrangePreview = c.preview;
        model.satStartShiftOrds = c.shift;
        EXPECT_EQ(content.arrangePreviewSeat(c.surface, id, c.liveOnShelf), c.want);
    }
}

TEST_F(ArrangeGeometryTest, PlacedRowsExistOnlyForRealRows) {
    openFolder(1, 3);
    EXPECT_TRUE(content.arrangeRootPlaced(0, false));
    EXPECT_TRUE(content.arrangeRootPlaced(7, true));
    for (const int i : {-1, 8, 30}) EXPECT_FALSE(content.arrangeRootPlaced(i, false)) << i;
    EXPECT_TRUE(content.arrangeFanPlaced(2));
    for (const int i : {-1, 3}) EXPECT_FALSE(content.arrangeFanPlaced(i)) << i;
}

TEST_F(ArrangeGeometryTest, ARestingArrangedPillStandsOnItsSeat) {
    model.satelliteParent = std::nullopt;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        expectNear(content.pillCenter(i), content.ghostSlotCenter(i, 1), 0.5);
    }
    // Leaving arrange mode must not move the pill: row 2 is still expected on seat 2.
    model.editArrangeMode = false;
    expectNear(content.pillCenter(2), content.ghostSlotCenter(2, 1), 0.5);
}

TEST_F(ArrangeGeometryTest, ASwappedPillHopsStraightOutByOnePillAndThirty) {
    struct Case {
        std::optional<int> row;
        double t;
        int index;
        double length;
    };
    // Only the row named by the flight moves, and its hop grows in step with t: 56 + 30 = 86 at t
    // = 1, 43 at t = 0.5. No flight, another row's flight or t = 0 give no hop.
    const Case cases[] = {
        {std::nullopt, 1, 2, 0}, {3, 1, 2, 0}, {2, 1, 2, 86}, {2, 0.5, 2, 43}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        model.arrangeSwapFlightRow = c.row;
        model.arrangeSwapFlightT = c.t;
        const Size hop = content.arrangeFlightOffset(c.index);
        EXPECT_NEAR(std::hypot(hop.width, hop.height), c.length, 1e-6);
        // A zero hop has no direction and would fail the strict check below. Otherwise a zero
        // cross product puts the hop on the hub-to-pill line, and a positive dot product rules out
        // the inward way.
        if (c.length > 0) {
            const Point at = content.pillCenter(c.index);
            // Outward: along the hub-to-pill direction.
            EXPECT_NEAR(hop.width * (at.y - h()) - hop.height * (at.x - h()), 0, 1e-6);
            EXPECT_GT(hop.width * (at.x - h()) + hop.height * (at.y - h()), 0);
        }
    }
}

TEST_F(ArrangeGeometryTest, HubScaleFollowsTheSpringHoldAndTheCompassLean) {
    struct Case {
        const char* name;
        double hold;  // a main-hub hold's t; negative for none
        Size lean;
        double hubSize;
        double want;
    };
    const double p = 56;
    // A hold adds 0.12 * t. A lean, its length capped at 1, blends from 1 towards pill size over
    // hub size: half a lean on an 80 hub gives 1 + (0.7 - 1) * 0.5 = 0.85. The two multiply, so
    // full hold and full lean on a 64 hub give 1.12 * 0.875 = 0.98.
    const Case cases[] = {
        {"rest", -1, {}, 64, 1},
        {"full hold", 1, {}, 64, 1.12},
        {"half hold", 0.5, {}, 64, 1.06},
        {"full lean is a pill", -1, {0.6, 0.8}, 64, p / 64},
        {"lean past one counts as one", -1, {3, 0}, 64, p / 64},
        {"half lean", -1, {0, 0.5}, 80, 1 + (p / 80 - 1) * 0.5},
        {"tiny hub counts as one", -1, {1, 0}, 0.5, p},
        {"hold and lean", 1, {1, 0}, 64, 1.12 * p / 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppearanceConfig look = model.appearance();
        look.hubSize = c.hubSize;
        model.appearance = look;
        model.compassHubLean = c.lean;
        // A negative row has to clear the hold, or the one set by an earlier row would still scale
        // the hub.
        if (c.hold >= 0)
            model.springHold =
                KestramondModel::SpringHold{KestramondModel::SpringHubHint::mainHub(), c.hold};
        else
            model.springHold = std::nullopt;
        EXPECT_NEAR(content.hubScaleNow(), c.want, 1e-9);
    }
}

TEST_F(ArrangeGeometryTest, ACoupleLinkPointNeedsALinkedAlternativeUnderACouple) {
    SliceConfig parked = pill("parked", 5);
    giveAlt(2, parked);
    EXPECT_FALSE(content.coupleLinkPoint(2, model.slices()[2]));  // parked: its own seat
    giveAlt(2, pill("linked"));
    EXPECT_FALSE(content.coupleLinkPoint(2, model.slices()[2]));  // no couple forming
    EXPECT_FALSE(content.coupleLinkPoint(3, model.slices()[3]));  // no alternative
}

}  // namespace
}  // namespace kestramond::testing
