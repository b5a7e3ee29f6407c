// The reactions of fired, armed and held pills: the charge offset's gates, the lead-out's aim and
// reach, the fire in place, and the clocks kept through a close and the undo window.

#include <cmath>

#include "ContentFixture.h"
#include "KestramondCore/layout/ArmCharge.h"

namespace kestramond {
namespace {

using platform::Point;
using platform::Size;

// The helpers put the model into a held or a fired state in one call, so a case can switch off one
// condition at a time and see the movement vanish.
class ReactionsTest : public testing::ContentFixture {
protected:
    // The tension is 0.6, well above zero, so a zero offset after this call comes from the other
    // conditions and not from an idle charge.
    void arm(int index, bool satellite, bool cancel) {
        model.armCharge = ArmCharge::Sample{0.6, 0.4, 50};
        model.stickySelection = index;
        model.stickyIsSatellite = satellite;
        model.stickyIsCancel = cancel;
    }
    void fire(PillSurface surface, int index, double pulse) {
        model.firedPill = FiredPill{surface, index};
        model.firePulse = pulse;
    }
    // The comparison is exact on purpose: where a reaction does not apply, the offset is a true
    // zero and not merely a small one.
    static bool isZero(Size s) { return s.width == 0 && s.height == 0; }
};

TEST_F(ReactionsTest, ChargeOffsetPullsTheStickyPillAlongItsSpoke) {
    arm(2, false, false);
    const Point rest = content.pillCenter(2);
    const double angle = std::atan2(rest.y - h(), rest.x - h());
    // The expected value uses the same offset function with the angle from the centre to the pill,
    // so this checks that the right charge and direction are handed on, not the formula itself.
    const Size expected = ArmCharge::offset(model.armCharge(), angle);
    const Size got = content.armChargeOffset(PillSurface::root, 2);
    EXPECT_DOUBLE_EQ(got.width, expected.width);
    EXPECT_DOUBLE_EQ(got.height, expected.height);
    EXPECT_FALSE(isZero(got));
}

TEST_F(ReactionsTest, ChargeOffsetIsZeroWhereItDoesNotApply) {
    struct Case {
        const char* name;
        bool satellite, cancel;
        PillSurface surface;
    };
    // In the first case a petal is held while the root pill of the same index is asked about; in
    // the second the right pill is held, but as a cancel.
    for (const Case& c : {Case{"other surface", true, false, PillSurface::root},
                          Case{"cancel", false, true, PillSurface::root}}) {
        arm(2, c.satellite, c.cancel);
        EXPECT_TRUE(isZero(content.armChargeOffset(c.surface, 2))) << c.name;
    }
    arm(0, false, false);
    model.armCharge = ArmCharge::Sample{0, 0.4, 50};
    EXPECT_TRUE(isZero(content.armChargeOffset(PillSurface::root, 0))) << "no tension";

    // One pill on an orbit of 0 sits on the centre: a spoke of no length.
    model.slices = pills("p", 1);
    model.orbitScale = 0;
    // Arming again brings the tension back to 0.6. Without it the zero would still come from the
    // tension gate above, and the spoke without a direction would go untested.
    arm(0, false, false);
    EXPECT_TRUE(isZero(content.armChargeOffset(PillSurface::root, 0))) << "short spoke";
}

TEST_F(ReactionsTest, LeadOutAimsAtAFartherAimAndNeverOvershootsIt) {
    fire(PillSurface::root, 0, 0.5);  // pill 0 stands straight up from the centre
    const Point rest = content.pillCenter(0);
    const double len = h() - rest.y;
    // The aim lies 20 beyond the pill and 30 to the side. For a len of 100 that is hypot(30, 120),
    // about 123.7 from the centre, below the cap of 100 + 45, so here the aim sets the reach.
    const Point aim(h() + 30, h() - len - 20);
    model.firedAim = aim;
    const Size lead = content.leadOutOffset(PillSurface::root, 0);
    // The offset is the full lead multiplied by the pull-out at this pulse. Dividing by it
    // recovers where the pill would end, which can then be compared with the aim.
    const Point end(rest.x + lead.width / PillReaction::pullOut(0.5),
                    rest.y + lead.height / PillReaction::pullOut(0.5));
    const double aimDist = std::hypot(aim.x - h(), aim.y - h());
    const double reach = std::hypot(end.x - h(), end.y - h());
    EXPECT_NEAR(reach, std::min(aimDist, len + 31 + 14), 1e-9);
    // Pointed at the aim.
    EXPECT_NEAR(std::atan2(end.y - h(), end.x - h()), std::atan2(aim.y - h(), aim.x - h()), 1e-9);

    model.firedAim = Point(h(), h() - 10000);  // far away: capped by the spoke's reach
    const Size far = content.leadOutOffset(PillSurface::root, 0);
    // Straight up the lead is all height, and negative since y grows downward. Half the pill, 31,
    // plus 14 gives the cap of 45, however far the aim is.
    EXPECT_NEAR(-far.height / PillReaction::pullOut(0.5), 31 + 14, 1e-9);
}

// A pulse of 0.9 still moves the pill, while a pulse of 1 means the fire is over and the offset
// drops to zero. Firing in place suppresses the movement at any point before that.
TEST_F(ReactionsTest, FireInPlaceAndFinishedPulsesLeadNowhere) {
    fire(PillSurface::root, 1, 0.9);
    EXPECT_FALSE(isZero(content.leadOutOffset(PillSurface::root, 1)));
    model.fireInPlace = true;
    EXPECT_TRUE(isZero(content.leadOutOffset(PillSurface::root, 1)));
    model.fireInPlace = false;
    model.firePulse = 1;
    EXPECT_TRUE(isZero(content.leadOutOffset(PillSurface::root, 1)));
    EXPECT_TRUE(isZero(content.leadOutOffset(PillSurface::satellite, 1)));
}

// In a close the pills follow bodyT back toward the centre, but the fired one holds clock 1 until
// its pulse is over, and an undo window holds it there again.
TEST_F(ReactionsTest, FiredPillStaysOutThroughCloseAndUndo) {
    EXPECT_EQ(content.rootPillT(3), 0);  // an open whose pulse is not primed
    fire(PillSurface::root, 3, 0.4);
    model.emergeKind = KestramondModel::EmergeKind::close;
    model.isPresented = false;
    model.emergence.bodyT = 0.3;
    EXPECT_EQ(content.rootPillT(3), 1);
    EXPECT_EQ(content.rootPillT(2), 0.3);
    // With the pulse finished nothing holds pill 3 any longer, and it joins the others at 0.3.
    model.firePulse = 1;
    EXPECT_EQ(content.rootPillT(3), 0.3);
    model.undoActive = true;
    EXPECT_EQ(content.undoHeldBase(3, PillSurface::root, 0.2), 1);
    // The hold applies to the pill on the surface that fired. Petal 3 shares the index but gets
    // its base of 0.2 back unchanged.
    EXPECT_EQ(content.undoHeldBase(3, PillSurface::satellite, 0.2), 0.2);
    EXPECT_EQ(content.rootPillT(3), 1);
}

// A petal's spoke starts at its folder's pill and not at the ring's centre, so movements along it
// lead away from the folder.
TEST_F(ReactionsTest, PetalSpokeRunsFromTheFolder) {
    openFolder(2, 3);
    const auto spoke = content.pillSpoke(PillSurface::satellite, 1);
    ASSERT_TRUE(spoke);
    expectNear(spoke->origin, content.pillCenter(2));
    expectNear(spoke->rest, *content.satPetalCenter(1));

    // A closing folder: the closing bloom's seat.
    model.satelliteParent = std::nullopt;
    // The closing bloom needs its parent and its own petals, because the open folder's state has
    // already been cleared; the spoke then ends at the seat this bloom gives.
    model.satCloseParent = 2;
    model.satCloseSlices = pills("c", 3);
    const auto closing = content.pillSpoke(PillSurface::satellite, 1);
    expectNear(closing->rest, content.satCloseBloom().petalCenters[1]);
}

// The solo flag and the fired index must both fit: a fire without the flag shows no solo face, and
// with it pill 3 still has none.
TEST_F(ReactionsTest, SoloFaceIsTheFiredRootPill) {
    fire(PillSurface::root, 4, 0.2);
    EXPECT_FALSE(content.soloFiredFace(4));
    model.soloFire = true;
    EXPECT_TRUE(content.soloFiredFace(4));
    EXPECT_FALSE(content.soloFiredFace(3));
}

}  // namespace
}  // namespace kestramond
