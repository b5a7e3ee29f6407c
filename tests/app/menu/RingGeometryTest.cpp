// The ring's screen geometry and the pointer samples: the orbit rule, the screen points of what
// the ring draws, the fresh hit test, the anchor, and the hand's speed and direction.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Kestramond/config/SettingsEnums.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/arrange/SatHover.h"
#include "OpenRingFixture.h"
#include "Platform/appkit/AppKitTypes.h"

namespace kestramond {
namespace {

constexpr double kGeoPill = 62;
constexpr double kGeoOrbit = 108;
constexpr double kGeoHub = 64;

double geoLeast(int seats) {
    return (kGeoPill + 8) / (2 * std::sin(std::numbers::pi / seats));
}

void geoNear(std::optional<platform::Point> a, platform::Point b) {
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->x, b.x, 1e-6);
    EXPECT_NEAR(a->y, b.y, 1e-6);
}

class RingGeometry : public testing::OpenRingFixture {
protected:
    // A sample at `dt` seconds from now (the move's event time is now + dt).
    void sample(platform::Point p, double dt = 0) {
        ring->ringHand().pendingSampleTimeForTesting() = clock().uptime() + dt;
        ring->ringPointer().recordCursorSample(p);
    }
    // The screen point at `angleDeg` (y down, −90 up) and distance `d` from the hub.
    platform::Point around(double angleDeg, double d) const {
        const double a = angleDeg * std::numbers::pi / 180;
        return {hub().x + d * std::cos(a), hub().y - d * std::sin(a)};
    }
};

// This test verifies the orbit rule through the ring frame: the configured orbit times the scale,
// raised for eight pills, untouched for one, spaced by four on the compass's fixed table.
TEST_F(RingGeometry, TheOrbitRule) {
    struct Case {
        const char* name;
        int pills;
        double scale;
        std::optional<std::vector<int>> table;
        int spacing;
        double orbit;
    };
    const Case cases[] = {
        {"one pill keeps the scaled orbit", 1, 0.5, std::nullopt, 8, kGeoOrbit * 0.5},
        {"two pills far apart", 2, 1, std::nullopt, 8, kGeoOrbit},
        {"eight pills raised", 8, 0.5, std::nullopt, 8, geoLeast(8)},
        {"twelve pills raised further", 12, 1, std::nullopt, 8, geoLeast(12)},
        {"a fixed table spaces by its count", 4, 0.5, std::vector<int>{0, 2, 4, 6}, 4,
         std::max(kGeoOrbit * 0.5, geoLeast(4))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RingMetrics::fixedSlotTable = c.table;
        RingMetrics::fixedSlotSpacingN = c.spacing;
        model->slices = pills(c.pills);
        model->orbitScale = c.scale;
        const auto frame = ring->ringGeometry().ringFrame();
        ASSERT_TRUE(frame);
        EXPECT_NEAR(frame->orbit, c.orbit, 1e-9);
        const double side = 2 * (kGeoPill / 2 + c.orbit) + 40;
        EXPECT_NEAR(frame->frameCenter, side / 2, 1e-9);
        EXPECT_NEAR(frame->frameOriginInPanel, (400 - side) / 2, 1e-9);
        EXPECT_EQ(frame->count, std::max(c.pills, 1));
        EXPECT_NEAR(ring->ringGeometry().currentRingRadius(), (kGeoPill / 2 + c.orbit) * 1.12,
                    1e-9);
    }
    // Without a model: eight seats, no scale.
    RingMetrics::fixedSlotTable.reset();
    RadialMenuController bare;
    EXPECT_NEAR(bare.ringGeometry().currentRingRadius(),
                (kGeoPill / 2 + std::max(kGeoOrbit, geoLeast(8))) * 1.12, 1e-9);
    EXPECT_FALSE(bare.ringGeometry().ringFrame());
    EXPECT_FALSE(bare.ringGeometry().ringScreenPoint(0, 1));
    // A scale below 1 never shrinks how far the open ring may reach.
    model->slices = pills(1);
    model->orbitScale = 0.5;
    const auto scaled = ring->ringGeometry().onScreenRadius();
    model->orbitScale = 1;
    EXPECT_EQ(ring->ringGeometry().onScreenRadius(), scaled);
}

// This test verifies the screen points: a seat on the orbit, a pill as drawn at rest, a shelf
// seat through the fixed table, and where a fired pill's throw lands.
TEST_F(RingGeometry, ScreenPointsOfTheRing) {
    model->slices = pills(8);
    const double orbit = ring->ringGeometry().ringFrame()->orbit;
    geoNear(ring->ringGeometry().ringScreenPoint(-90, 1), {hub().x, hub().y + orbit});
    geoNear(ring->ringGeometry().ringScreenPoint(0, 0.5), {hub().x + orbit / 2, hub().y});
    geoNear(ring->ringGeometry().pillScreenPoint(0), around(-90, orbit));
    geoNear(ring->ringGeometry().pillScreenPoint(2), around(0, orbit));
    EXPECT_FALSE(ring->ringGeometry().pillScreenPoint(8));
    // Only the pill being torn out has a torn point.
    EXPECT_FALSE(ring->ringGeometry().tornPillScreenPoint(1));
    model->tearPullOut = KestramondModel::TearPullOut{1, {}, 0, {}};
    EXPECT_FALSE(ring->ringGeometry().tornPillScreenPoint(2));
    geoNear(ring->ringGeometry().tornPillScreenPoint(1), around(-45, orbit));
    model->tearPullOut = std::nullopt;
    // Shelf seats step by 45° whatever the count; the fixed table renames the seat.
    const double shelf = orbit + kGeoPill + 30;
    geoNear(ring->ringGeometry().rootShelfScreenPoint(model->slices.peek()[1].id),
            around(-45, shelf));
    RingMetrics::fixedSlotTable = std::vector<int>{4, 5, 6, 7, 0, 1, 2, 3};
    geoNear(ring->ringGeometry().rootShelfScreenPoint(model->slices.peek()[1].id),
            around(135, shelf));
    EXPECT_FALSE(ring->ringGeometry().rootShelfScreenPoint(platform::Uuid::random()));
    RingMetrics::fixedSlotTable.reset();
    // The throw: along the seat without an aim (or one within 4 points of the centre), else
    // toward the aim, never past the cap.
    const double cap = orbit + kGeoPill / 2 + 14;
    const double centre = ring->ringGeometry().ringFrame()->frameCenter;
    struct Case {
        const char* name;
        std::optional<platform::Point> aim;
        platform::Point landing;
    };
    const Case cases[] = {
        {"no aim", std::nullopt, around(0, cap)},
        {"an aim at the centre", platform::Point{centre + 3, centre}, around(0, cap)},
        {"an aim inside the orbit keeps the seat", platform::Point{centre, centre + 50},
         around(0, orbit)},
        {"an aim past the orbit turns the throw", platform::Point{centre, centre + orbit + 5},
         around(90, orbit + 5)},
        {"far aims stop at the cap", platform::Point{centre - 400, centre}, around(180, cap)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->firedAim = c.aim;
        geoNear(ring->ringGeometry().throwLandingScreenPoint(2), c.landing);
    }
}

// This test verifies the fresh hit test: nothing on the hub (its edge included), a pill under the
// pointer, the wedge beyond the ring, the pair layout's misses, and disabled seats.
TEST_F(RingGeometry, AFreshHitTest) {
    model->slices = pills(8);
    const double orbit = ring->ringGeometry().ringFrame()->orbit;
    struct Case {
        const char* name;
        platform::Point pointer;
        bool pair;
        std::optional<int> hit;
    };
    const Case cases[] = {
        {"the hub's centre", hub(), false, std::nullopt},
        {"exactly on the hub's circle", {hub().x, hub().y + kGeoHub / 2 + 4}, false, std::nullopt},
        {"on a pill", around(0, orbit), false, 2},
        {"out in a pill's wedge", around(-80, orbit + 80), false, 0},
        {"between the hub and the pills", around(0, orbit - kGeoPill / 2 - 10), false,
         std::nullopt},
        {"a pair layout misses off its pills", around(-80, orbit + 80), true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->pairLayout = c.pair;
        pointerAt(c.pointer);
        EXPECT_EQ(ring->ringGeometry().hitTestHovered(), c.hit);
    }
    model->pairLayout = false;
    std::vector<SliceConfig> rows = pills(8);
    rows[2].label.clear();  // a faceless seat cannot be chosen
    model->slices = rows;
    pointerAt(around(0, orbit));
    EXPECT_FALSE(ring->ringGeometry().hitTestHovered());
    model->slices = std::vector<SliceConfig>{};
    EXPECT_FALSE(ring->ringGeometry().hitTestHovered());
}

TEST_F(RingGeometry, TheAnchorOverrideServesOnce) {
    ring->stateForTesting().pendingAnchorOverride = platform::Point{10, 20};
    EXPECT_EQ(ring->ringGeometry().anchorPoint(MenuPosition::cursor), (platform::Point{10, 20}));
    pointerAt({300, 200});
    EXPECT_EQ(ring->ringGeometry().anchorPoint(MenuPosition::cursor), (platform::Point{300, 200}));
}

// This test verifies the sample buffers and what is read from them: times that never run ahead
// of now nor back, speed over the last 80 ms, the direction from the fast or the slow samples.
TEST_F(RingGeometry, SamplesSpeedAndDirection) {
    EXPECT_EQ(ring->ringPointer().currentCursorSpeed(), 0);
    sample({0, 0});
    EXPECT_EQ(ring->ringPointer().currentCursorSpeed(), 0);  // one sample
    sample({10, 0});
    EXPECT_EQ(ring->ringPointer().currentCursorSpeed(), 0);  // the same time: no division by zero
    advance(0.02);
    sample({40, 0});
    EXPECT_NEAR(ring->ringPointer().currentCursorSpeed(), 2000, 1e-6);
    geoNear(ring->ringPointer().currentCursorDirection(), {1, 0});
    EXPECT_EQ(ring->ringPointer().recentSampleCount(), 3);
    ring->ringHand().probeHoverSourceForTesting() = "real";
    EXPECT_EQ(ring->ringPointer().recentSamplesDescription(),
              "(0,0)@-20ms (10,0)@-20ms (40,0)@-0ms src=real");
    // A move stamped in the future is sampled now; one older than the newest takes its time.
    sample({50, 0}, 5);
    EXPECT_DOUBLE_EQ(ring->ringPointer().cursorSamples().back().time, clock().uptime());
    sample({60, 0}, -1);
    EXPECT_DOUBLE_EQ(ring->ringPointer().cursorSamples().back().time, clock().uptime());
    // Later than 80 ms the speed is gone, and the slow samples give the direction.
    advance(0.2);
    ring->ringHand().pendingSampleTimeForTesting() = clock().uptime();
    EXPECT_EQ(ring->ringPointer().currentCursorSpeed(), 0);
    geoNear(ring->ringPointer().currentCursorDirection(), {1, 0});
    EXPECT_EQ(ring->ringPointer().recentSampleCount(), 0);
    // A hand that moved 2 points or less has no direction.
    advance(1);
    sample({100, 100});
    advance(0.01);
    sample({101, 101});
    EXPECT_FALSE(ring->ringPointer().currentCursorDirection());
    // The buffers stay bounded: eight fast samples, the slow ones of the last half second.
    for (int i = 0; i < 40; ++i) {
        advance(0.02);
        sample({double(i), 0});
    }
    EXPECT_EQ(ring->ringPointer().cursorSamples().size(), 8u);
    EXPECT_EQ(ring->ringPointer().slowHandSamples().size(), 26u);
    EXPECT_GE(ring->ringPointer().slowHandSamples().front().time, clock().uptime() - 0.5 - 1e-9);
    for (int i = 0; i < 300; ++i) sample({double(i), 1});
    EXPECT_EQ(ring->ringPointer().slowHandSamples().size(), 256u);
    ring->ringPointer().resetCursorSamples();
    EXPECT_TRUE(ring->ringPointer().cursorSamples().empty());
    EXPECT_TRUE(ring->ringPointer().slowHandSamples().empty());
}

}  // namespace
}  // namespace kestramond
