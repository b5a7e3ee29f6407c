// The pointer against the arrange seats and the engine's decisions on the root ring: the shelf
// radius, the held pill's own shelf reach, the penalty after a sides swap under the hand, the
// carry a spring-loaded folder would take, the early returns; the folder's free seats; markers
// written once, without animation.

#include <gtest/gtest.h>

#include <limits>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeText.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "Platform/ui/Animation.h"

namespace kestramond {
namespace {

using platform::Point;
using Take = SatHover::Take;

constexpr double kFar = std::numeric_limits<double>::infinity();

class ArrangeDecision : public testing::ArrangeFixture {
protected:
    // Seat 2 a linked couple, seat 4 a main whose alternative is parked on shelf 6, the rest
    // plain; seat 7 empty.
    void SetUp() override {
        ArrangeFixture::SetUp();
        std::vector<SliceConfig> rows = pills(7);
        rows[2] = withAlt(rows[2]);
        rows[4] = withAlt(rows[4], 6);
        arrangeRoot(rows);
        holdRoot(2);
    }
    static std::string describe(const SatHover::Decision& d) {
        std::string seat = "none";
        if (d.seat)
            seat = std::to_string(d.seat->row) +
                   (d.seat->kind == SatHover::Seat::Kind::shelf ? " shelf" : " petal");
        return ArrangeText::op(d.op) + " @ " + seat;
    }
};

// This test verifies the root decision table: the own shelf counts only within 0.6 pill, a swap
// already made under the hand at the held seat makes the own shelf 0.25 pill harder to reach
// (a petal 0.6 pill away then wins over the own shelf 0.5 pill away), and with nothing measured
// nothing is decided.
TEST_F(ArrangeDecision, RootMainDecisionTable) {
    const double p = pillSize();
    struct Case {
        const char* name;
        std::optional<int> target;
        double targetDist;
        std::optional<int> shelf;
        double shelfDist;
        bool latched;
        std::string expected;
    };
    const Case cases[] = {
        {"own shelf at 0.5 pill", std::nullopt, 0, 2, 0.5 * p, false,
         "swapSides(row: 2) @ 2 shelf"},
        {"own shelf at 0.7 pill is no candidate", std::nullopt, 0, 2, 0.7 * p, false,
         "none @ none"},
        {"own shelf nearer than a petal", 5, 0.6 * p, 2, 0.5 * p, false,
         "swapSides(row: 2) @ 2 shelf"},
        {"after a swap under the hand the petal wins", 5, 0.6 * p, 2, 0.5 * p, true,
         "swapRows(2, 5) @ 5 petal"},
        {"a couple onto the empty seat", 7, 0.3 * p, std::nullopt, 0, false,
         "rotate(from: 2, to: 7) @ 7 petal"},
        {"nothing measured", std::nullopt, 0, std::nullopt, 0, false, "none @ none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ring->arrangeDrag().dragStateForTesting().swapUnderHandSeat =
            c.latched ? std::optional<int>(2) : std::nullopt;
        EXPECT_EQ(describe(ring->arrangeDrag().rootMainDecision(2, c.target, c.targetDist, c.shelf,
                                                                c.shelfDist, true)),
                  c.expected);
    }
}

// This test verifies the carry a spring-loaded folder would lift (a couple or a single whole, a
// main with a parked alternative alone, nothing from an empty seat), and that an early return —
// the compass lane, no fixed seat table — decides nothing and keeps the last carry.
TEST_F(ArrangeDecision, CarryTakeAndEarlyReturns) {
    struct Case {
        int seat;
        std::optional<Take> take;
    };
    const Case cases[] = {
        {2, Take::whole}, {4, Take::mainOnly}, {0, Take::whole}, {7, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seat);
        ring->arrangeDrag().rootMainDecision(c.seat, 5, 10, std::nullopt, kFar, false);
        EXPECT_EQ(ring->arrangeDrag().dragState().springHeldTake, c.take);
    }

    ring->arrangeDrag().dragStateForTesting().springHeldTake = Take::altOnly;
    ring->stateForTesting().lane = TriggerStep::Lane::compass;
    EXPECT_EQ(ring->arrangeDrag().rootMainDecision(2, 5, 1, std::nullopt, kFar, false),
              SatHover::Decision::nothing());
    ring->stateForTesting().lane = TriggerStep::Lane::main;
    RingMetrics::fixedSlotTable.reset();
    EXPECT_EQ(ring->arrangeDrag().rootMainDecision(2, 5, 1, std::nullopt, kFar, false),
              SatHover::Decision::nothing());
    EXPECT_EQ(ring->arrangeDrag().dragState().springHeldTake, Take::altOnly) << "left as it was";
}

// This test verifies the measured targets: the nearest seat and shelf, the shelf radius strictly
// beyond the farthest seat plus 0.55 pill, and nothing at all without a ring on screen.
TEST_F(ArrangeDecision, DropTargetsAndTheShelfRadius) {
    const double p = pillSize();
    const ArrangeDrag::DropTargets nearSeat =
        ring->arrangeDrag().arrangeDropTargets(ArrangeSurface::root, seat(3) + Point(2, 1), false);
    ASSERT_TRUE(nearSeat.main && nearSeat.shelf);
    EXPECT_EQ(nearSeat.main->ord, 3);
    EXPECT_NEAR(nearSeat.main->d, std::hypot(2, 1), 1e-9);
    EXPECT_EQ(nearSeat.shelf->ord, 3);
    EXPECT_FALSE(nearSeat.atShelfRadius);

    // Seat 0 is straight above the hub: its spoke is exact.
    for (const auto& [past, expected] : {std::pair{-0.001, false}, std::pair{0.001, true}}) {
        SCOPED_TRACE(past);
        EXPECT_EQ(ring->arrangeDrag()
                      .arrangeDropTargets(ArrangeSurface::root, seat(0) + Point(0, 0.55 * p + past),
                                          false)
                      .atShelfRadius,
                  expected);
    }

    ring->stateForTesting().panel.reset();
    EXPECT_EQ(ring->arrangeDrag().arrangeDropTargets(ArrangeSurface::root, hub(), false),
              ArrangeDrag::DropTargets{});
}

// This test verifies the free seat a new pill would take in a folder: the k-th free seat past
// the real pills, the last free seat when k runs past them, none before the real count or in a
// full folder; and the seat of a pill by id.
TEST_F(ArrangeDecision, FolderFreeSeatsAndRows) {
    std::vector<SliceConfig> rows = {pill("a", 0), pill("b", 2), pill("c", 3)};
    struct Case {
        int ghostOrd;
        std::optional<int> seat;
    };
    const Case cases[] = {{3, 1}, {4, 4}, {6, 6}, {9, 6}, {2, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ghostOrd);
        EXPECT_EQ(ArrangeDrag::satFreeRow(c.ghostOrd, 3, rows, 7), c.seat);
    }
    EXPECT_EQ(ArrangeDrag::satFreeRow(7, 7, pills(7), 7), std::nullopt) << "full";
    EXPECT_EQ(ArrangeDrag::satRow(rows[1].id, rows, 7), 2);
    EXPECT_EQ(ArrangeDrag::satRow(platform::Uuid::random(), rows, 7), std::nullopt);
}

// This test verifies the drop markers: a decision's marker lands on the inner or outer target in
// one animation-free transaction, and the same decision again writes nothing.
TEST_F(ArrangeDecision, MarkersWriteOnlyWhatChanged) {
    const double p = pillSize();
    const SatHover::Decision onPetal =
        ring->arrangeDrag().rootMainDecision(2, 5, 0.3 * p, std::nullopt, kFar, false);
    WriteCount inner(model->arrangeInnerTarget);
    WriteCount outer(model->arrangeOuterTarget);
    WriteCount slice(model->arrangeSliceTarget);
    ring->arrangeDrag().publishArrangeMarkers(onPetal, ArrangeSurface::root);
    const int writes = inner.writes + outer.writes + slice.writes;
    EXPECT_GE(writes, 1);
    for (const auto* count : {&inner, &outer, &slice})
        for (const auto& animation : count->animations) EXPECT_FALSE(animation);
    const std::optional<int> shown = model->arrangeInnerTarget.peek();
    const std::optional<int> sliceShown = model->arrangeSliceTarget.peek();
    EXPECT_TRUE(shown || sliceShown);

    ring->arrangeDrag().publishArrangeMarkers(onPetal, ArrangeSurface::root);
    EXPECT_EQ(inner.writes + outer.writes + slice.writes, writes) << "unchanged: no write";

    ring->arrangeDrag().publishArrangeMarkers(SatHover::Decision::nothing(), ArrangeSurface::root);
    EXPECT_EQ(model->arrangeInnerTarget.peek(), std::nullopt);
    EXPECT_EQ(model->arrangeSliceTarget.peek(), std::nullopt);
}

}  // namespace
}  // namespace kestramond
