// The content view's record and its emergence and orbit members: what copies share, the size,
// roundness and visibility of an emerging pill, the flight blur and the three orbit variants.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/layers/BandScope.h"
#include "KestramondCore/arrange/SatHover.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/ui/Observation.h"

namespace kestramond {
namespace {

using Kind = KestramondModel::EmergeKind;

// Tests the content view's record, which points at a model and at shared goo and view states, and
// the sizes, visibility and orbits it derives from them. The look helper writes the sizes and the
// pill count into the model; each test then sets the emergence kind, time or flip scale and reads
// the answers back through content. The slot table in RingMetrics is static, so it is put back
// after each test. emergeNow also goes through BandScope and therefore holds its first answer
// during a pass.
class ContentRecordTest : public platform::testing::PlatformFixture {
protected:
    void TearDown() override {
        // Without this a slot table left by the orbit test would change the spacing of pills in
        // later tests.
        RingMetrics::fixedSlotTable.reset();
        RingMetrics::fixedSlotSpacingN = 8;
        PlatformFixture::TearDown();
    }

    void look(double pillSize, double hubSize, double orbit, int pills) {
        // Edits a copy and writes it back whole, so the other appearance settings keep their
        // values.
        AppearanceConfig a = model.appearance.peek();
        a.pillSize = pillSize;
        a.hubSize = hubSize;
        a.orbitRadius = orbit;
        model.appearance = a;
        // The slices are left at their defaults because only their number enters the orbit.
        model.slices = std::vector<SliceConfig>(static_cast<std::size_t>(pills));
    }

