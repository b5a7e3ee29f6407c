// The per-pass memo: fresh answers outside a pass or for another model, one computation per key
// inside, keys that never collide, nested scopes and the outermost leave.

#include <gtest/gtest.h>

#include <optional>

#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/layers/BandScope.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

using platform::Point;

// Exercises the static memo in BandScope, whose model pointer, depth and tables are shared by the
// whole process. The point helper sends a counted computation through BandScope::remember, and the
// tests offer a different value on repeat calls, so the counter and the returned value both show
// whether the answer was stored or fresh. A Pass holds the scope open for its block, and enter and
// leave do the same by hand. Either way the scope must be closed again before TearDown runs.
class BandScopeTest : public platform::testing::PlatformFixture {
protected:
    void TearDown() override {
        // The depth is static and outlives the fixture, so a scope left open here would make later
        // tests read stored answers.
        EXPECT_EQ(BandScope::depth, 0);
        PlatformFixture::TearDown();
    }

    // A point accessor like the content view's: counts its computations.
    std::optional<Point> point(const KestramondModel& m, int key, std::optional<Point> value) {
        // The value argument is only an offer: it comes back when the closure runs and is ignored
        // when the key already has an entry.
        return BandScope::remember(&m, BandScope::points, key, [&] {
            ++computed;
            return value;
        });
    }

    KestramondModel ring;
    KestramondModel preview;
    int computed = 0;
};

TEST_F(BandScopeTest, OutsideAPassEveryCallComputesAndNothingIsStored) {
    // With no model entered, both identical calls compute, which gives a count of 2 and leaves the
    // table empty.
    point(ring, 3, Point(1, 2));
    point(ring, 3, Point(1, 2));
    EXPECT_EQ(computed, 2);
    EXPECT_TRUE(BandScope::points.empty());
}

TEST_F(BandScopeTest, InsideAPassEachKeyIsComputedOnceAStoredNoneIncluded) {
    BandScope::Pass pass(ring);
    EXPECT_EQ(point(ring, 3, Point(1, 2)), Point(1, 2));
    // Offers (9, 9) under a key already stored, so the earlier (1, 2) must come back.
    EXPECT_EQ(point(ring, 3, Point(9, 9)), Point(1, 2));
    // None is a result like any other here: key 4 stores it, and the later offer of (5, 5) is not
    // looked at. Four calls therefore cost two computations, one for each key.
    EXPECT_EQ(point(ring, 4, std::nullopt), std::nullopt);
    EXPECT_EQ(point(ring, 4, Point(5, 5)), std::nullopt);
    EXPECT_EQ(computed, 2);
}

TEST_F(BandScopeTest, AnotherModelsViewComputesFreshDuringThePass) {
    BandScope::Pass pass(ring);
    // The scope belongs to ring, so reads for preview neither use nor fill the tables. Otherwise
    // two models could receive each other's points under the same key.
    point(preview, 3, Point(1, 2));
    point(preview, 3, Point(1, 2));
    EXPECT_EQ(computed, 2);
    EXPECT_TRUE(BandScope::points.empty());
}

TEST_F(BandScopeTest, APillCentreFoundNoneIsComputedAgainAndNotStored) {
    BandScope::Pass pass(ring);
    // Plants a stored none of the kind that point leaves behind. rememberPillCenter hands back a
    // plain Point and cannot return it, so it computes on both calls and leaves the entry as it
    // was.
    BandScope::points[BandScope::pillCenterKey(2)] = std::nullopt;
    int calls = 0;
    const auto centre = [&] {
        return BandScope::rememberPillCenter(&ring, 2, [&] {
            ++calls;
            return Point(7, 8);
        });
    };
    EXPECT_EQ(centre(), Point(7, 8));
    EXPECT_EQ(centre(), Point(7, 8));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(BandScope::points.at(2), std::nullopt);
    // A fresh key is stored as usual.
    EXPECT_EQ(BandScope::rememberPillCenter(&ring, 5,
                                            [&] {
                                                ++calls;
                                                return Point(1, 1);
                                            }),
              Point(1, 1));
    // Key 5 was stored by the call before, so (2, 2) is never computed and calls rises only from 2
    // to 3.
    EXPECT_EQ(BandScope::rememberPillCenter(&ring, 5,
                                            [&] {
                                                ++calls;
                                                return Point(2, 2);
                                            }),
              Point(1, 1));
    EXPECT_EQ(calls, 3);
}

TEST_F(BandScopeTest, KeysOfTheThreePointRangesAndTheRootPlacementsNeverCollide) {
    // The three point ranges share one table and start 1,048,576 apart, so an index below that
    // number stays inside its own range.
    EXPECT_EQ(BandScope::pillCenterKey(0), 0);
    EXPECT_EQ(BandScope::satPetalCenterKey(0), 1'048'576);
    EXPECT_EQ(BandScope::emergedPositionKey(0), 2'097'152);
    // Root placements pack the flag into the lowest bit: index 3 gives 3 * 2 + 1 = 7 when emerged
    // and 3 * 2 = 6 when not.
    EXPECT_EQ(BandScope::rootPlacedKey(3, true), 7);
    EXPECT_EQ(BandScope::rootPlacedKey(3, false), 6);
    BandScope::Pass pass(ring);
    point(ring, BandScope::pillCenterKey(0), Point(1, 0));
    point(ring, BandScope::satPetalCenterKey(0), Point(2, 0));
    point(ring, BandScope::emergedPositionKey(0), Point(3, 0));
    EXPECT_EQ(BandScope::points.size(), 3u);
    const auto placed = [&](int index, bool emerged, double x) {
        return BandScope::remember(&ring, BandScope::rootPlaced,
                                   BandScope::rootPlacedKey(index, emerged), [&] {
                                       return std::optional<ArrangeRootRowPlaced>(
                                           ArrangeRootRowPlaced{.main = Point(x, 0)});
                                   });
    };
    EXPECT_EQ(placed(3, true, 1)->main.x, 1);
    EXPECT_EQ(placed(3, false, 2)->main.x, 2);
    // The third call offers 9 under key 7 and still reads 1, which shows that the entry under key
    // 6 did not overwrite it.
    EXPECT_EQ(placed(3, true, 9)->main.x, 1);
}

