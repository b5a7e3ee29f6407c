// The folder's bloom in both styles, the confirm pull and card carries, the seats of rows and of
// alternatives, the closing bloom, the memo of one band pass and the panel's margin.

#include <cmath>

#include "ContentFixture.h"
#include "Kestramond/view/BloomGeom.h"
#include "Kestramond/view/layers/BandScope.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/layout/PillReaction.h"
#include "KestramondCore/layout/SatelliteGeometry.h"

namespace kestramond {
namespace {

using platform::Point;

class BloomTest : public testing::ContentFixture {
protected:
    double folderDeg(int index) const {
        return GrammarEngine::pillAngleDeg(index, 8, false, std::nullopt);
    }
};

// This test verifies the two bloom styles: the arc around the ring centre at twice the orbit, and
// the centred bloom around the folder's own seat with its strand pointing home.
TEST_F(BloomTest, BothStylesPlaceSevenSeats) {
    openFolder(2, 3);
    const double deg = folderDeg(2);

    const auto arc = content.satBloomNow();
    EXPECT_FALSE(arc.centered);
    expectNear(arc.center, Point(h(), h()));
    EXPECT_DOUBLE_EQ(arc.radius, 2 * orbit());
    const double step = SatelliteGeometry::stepDegrees(2 * orbit(), RingCapture::rootChord());
    EXPECT_DOUBLE_EQ(arc.stepDeg, step);
    EXPECT_FALSE(arc.strandDeg);
    ASSERT_EQ(arc.petalAngles.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(arc.petalAngles[i], deg + step * (i - 3), 1e-9);
        expectNear(arc.petalCenters[i], arc.center + toward(arc.petalAngles[i], arc.radius));
    }

    setStyle("centered");
    const auto centred = content.satBloomNow();
    EXPECT_TRUE(centred.centered);
    expectNear(centred.center, Point(h(), h()) + toward(deg, orbit()));
    EXPECT_DOUBLE_EQ(centred.radius, std::max(orbit(), 62 * 1.28 / 0.7653668647301796));
    EXPECT_EQ(centred.stepDeg, 45);
    ASSERT_TRUE(centred.strandDeg);
    EXPECT_DOUBLE_EQ(*centred.strandDeg, deg + 180);
    ASSERT_EQ(centred.petalAngles.size(), 7u);
    EXPECT_DOUBLE_EQ(centred.petalAngles[0], deg - 135);
    EXPECT_DOUBLE_EQ(centred.petalAngles[3], deg);
    EXPECT_DOUBLE_EQ(centred.petalAngles[6], deg + 135);
}

TEST_F(BloomTest, ConfirmPullMovesOnlyTheSeatUnderConfirm) {
    openFolder(0, 3);
    const auto before = content.satBloomNow();
    model.confirmFlankIsPetal = true;
    model.confirmFlankPillID = model.satelliteSlices()[1].id;
    model.confirmPullT = 0.5;
    const auto after = content.satBloomNow();
    for (int i = 0; i < 7; ++i) {
        if (i == 1) continue;
        expectNear(after.petalCenters[i], before.petalCenters[i]);
    }
    const double pull = (62 * 0.5 + 14) * 0.5;
    expectNear(after.petalCenters[1],
               after.center + toward(after.petalAngles[1], after.radius + pull));
}

TEST_F(BloomTest, CarriesMoveTheirSeatAndSeatsPastTheListAreIgnored) {
    openFolder(0, 2);
    std::vector<SliceConfig> rows = model.satelliteSlices();
    rows[1].slot = 5;
    model.satelliteSlices = rows;
    const auto before = content.satBloomNow();
    model.emergence.cardCarry = std::unordered_map<platform::Uuid, Point>{{rows[1].id, {4, -3}}};
    const auto after = content.satBloomNow();
    expectNear(after.petalCenters[5], before.petalCenters[5] + Point(4, -3));
    expectNear(after.petalCenters[0], before.petalCenters[0]);

    // A closing arc with two pills has two seats: a carry cannot reach past them.
    model.satelliteParent = std::nullopt;
    model.satCloseParent = 0;
    model.satCloseSlices = rows;
    EXPECT_EQ(content.satCloseBloom().petalCenters.size(), 2u);
}

TEST_F(BloomTest, PetalCentresFollowSeatsAndStopAtSeven) {
    EXPECT_FALSE(content.satPetalCenterNow(0));  // no folder open
    expectNear(content.satBloomNow().petalCenters[3],
               Point(h(), h()) + toward(folderDeg(0), 2 * orbit()));  // root index 0

    openFolder(1, 7);
    std::vector<SliceConfig> rows = model.satelliteSlices();
    rows[0].slot = 6;
    model.satelliteSlices = rows;
    const auto bloom = content.satBloomNow();
    EXPECT_EQ(content.satRowSeat(0), 6);
    expectNear(*content.satPetalCenterNow(0), bloom.petalCenters[6]);
    // Eight rows outnumber the seven seats: each row sits on its own index, past the bloom.
    rows.push_back(pill("s7"));
    model.satelliteSlices = rows;
    EXPECT_EQ(content.satRowSeat(0), 0);
    EXPECT_EQ(content.satRowSeat(-2), -2);
    EXPECT_EQ(content.satRowSeat(9), 9);
    EXPECT_FALSE(content.satPetalCenterNow(7));
    EXPECT_FALSE(content.satPetalCenterNow(12));

    model.satelliteParent = 8;  // not a root pill
    EXPECT_FALSE(content.satPetalCenterNow(0));
}

TEST_F(BloomTest, ArrangeModePetalsStandWhereTheArrangeLayoutPlacesThem) {
    openFolder(0, 3);
    model.editArrangeMode = true;
    const auto placed = content.arrangeFanPlaced(0);
    ASSERT_TRUE(placed && placed->main);
    const auto at = content.satPetalCenterNow(0);
    ASSERT_TRUE(at);
    expectNear(*at, {h() + placed->main->x, h() + placed->main->y});
    EXPECT_TRUE(content.satPetalCenterNow(5));  // past the rows: the bloom seat
}

TEST_F(BloomTest, ClosingBloomsCountTheirPillsOnlyInTheArc) {
    model.satCloseParent = 3;
    EXPECT_TRUE(content.satCloseBloom().petalCenters.empty());
    model.satCloseSlices = pills("c", 2);
    EXPECT_EQ(content.satCloseBloom().petalAngles.size(), 2u);
    setStyle("centered");
    model.satCloseSlices = std::vector<SliceConfig>{};
    EXPECT_EQ(content.satCloseBloom().petalCenters.size(), 7u);
}

TEST_F(BloomTest, TearOfAnotherPillAnchorsOnThePullOut) {
    setStyle("centered");
    openFolder(2, 3);
    model.satPullOutOffset = Point(10, 20);
    model.tearPullOut = KestramondModel::TearPullOut{5, {}, 0.5, {}};
    expectNear(content.satBloomNow().center, Point(h() + 10, h() + 20));
    model.tearPullOut = KestramondModel::TearPullOut{2, {}, 0.5, {}};
    expectNear(content.satBloomNow().center, content.pillCenter(2));
}

TEST_F(BloomTest, AlternativeShelfSeats) {
    openFolder(0, 3);
    std::vector<SliceConfig> rows = model.satelliteSlices();
    rows[1].slot = 4;
    SliceConfig alt = pill("alt");
    rows[1].setAltAction(alt);
    model.satelliteSlices = rows;
    EXPECT_EQ(content.satAltShelfOrd(1), 4);  // no slot: the host's seat
    alt.slot = 2;
    rows[1].setAltAction(alt);
    model.satelliteSlices = rows;
    EXPECT_EQ(content.satAltShelfOrd(1), 2);
    alt.slot = 7;
    rows[1].setAltAction(alt);
    model.satelliteSlices = rows;
    EXPECT_EQ(content.satAltShelfOrd(1), 1);  // the host row itself, not its seat
    EXPECT_EQ(content.satAltShelfOrd(0), 0);
}

TEST_F(BloomTest, OnePassComputesTheBloomAndPetalsOnce) {
    openFolder(0, 3);
    {
        BandScope::Pass pass(model);
        const auto first = content.satBloom();
        const auto petal = content.satPetalCenter(0);
        model.orbitScale = 1.5;
        EXPECT_EQ(content.satBloom(), first);
        EXPECT_EQ(content.satPetalCenter(0), petal);
        EXPECT_TRUE(BandScope::points.count(BandScope::satPetalCenterKey(0)));
    }
    EXPECT_TRUE(BandScope::points.empty());
    // Outside a pass the new orbit is seen at once.
    EXPECT_DOUBLE_EQ(content.satBloom().radius, 2 * orbit());
}

// This test verifies that each pass's bloom, kept in storage reused from the pass before, is the
// folder as it is in that pass: another folder, a style with or without a strand, a confirm
// pull gone, no folder at all.
TEST_F(BloomTest, EachPassKeepsTheBloomOfItsOwnFolder) {
    struct Step {
        std::optional<int> parent;
        const char* style;
        double confirmPull;
    };
    const Step steps[] = {
        {2, "centered", 0.5},       {2, "drill", 0},   {5, "centered", 0},
        {std::nullopt, "drill", 0}, {6, "drill", 0.5},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.style);
        setStyle(step.style);
        if (step.parent) openFolder(*step.parent, 3);
        model.satelliteParent = step.parent;
        model.confirmFlankIsPetal = true;
        model.confirmFlankPillID = model.satelliteSlices().empty()
                                       ? std::nullopt
                                       : std::optional(model.satelliteSlices()[0].id);
        model.confirmPullT = step.confirmPull;
        const auto fresh = content.satBloomNow();
        BandScope::Pass pass(model);
        std::optional<BloomGeom> own;
        const auto& kept = content.satBloomKept(own);
        EXPECT_FALSE(own);  // the pass's own
        EXPECT_EQ(kept, fresh);
        EXPECT_EQ(&content.satBloomKept(own), &kept);
    }
}

// This test verifies that a pass nested in another model's keeps its bloom apart: the outer
// pass's bloom is unchanged after the inner one computed its own.
TEST_F(BloomTest, ANestedPassForAnotherRingLeavesTheOuterBloomAlone) {
    openFolder(2, 3);
    KestramondModel other;
    other.slices = pills("q", 8);
    other.satelliteParent = 5;
    other.satelliteSlices = pills("r", 3);
    const KestramondContent otherContent{&other};

    BandScope::Pass pass(model);
    std::optional<BloomGeom> own;
    const auto& outer = content.satBloomKept(own);
    const auto before = outer;
    {
        BandScope::Pass inner(other);
        std::optional<BloomGeom> otherOwn;
        const auto& nested = otherContent.satBloomKept(otherOwn);
        EXPECT_TRUE(otherOwn);
        EXPECT_EQ(nested, otherContent.satBloomNow());
        EXPECT_NE(nested, before);
    }
    EXPECT_EQ(&content.satBloomKept(own), &outer);
    EXPECT_EQ(outer, before);
}

TEST_F(BloomTest, PanelOverhangOfOnePillUsesTheConfiguredOrbit) {
    model.slices = pills("p", 1);
    const double s = PillReaction::ringScale(1.0);
    const double y =
        31 * s + std::max(31 + 6 + 108 + 8.0, 31 + 6 + (108 - 31) + 8.0) - 108 - 31 - 40;
    EXPECT_NEAR(content.panelOverhang(), 20 + std::max(y, 0.0), 1e-9);
}

TEST_F(BloomTest, HubGoesOnceAndEndsTheSwallow) {
    int fired = 0;
    model.onHubGone = [&] { ++fired; };
    content.hubGoesNow();
    content.hubGoesNow();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(content.hubSwallowT.peek(), 0);
}

}  // namespace
}  // namespace kestramond