    KestramondModel model;
    KestramondContent content{&model};
};

TEST_F(ContentRecordTest, AFreshViewShowsTheHubSwallowedAndItsBubblesHidden) {
    EXPECT_EQ(content.hubSwallowT(), 1.0);
    EXPECT_FALSE(content.hotkeyBubbleIndex());
    EXPECT_FALSE(content.satBubbleIndex());
    EXPECT_FALSE(content.hotkeyBubbleTask());
    EXPECT_EQ(content.faviconCache, &FaviconCache::shared());
    EXPECT_EQ(content.runningWindows, &RunningWindows::shared());
}

TEST_F(ContentRecordTest, CopiesShareTheModelGooStatesAndViewState) {
    const KestramondContent copy = content;
    // The copy is const, but it holds pointers to the states, so a write through it is seen by
    // content.
    copy.gooState->present = 0.4;
    copy.satGooState->blurNow = 3;
    copy.hubSwallowT.set(0);
    copy.satBubbleIndex.set(2);
    copy.hotkeyBubbleTask.set(platform::WorkItem([] {}));
    EXPECT_EQ(copy.model, content.model);
    EXPECT_EQ(content.gooState->present, 0.4);
    EXPECT_EQ(content.satGooState->blurNow, 3);
    EXPECT_EQ(content.hubSwallowT(), 0.0);
    EXPECT_EQ(content.satBubbleIndex(), 2);
    EXPECT_TRUE(content.hotkeyBubbleTask());
    // Another view of the same model has goo states of its own.
    const KestramondContent other{&model};
    // Goo states are made with each newly built view and passed on only by copying; sharing a
    // model is not enough.
    EXPECT_NE(other.gooState, content.gooState);
    EXPECT_EQ(other.gooState->present, 0.0);
}

TEST_F(ContentRecordTest, AViewStateChangeReachesItsReadersOnce) {
    int heard = 0;
    platform::ui::withObservationTracking([&] { (void)content.hubSwallowT(); }, [&] { ++heard; });
    content.hubSwallowT.set(1.0);  // equal: silent
    EXPECT_EQ(heard, 0);
    content.hubSwallowT.set(0.0);
    // The tracking fires once and is not armed again, so the change to 0.0 is heard and the one to
    // 0.5 is not.
    content.hubSwallowT.set(0.5);
    EXPECT_EQ(heard, 1);
}

TEST_F(ContentRecordTest, OrbitVariantsShareOneRule) {
    const double p = 60;
    // From two pills on, the larger of the configured radius and (p + 8) / (2 sin(pi / n)) wins.
    // Eight pills of 60 need about 88.9, so 200 stands and 50 is raised; two pills need 34. With
    // no pill or one there is no neighbour to clear, and the radius stands as configured.
    const struct {
        const char* name;
        int n;
        double configured;
        // The table counts only when its length equals the number of pills. Three pills with a
        // table of three are spaced like eight seats, about 88.9, while a table of four is ignored
        // and leaves them at about 39.3.
        std::optional<int> table;  // a fixed slot table of this length, spacing 8
        double expected;
    } rows[] = {
        {"no pills", 0, 10, std::nullopt, 10},
        {"one pill", 1, 10, std::nullopt, 10},
        {"two pills: half the chord", 2, 10, std::nullopt, (p + 8) / 2},
        {"eight pills, radius wins", 8, 200, std::nullopt, 200},
        {"eight pills, minimum wins", 8, 50, std::nullopt,
         (p + 8) / (2 * std::sin(std::numbers::pi / 8))},
        {"fixed table of three spaces eight seats", 3, 10, 3,
         (p + 8) / (2 * std::sin(std::numbers::pi / 8))},
        {"a table of another length is ignored", 3, 10, 4,
         (p + 8) / (2 * std::sin(std::numbers::pi / 3))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.table)
            RingMetrics::fixedSlotTable = std::vector<int>(static_cast<std::size_t>(*row.table));
        else
            RingMetrics::fixedSlotTable.reset();
        look(p, 40, row.configured, row.n);
        // A scale of 1 lets the live orbit be compared with the two variants that do not scale.
        model.orbitScale = 1.0;
        EXPECT_DOUBLE_EQ(KestramondContent::dynamicOrbit(row.configured, p, row.n), row.expected);
        EXPECT_DOUBLE_EQ(KestramondContent::liveOrbit(model), row.expected);
        EXPECT_DOUBLE_EQ(content.frameOrbit(model.appearance.peek()), row.expected);
    }
}

TEST_F(ContentRecordTest, ARadiusEqualToTheMinimumIsTheMinimum) {
    // For six pills the minimum is 68 / (2 * 0.5), about 68. Passing exactly that number must
    // return it unchanged, without rounding.
    const double least = (60 + 8) / (2 * std::sin(std::numbers::pi / 6));
    EXPECT_EQ(KestramondContent::dynamicOrbit(least, 60, 6), least);
}

TEST_F(ContentRecordTest, TheLiveOrbitScalesAndTheFrameOrbitDoesNot) {
    look(60, 40, 200, 8);
    model.orbitScale = 1.5;
    // The scale is applied after the minimum rule: 200 * 1.5 = 300.
    EXPECT_DOUBLE_EQ(KestramondContent::liveOrbit(model), 300);
    EXPECT_DOUBLE_EQ(content.frameOrbit(model.appearance.peek()), 200);
}

TEST_F(ContentRecordTest, EmergenceSizeByKind) {
    // The hub is half as wide as a pill, so a fully swallowed pill starts its ramp at 0.5.
    look(80, 40, 120, 6);
    // Open and close follow t times the flip scale, with a floor at 0 and no ceiling, so an
    // overshoot of 1.1 shows. The other kinds ramp from the swallow times the hub ratio up to 1
    // over the first 0.35 of t and hold there. An arrival from the hub at t 0.175 is halfway: 0.5
    // + 0.5 * 0.5 = 0.75.
    const struct {
        const char* name;
        Kind kind;
        double swallow;
        double flip;
        double t;
        double expected;
    } rows[] = {
        {"open overshoot passes through", Kind::open, 1, 0.9, 1.1, 1.1 * 0.9},
        {"open before start", Kind::open, 1, 0.9, -0.2, 0},
        {"close follows t", Kind::close, 1, 1, 0.5, 0.5},
        {"drill from nothing", Kind::drill, 0, 0.8, 0, 0},
        {"drill below zero", Kind::drill, 0, 0.8, -1, 0},
        {"drill at the ramp's end", Kind::drill, 0, 0.8, 0.35, 0.8},
        {"drill past the ramp", Kind::drill, 0, 0.8, 2, 0.8},
        {"drill from the hub's size", Kind::drill, 1, 0.8, 0, 0.5 * 0.8},
        {"cut halfway up the ramp", Kind::cut, 0, 1, 0.175, 0.5},
        {"arrive from the hub, halfway", Kind::arrive, 1, 1, 0.175, 0.5 + 0.5 * 0.5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        model.emergeKind = row.kind;
        model.flipScale = row.flip;
        content.hubSwallowT.set(row.swallow);
        EXPECT_NEAR(content.emergenceSize(row.t), row.expected, 1e-12);
    }
}

TEST_F(ContentRecordTest, ATinyPillStartsFromTheHubWithoutDividing) {
    look(0.5, 0.3, 120, 6);
    model.emergeKind = Kind::drill;
    content.hubSwallowT.set(1);
    // The divisor is never less than 1, so a hub of 0.3 gives 0.3 rather than 0.3 / 0.5 = 0.6.
    EXPECT_DOUBLE_EQ(content.emergenceSize(0), 0.3);
    look(1, 4, 120, 6);
    // A hub four times the pill's size would give 4; the start is capped at the pill's full size.
    EXPECT_DOUBLE_EQ(content.emergenceSize(0), 1);
}

TEST_F(ContentRecordTest, RoundnessIsACircleOnlyForDrillsCutsAndArrivals) {
    // Roundness runs the same 0.35 ramp backwards, from 1 at the start to 0 at its end, and a t
    // below 0 counts as 0. Open and close pills stay at 0 throughout.
    const struct {
        Kind kind;
        double t;
        double expected;
    } rows[] = {
        {Kind::open, 0, 0},        {Kind::close, 0, 0},  {Kind::drill, 0, 1},
        {Kind::drill, 0.175, 0.5}, {Kind::cut, 0.35, 0}, {Kind::arrive, -1, 1},
    };
    for (const auto& row : rows) {
        model.emergeKind = row.kind;
        EXPECT_NEAR(content.emergenceRoundness(row.t), row.expected, 1e-12)
            << static_cast<int>(row.kind) << " at " << row.t;
    }
}

TEST_F(ContentRecordTest, AnUnprimedOpenDrawsAsNotBegun) {
    // The two sources get different numbers so that the test shows which one each method reads:
    // emergeNow the body time, canvasEmergeNow the goo state.
    model.emergence.bodyT = 0.7;
    content.gooState->present = 0.6;
    model.emergeKind = Kind::open;
    model.emergePulse = 3;
    // The primed counter is one behind the pulse, meaning this opening has not been prepared yet.
    // Both answers stay 0 until the counters match, although the sources still hold 0.7 and 0.6.
    model.primedPulse = 2;
    EXPECT_EQ(content.emergeNow(), 0);
    EXPECT_EQ(content.canvasEmergeNow(), 0);
    model.primedPulse = 3;
    EXPECT_EQ(content.emergeNow(), 0.7);
    EXPECT_EQ(content.canvasEmergeNow(), 0.6);
    // Any other kind follows its sources whatever the counters say.
    model.primedPulse = 1;
    for (Kind kind : {Kind::drill, Kind::close, Kind::cut, Kind::arrive}) {
        model.emergeKind = kind;
        EXPECT_EQ(content.emergeNow(), 0.7);
        EXPECT_EQ(content.canvasEmergeNow(), 0.6);
    }
}

TEST_F(ContentRecordTest, RootPillsShowOnceTheirInnerEdgeClearsTheHub) {
    // reach = orbit − 30; halfHub = 20. Two pills keep the orbit as configured.
    model.emergeKind = Kind::open;
    // The room between reach and hub is 24 - 20 = 4, which is not more than the threshold of 4.
    // Such a pill could never pass the test, so it is shown from the start.
    look(60, 40, 54, 2);  // reach − halfHub = 4: tight, always shown
    for (double t : {0.0, 0.3, 1.0}) EXPECT_TRUE(content.rootPillShown(t)) << t;
    look(60, 40, 54.5, 2);  // 4.5: reach 24.5, shown once 24.5 t − 20 > 4
    EXPECT_FALSE(content.rootPillShown(0));
    // At this t the inner edge is exactly 4 beyond the hub, and the comparison is strict, so the
    // pill is still hidden.
    EXPECT_FALSE(content.rootPillShown(24.0 / 24.5));
    EXPECT_TRUE(content.rootPillShown(24.01 / 24.5));
    // Closing hides earlier: the threshold is 20.
    look(60, 40, 100, 2);  // reach 70
    model.emergeKind = Kind::close;
    // While closing, 70 t - 20 must exceed 20, so the pill disappears once t falls to 40 / 70,
    // about 0.57.
    EXPECT_FALSE(content.rootPillShown(40.0 / 70));
    EXPECT_TRUE(content.rootPillShown(40.1 / 70));
    model.emergeKind = Kind::drill;
    EXPECT_TRUE(content.rootPillShown(0));
}

TEST_F(ContentRecordTest, FlightBlurBySpread) {
    // Growth has a dead zone up to 1.08 and then rises to 10 at 1.85: 1.465 gives 0.385 / 0.77 *
    // 10 = 5. Shrinking starts directly at 1 and reaches 6 at 0.32: 0.66 gives 0.34 / 0.68 * 6 =
    // 3. Past either end the blur holds its limit.
    const struct {
        double scale;
        double expected;
    } rows[] = {
        {1, 0},    {1.04, 0}, {1.08, 0}, {1.85, 10}, {3, 10},
        {0.32, 6}, {0.1, 6},  {0.66, 3}, {1.465, 5},
    };
    for (const auto& row : rows) {
        model.flipScale = row.scale;
        EXPECT_NEAR(content.flightBlur(), row.expected, 1e-12) << row.scale;
    }
}

TEST_F(ContentRecordTest, EmergeNowIsKeptForItsModelDuringABandBuild) {
    model.emergeKind = Kind::drill;
    model.emergence.bodyT = 0.25;
    {
        BandScope::Pass pass(model);
        EXPECT_EQ(content.emergeNow(), 0.25);
        // The change is hidden until the pass ends, so whatever is built within one pass sees a
        // single emergence time.
        model.emergence.bodyT = 0.75;
        EXPECT_EQ(content.emergeNow(), 0.25);
        KestramondModel other;
        other.emergeKind = Kind::drill;
        other.emergence.bodyT = 0.5;
        // This model is not the one the pass was opened for, so its own value is read rather than
        // the stored 0.25.
        EXPECT_EQ(KestramondContent{&other}.emergeNow(), 0.5);
    }
    EXPECT_EQ(content.emergeNow(), 0.75);
}

}  // namespace
}  // namespace kestramond