TEST_F(BandScopeTest, FlipFramesAreKeptPerPillAndSurface) {
    const platform::Uuid id = platform::Uuid::random();
    BandScope::Pass pass(ring);
    const auto flip = [&](bool sat, double degrees) {
        // The key pairs the pill's id with the surface, so one pill holds two frames at once. The
        // third call offers 30 degrees for the first surface and gets the stored 10.
        return BandScope::remember(&ring, BandScope::flips, BandScope::FlipKey{id, sat}, [&] {
            FlipFrame f;
            f.degrees = degrees;
            return f;
        });
    };
    EXPECT_EQ(flip(false, 10).degrees, 10);
    EXPECT_EQ(flip(true, 20).degrees, 20);
    EXPECT_EQ(flip(false, 30).degrees, 10);
    EXPECT_EQ(BandScope::flips.size(), 2u);
}

TEST_F(BandScopeTest, ANestedScopeKeepsTheOuterModelAndOnlyTheOutermostLeaveEmpties) {
    // Enters by hand so that the test can make the outermost leave itself and look at the tables
    // afterwards.
    BandScope::enter(ring);
    point(ring, 1, Point(1, 1));
    BandScope::scalars[BandScope::kEmergeNow] = 0.5;
    BandScope::geometry = RingCaptureGeometry{};
    {
        // The inner pass names preview, yet the model stays ring: only the depth changes, from 1
        // to 2 and back. Entries made before it must survive its end, because the outer pass is
        // still reading them.
        BandScope::Pass inner(preview);
        EXPECT_EQ(BandScope::model, &ring);
        EXPECT_EQ(BandScope::depth, 2);
    }
    EXPECT_EQ(BandScope::depth, 1);
    EXPECT_EQ(BandScope::points.size(), 1u);
    EXPECT_TRUE(BandScope::geometry);
    BandScope::leave();
    EXPECT_EQ(BandScope::model, nullptr);
    EXPECT_TRUE(BandScope::points.empty());
    EXPECT_TRUE(BandScope::scalars.empty());
    EXPECT_FALSE(BandScope::geometry);
}

TEST_F(BandScopeTest, ResetEmptiesTheTablesButKeepsTheScope) {
    BandScope::Pass pass(ring);
    point(ring, 1, Point(1, 1));
    BandScope::bloomKnown = true;
    BandScope::owners[2] = RootBodyOwner{};
    // Clears the stored answers and the bloomKnown flag but neither the depth nor the model, so
    // the pass around it stays open and balanced.
    BandScope::reset();
    EXPECT_TRUE(BandScope::points.empty());
    EXPECT_TRUE(BandScope::owners.empty());
    EXPECT_FALSE(BandScope::bloomKnown);
    EXPECT_EQ(BandScope::depth, 1);
    EXPECT_EQ(BandScope::model, &ring);
}

TEST_F(BandScopeTest, ASwappedOutModelReadsFreshAndComesBack) {
    BandScope::Pass pass(ring);
    point(ring, 1, Point(1, 1));
    {
        // While the swap lives, ring is not the current model. Key 1 is computed afresh although
        // (1, 1) is stored, and key 6 leaves no entry behind.
        BandScope::ModelSwap swap;
        EXPECT_EQ(point(ring, 1, Point(2, 2)), Point(2, 2));
        EXPECT_EQ(point(ring, 6, Point(2, 2)), Point(2, 2));
    }
    EXPECT_EQ(BandScope::model, &ring);
    // The end of the swap brings back the model together with its untouched table, so the offer of
    // (3, 3) loses to the old (1, 1).
    EXPECT_EQ(point(ring, 1, Point(3, 3)), Point(1, 1));
    EXPECT_EQ(BandScope::points.count(6), 0u);
}

TEST_F(BandScopeTest, SingleSlotsKeepAValueAndRecomputeNone) {
    BandScope::Pass pass(ring);
    int calls = 0;
    const auto context = [&](std::optional<ArrangeFanContext> value) {
        // The slot is itself an optional, so a none cannot be told from an empty slot and is
        // computed again. Of the three calls, the first finds none, the second stores two seat
        // angles and the third is served those two, which makes two computations.
        return BandScope::rememberOne(&ring, BandScope::fanContext, [&] {
            ++calls;
            return value;
        });
    };
    EXPECT_FALSE(context(std::nullopt));
    EXPECT_EQ(context(ArrangeFanContext{.seatAngles = {1, 2}})->seatAngles.size(), 2u);
    EXPECT_EQ(context(ArrangeFanContext{.seatAngles = {1}})->seatAngles.size(), 2u);
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace kestramond
