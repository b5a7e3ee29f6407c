// The alternatives in arrange mode: which rows draw a leg, where it stands, how visible it is
// and which band it draws in; the band stack of each surface.

#include "Kestramond/session/RingComposition.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/layers/RingLayerBand.h"
#include "tests/app/arrange_view/ArrangeViewFixture.h"

namespace kestramond::testing {
namespace {

namespace probe = platform::testing;
using platform::Point;
using platform::Size;
using Placement = KestramondContent::AltLegPlacement;

// Checks where an alternative's leg is placed and how it looks. Each test puts alternatives on the
// model's rows, sets the reveal and drag state, and then compares the placement that the content
// works out from them. Most tests go through `leg()`, which asks about a root row; the folder
// tests call the content directly with the satellite surface. The last test instead hosts the
// whole stack of bands and counts them.
class ArrangeAltRowsTest : public ArrangeViewFixture {
protected:
    void SetUp() override {
        ArrangeViewFixture::SetUp();
        // The table is static, so it is set before each test and none depends on what an earlier
        // one left there.
        RingMetrics::fixedSlotTable = std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7};
    }
    // Passes the row as the model holds it at the call, so a test can change the model and ask
    // again. `i` must be an existing row; an empty result means no leg is drawn.
    std::optional<Placement> leg(int i, bool rootParked = false, bool onTop = false) {
        return content.altLegPlacement(ArrangeSurface::root, i,
                                       model.slices()[static_cast<std::size_t>(i)], rootParked,
                                       onTop);
    }
};

// A linked alternative draws without further conditions, even on a blank host (row 4). One parked
// on its own seat, as in row 2, draws only when `rootParked` asks for parked legs.
TEST_F(ArrangeAltRowsTest, WhichRowsDrawALeg) {
    giveAlt(1, pill("linked"));
    giveAlt(2, pill("parked", 6));
    SliceConfig lone = blank();
    lone.altActionBox = std::vector<SliceConfig>{pill("lone")};
    setRow(4, lone);
    SliceConfig empty = model.slices()[5];
    // An empty list is not the same as no list: the box is present but holds no alternative. Row 5
    // must give no leg even with `rootParked` true.
    empty.altActionBox = std::vector<SliceConfig>{};
    setRow(5, empty);
    struct Case {
        int row;
        bool rootParked;
        bool has;
    };
    const Case cases[] = {{0, false, false}, {1, false, true}, {2, false, false},
                          {2, true, true},   {4, false, true}, {5, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(leg(c.row, c.rootParked).has_value(), c.has);
    }
    EXPECT_EQ(leg(1)->alt.label, "linked");
}

TEST_F(ArrangeAltRowsTest, OpacityScaleAndBandOfALeg) {
    giveAlt(3, pill("alt"));
    struct Case {
        const char* name;
        double reveal;
        bool onTop;
        std::optional<int> mainHeld, altHeld;
        double opacity;
        double z;
    };
    const Case cases[] = {
        {"no reveal yet", 0, false, {}, {}, 0, 0},
        {"an on-top leg before the reveal", 0, true, {}, {}, 1, 0},
        {"any reveal shows it", 0.05, false, {}, {}, 1, 0},
        {"its main in the hand", 1, false, 3, {}, 1, 60},
        {"another main in the hand", 1, false, 2, {}, 1, 0},
        {"itself in the hand", 1, false, {}, 3, 0, 70},
    };
    // Set once for all the cases, so the drag check shows that only a leg whose own alternative is
    // held takes the hand's offset.
    model.hand.offset = Size(12, -7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.altReveal.t = c.reveal;
        model.altReveal.rootOut = 1;
        // Both indices are written in each round, also when empty, so that a hold from one case
        // does not reach the next.
        model.editDragIndex = c.mainHeld;
        model.editDragAltIndex = c.altHeld;
        const auto placed = leg(3, false, c.onTop);
        ASSERT_TRUE(placed);
        EXPECT_EQ(placed->opacity, c.opacity);
        EXPECT_EQ(placed->z, c.z);
        EXPECT_EQ(placed->drag, c.altHeld ? Size(12, -7) : Size());
        EXPECT_EQ(placed->swapT, 0);
        EXPECT_EQ(placed->promoDelta, Size());
    }
    // A settling alternative draws in the z 60 band.
    model.editDragAltIndex = std::nullopt;
    // The last case left the alternative in the hand, which would give z 70. With both indices
    // empty, the 60 below comes from the settle alone.
    model.editDragIndex = std::nullopt;
    const platform::Uuid alt = model.slices()[3].altAction()->id;
    // The settle is keyed by surface and pill id, not by row index.
    ArrangeMotion::shared().beginSettle(ArrangeSurface::root, alt, {30, 0});
    EXPECT_EQ(leg(3)->z, 60);
    EXPECT_EQ(leg(3)->settle, ArrangeMotion::shared().settleOffset(ArrangeSurface::root, alt));
}

TEST_F(ArrangeAltRowsTest, AnOnTopLegLosesItsPillsSwellAsTheRevealGoes) {
    giveAlt(3, pill("alt"));
    model.altReveal.rootOut = 1;
    const double swell = content.rootPillScale(3);
    for (const double r : {0.0, 0.1, 0.33, 0.8}) {
        SCOPED_TRACE(r);
        model.altReveal.t = r;
        // The swell fades in a straight line and is gone at a reveal of 0.33. With a swell of 1.2,
        // a reveal of 0.1 leaves 1 + 0.2 × 0.697, about 1.139; at 0.8 the maximum holds the factor
        // at 0, so the scale never drops below 1.
        EXPECT_NEAR(leg(3, false, true)->scale, 1 + (swell - 1) * std::max(0.0, 1 - r / 0.33),
                    1e-12);
        EXPECT_EQ(leg(3, false, false)->scale, 1);
    }
}

TEST_F(ArrangeAltRowsTest, ALinkedLegStandsOnItsRowsShelf) {
    giveAlt(2, pill("alt"));
    model.altReveal.t = 1;
    model.altReveal.rootOut = 1;
    const auto placed = leg(2);
    ASSERT_TRUE(placed);
    // At full reveal the leg has arrived, so its point and its entrance are the same.
    expectNear(placed->point, placed->entrance);
    expectNear(placed->point, content.arrangeShelfPoint(ArrangeSurface::root, 2), 1.0);
}

TEST_F(ArrangeAltRowsTest, AFolderLegWithoutAPlacementStandsAtTheCentre) {
    openFolder(1, 3);
    // The petals are copied, changed and written back as a whole list.
    std::vector<SliceConfig> petals = model.satelliteSlices();
    petals[1].altActionBox = std::vector<SliceConfig>{pill("alt")};
    model.satelliteSlices = petals;
    const auto placed =
        content.altLegPlacement(ArrangeSurface::satellite, 1, petals[1], false, false);
    ASSERT_TRUE(placed);
    // A row outside the petals has no placement: the leg falls back to the frame centre.
    const auto stray =
        content.altLegPlacement(ArrangeSurface::satellite, 9, petals[1], false, false);
    ASSERT_TRUE(stray);
    expectNear(stray->legPoint, {h(), h()});
    EXPECT_EQ(stray->promoDelta, Size());
}

// The same row is passed both times, so only the surface decides: no folder is opened here, and
// the satellite has no petal to mark.
TEST_F(ArrangeAltRowsTest, ASatelliteRowWithoutAPetalHasNoMark) {
    giveAlt(1, pill("alt"));
    EXPECT_FALSE(content.altRowMark(ArrangeSurface::satellite, 1, model.slices()[1]));
    EXPECT_TRUE(content.altRowMark(ArrangeSurface::root, 1, model.slices()[1]));
}

TEST_F(ArrangeAltRowsTest, TheBandStackOfEachSurface) {
    const auto bands = [&](ArrangeSurface s) {
        // Hosts the rows afresh at each call, so the second satellite count sees the folder opened
        // in between.
        probe::Probe p = host(content.arrangeAltRows(s), content.canvasSide());
        return p.findAll(probe::type<platform::ui::Representable<RingLayerBand>>()).size();
    };
    EXPECT_EQ(bands(ArrangeSurface::root), 5u);
    EXPECT_EQ(bands(ArrangeSurface::satellite), 3u);  // no folder: no grey marks, no parked
    openFolder(1, 3);
    EXPECT_EQ(bands(ArrangeSurface::satellite), 5u);
}

}  // namespace
}  // namespace kestramond::testing
