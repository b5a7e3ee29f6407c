// Satellite seats and blooms on the controller: the cached seat table, rows and seats, the
// alternate shelf, the bloom from the model and from the drawn picture, screen points of rows and
// seats, the centred wedge, the precise petal hit and the eight-seat root chord.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Kestramond/diagnostics/LayoutShadow.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/view/BloomGeom.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/layout/SatelliteGeometry.h"
#include "OpenRingFixture.h"

namespace kestramond {
namespace {

using platform::Point;

constexpr double kSeatPill = 62;
constexpr double kSeatOrbit = 108;

Point seatDir(double deg, double length) {
    const double rad = deg * std::numbers::pi / 180;
    return {std::cos(rad) * length, std::sin(rad) * length};
}

class SatelliteSeats : public testing::OpenRingFixture {
protected:
    void TearDown() override {
        LayoutShadow::enableForTesting(false);
        OpenRingFixture::TearDown();
    }
    void style(const std::string& name) {
        editConfig([&](RadialConfig& config) { config.submenuStyle = name; });
    }
    // Root pill `parent` of `roots` open with `petals` petals.
    std::vector<SliceConfig> bloom(int roots, int parent, int petals) {
        openOn({layer("A", pills(roots))});
        std::vector<SliceConfig> rows = pills(petals, "s");
        model->satelliteParent = parent;
        model->fanOpen = true;
        model->satelliteSlices = rows;
        return rows;
    }
    static std::vector<SliceConfig> slotted(std::vector<std::optional<int>> slots) {
        std::vector<SliceConfig> rows;
        for (std::size_t i = 0; i < slots.size(); ++i)
            rows.push_back(pill("r" + std::to_string(i), slots[i]));
        return rows;
    }
};

// This test verifies the seat table: the arrange engine's rule (a row's slot or its index, moved on
// to the next free seat; identity when rows outnumber seats) and its cache, keyed by the slots
// alone: asking again is free, a changed slot or row count computes anew.
TEST_F(SatelliteSeats, SeatTableAndItsCache) {
    struct Case {
        const char* name;
        std::vector<std::optional<int>> slots;
        std::vector<int> seats;
    };
    const Case cases[] = {
        {"no slots: in order", {{}, {}, {}}, {0, 1, 2}},
        {"an earlier row keeps the seat a later slot asks for", {{}, 0, 3}, {0, 1, 3}},
        {"slots beyond the seats clamp to the last", {9, 6}, {6, 0}},
        {"eight rows: each its own index", {6, 6, 6, 6, 6, 6, 6, 6}, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RingMetrics::satSeatTable(slotted(c.slots)), c.seats);
    }
    std::vector<SliceConfig> rows = slotted({{}, 4, 4});
    const int misses = RingMetrics::satSeatTableMisses;
    const std::vector<int> first = RingMetrics::satSeatTable(rows);
    rows[0].label = "renamed";
    rows[1].id = platform::Uuid::random();
    EXPECT_EQ(RingMetrics::satSeatTable(rows), first);
    EXPECT_EQ(RingMetrics::satSeatTableMisses, misses + 1) << "only the slots key it";
    rows[2].slot = 2;
    EXPECT_EQ(RingMetrics::satSeatTable(rows), (std::vector<int>{0, 4, 2}));
    rows.push_back(pill("more"));
    EXPECT_EQ(RingMetrics::satSeatTable(rows), (std::vector<int>{0, 4, 2, 3}));
    EXPECT_EQ(RingMetrics::satSeatTableMisses, misses + 3);
}

// This test verifies rows and seats of the open satellite, the alternate shelf of a row and which
// arrange seats hold a pill.
TEST_F(SatelliteSeats, RowsSeatsAndShelves) {
    bloom(4, 1, 3);
    std::vector<SliceConfig> rows = slotted({5, {}, 4});
    rows[0].altActionBox = std::vector<SliceConfig>{pill("alt9", 9)};
    rows[1].altActionBox = std::vector<SliceConfig>{pill("alt3", 3)};
    rows[2].altActionBox = std::vector<SliceConfig>{pill("altNone")};
    model->satelliteSlices = rows;
    EXPECT_EQ(ring->ringFolders().satRowSeat(0), 5);
    EXPECT_EQ(ring->ringFolders().satRowSeat(1), 1);
    EXPECT_EQ(ring->ringFolders().satRowSeat(-2), -2);
    EXPECT_EQ(ring->ringFolders().satRowSeat(7), 7);
    EXPECT_EQ(ring->ringFolders().satRowAtSeat(4), 2);
    EXPECT_EQ(ring->ringFolders().satRowAtSeat(2), std::nullopt);
    EXPECT_EQ(ring->ringFolders().satAltShelfOrdinal(0), 0)
        << "slot 9 falls back to the host ordinal";
    EXPECT_EQ(ring->ringFolders().satAltShelfOrdinal(1), 3);
    EXPECT_EQ(ring->ringFolders().satAltShelfOrdinal(2), 4)
        << "no slot of its own: the host's slot";
    EXPECT_EQ(ring->ringFolders().satAltShelfOrdinal(9), 9);
    EXPECT_TRUE(ring->ringFolders().arrangeSeatHoldsRow(ArrangeSurface::satellite, 5));
    EXPECT_FALSE(ring->ringFolders().arrangeSeatHoldsRow(ArrangeSurface::satellite, 0));
    EXPECT_TRUE(ring->ringFolders().arrangeSeatHoldsRow(ArrangeSurface::root, 7));
    EXPECT_FALSE(ring->ringFolders().arrangeSeatHoldsRow(ArrangeSurface::root, 8));
}

// This test verifies the bloom from the model: eight arc seats only while arrange mode reveals the
// extra seat of a satellite with fewer than seven petals, the centred style's seven angles 45°
// apart around the folder's seat, and a one-pill ring keeping its configured (scaled) orbit.
TEST_F(SatelliteSeats, BloomFromTheModel) {
    struct Case {
        const char* name;
        bool arranging;
        bool reveal;
        int petals;
        std::size_t seats;
    };
    const Case cases[] = {
        {"arrange reveals the extra seat", true, true, 6, 8},
        {"seven petals leave no room", true, true, 7, 7},
        {"no reveal", true, false, 3, 7},
        {"outside arrange mode", false, true, 3, 7},
    };
    bloom(8, 2, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->editArrangeMode = c.arranging;
        const auto b = ring->ringFolders().satBloomScreen(c.reveal, std::nullopt, c.petals);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->g.petalAngles.size(), c.seats);
        EXPECT_EQ(b->g.petalCenters.size(), c.seats);
        EXPECT_FALSE(b->g.centered);
    }
    model->editArrangeMode = false;

    style("centered");
    const double theta = GrammarEngine::pillAngleDeg(2, 8, false, std::nullopt);
    const auto centred = ring->ringFolders().satBloomScreen(true, std::nullopt, 3);
    ASSERT_TRUE(centred);
    EXPECT_TRUE(centred->g.centered);
    ASSERT_EQ(centred->g.petalAngles.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(centred->g.petalAngles[i], theta - 135 + 45.0 * i, 1e-9);
    EXPECT_EQ(centred->g.strandDeg, theta + 180);
    // On screen the bloom's centre is the folder pill's seat.
    const Point centre = centred->toScreen(centred->g.center);
    const Point folder = *ring->ringGeometry().pillScreenPoint(2);
    EXPECT_NEAR(centre.x, folder.x, 1e-9);
    EXPECT_NEAR(centre.y, folder.y, 1e-9);

    style("satellite");
    bloom(1, 0, 2);
    model->orbitScale = 0.5;
    const auto lone = ring->ringFolders().satBloomScreen(true, std::nullopt, std::nullopt);
    EXPECT_DOUBLE_EQ(lone->g.radius, 2 * kSeatOrbit * 0.5);
}

// This test verifies that without a panel, a model or a folder there is no bloom, and that seat
// points exist only for seats of the bloom.
TEST_F(SatelliteSeats, MissingPiecesAndSeatBounds) {
    bloom(4, 1, 3);
    EXPECT_FALSE(ring->ringFolders().satSeatScreenPoint(-1));
    EXPECT_TRUE(ring->ringFolders().satSeatScreenPoint(0));
    EXPECT_TRUE(ring->ringFolders().satSeatScreenPoint(6));
    EXPECT_FALSE(ring->ringFolders().satSeatScreenPoint(7));
    model->satelliteParent = std::nullopt;
    EXPECT_FALSE(ring->ringFolders().satBloomScreen(std::nullopt, std::nullopt, std::nullopt));
    EXPECT_TRUE(ring->ringFolders().satBloomScreen(std::nullopt, 1, std::nullopt))
        << "a given parent";
    ring->stateForTesting().panel.reset();
    EXPECT_FALSE(ring->ringFolders().satBloomScreen(std::nullopt, 1, std::nullopt));
    EXPECT_FALSE(
        RadialMenuController().ringFolders().satBloomScreen(std::nullopt, 1, std::nullopt));
}

// This test verifies that the drawn picture answers first and agrees with the model's bloom (the
// parity probe notes the agreement), and that a row's screen point comes from the picture, among
// the closing fan's pills while a fan closes.
TEST_F(SatelliteSeats, PictureFirstAndTheClosingFan) {
    for (const char* name : {"satellite", "centered"}) {
        SCOPED_TRACE(name);
        style(name);
        const std::vector<SliceConfig> rows = bloom(8, 3, 4);
        LayoutShadow::enableForTesting(true);
        const auto drawn =
            ring->ringFolders().satBloomScreen(std::nullopt, std::nullopt, std::nullopt);
        const auto fromModel =
            ring->ringFolders().satBloomScreen(false, std::nullopt, std::nullopt);
        ASSERT_TRUE(drawn && fromModel);
        int agreed = 0;
        for (const auto& [key, count] : LayoutShadow::agree())
            if (key.starts_with("hit.bloom[")) agreed += count;
        EXPECT_GT(agreed, 0);
        for (const auto& [key, count] : LayoutShadow::disagree())
            EXPECT_FALSE(key.starts_with("hit.bloom[")) << key;
        for (int seat = 0; seat < 4; ++seat) {
            const Point a =
                *ring->ringFolders().satellitePillScreenPoint(seat, std::nullopt, std::nullopt);
            const Point b = drawn->toScreen(drawn->g.petalCenters[static_cast<std::size_t>(seat)]);
            EXPECT_NEAR(a.x, b.x, 1e-6);
            EXPECT_NEAR(a.y, b.y, 1e-6);
        }
        LayoutShadow::enableForTesting(false);
        // The fan closes: its rows are the closing pills'.
        model->satelliteParent = std::nullopt;
        model->fanOpen = false;
        model->satelliteSlices = std::vector<SliceConfig>{};
        model->satCloseParent = 3;
        model->satCloseSlices = rows;
        model->satCloseT = 1.0;
        EXPECT_TRUE(ring->ringFolders().satellitePillScreenPoint(2, std::nullopt, std::nullopt));
        EXPECT_FALSE(ring->ringFolders().satellitePillScreenPoint(4, std::nullopt, std::nullopt));
        model->satCloseParent = std::nullopt;
        model->satCloseSlices = std::vector<SliceConfig>{};
    }
}

// This test verifies the centred wedge's edges: a pointer exactly on the inner edge holds no row;
// exactly 0.45 of a step off a petal's angle still hits it; the lower seat wins a tie.
TEST_F(SatelliteSeats, CentredWedge) {
    bloom(4, 1, 3);
    BloomGeom g;
    g.center = Point(100, 100);
    g.petalAngles = {45, 135, 225, 315, 405, 495, 585};
    g.stepDeg = 100;  // 0.45 of it: 45°
    EXPECT_EQ(ring->ringFolders().centeredWedgeRow({150, 100}, g, 50), std::nullopt)
        << "on the inner edge";
    EXPECT_EQ(ring->ringFolders().centeredWedgeRow({151, 100}, g, 50), 0) << "45° off seat 0";
    EXPECT_EQ(ring->ringFolders().centeredWedgeRow({100, 151}, g, 50), 0)
        << "45° off seats 0 and 1: the lower";
    EXPECT_EQ(ring->ringFolders().centeredWedgeRow({49, 100}, g, 50), 1);
    const Point seat3 = Point(100, 100) + seatDir(300, 60);
    EXPECT_EQ(ring->ringFolders().centeredWedgeRow(seat3, g, 50), std::nullopt)
        << "seat 3 holds no row";
}

// This test verifies the precise petal hit in both styles: a petal within a pill's hit radius, the
// lower seat when two are in reach, nothing past the radius or without an open fan.
TEST_F(SatelliteSeats, PetalUnder) {
    for (const char* name : {"satellite", "centered"}) {
        SCOPED_TRACE(name);
        style(name);
        bloom(8, 2, 3);
        const auto frame = ring->ringGeometry().ringFrame();
        const double c = frame->frameCenter;
        const auto b = ring->ringFolders().satBloomScreen(false, std::nullopt, std::nullopt);
        const auto under = [&](Point at, double pillSize = kSeatPill) {
            return ring->ringFolders().petalUnder(at, c, kSeatOrbit, pillSize, 8, false);
        };
        const double hitR = kSeatPill / 2 + 6;
        const Point seat1 = b->g.petalCenters[1];
        EXPECT_EQ(under(seat1), 1);
        EXPECT_EQ(under(seat1 + Point(hitR - 1e-6, 0)), 1);
        EXPECT_EQ(under(seat1 + Point(0, hitR + 1e-6)), std::nullopt);
        // Between seats 1 and 2 with pills large enough to reach both, not seat 0.
        const Point s1 = b->g.petalCenters[1], s2 = b->g.petalCenters[2];
        const double d = std::hypot(s2.x - s1.x, s2.y - s1.y);
        EXPECT_EQ(under((s1 + s2) / 2, 2 * (0.8 * d - 6)), 1);
        model->fanOpen = false;
        EXPECT_EQ(under(seat1), std::nullopt);
    }
}

// This test verifies the root chord: eight seats at the configured orbit (no scale), raised to the
// spacing of a fixed table's count, but the chord still of eight seats.
TEST_F(SatelliteSeats, RootChordOfEightSeats) {
    editConfig([](RadialConfig& config) { config.appearance.orbitRadius = 50; });
    const double least8 = (kSeatPill + 8) / (2 * std::sin(std::numbers::pi / 8));
    EXPECT_NEAR(RingMetrics::rootChord8(), 2 * least8 * std::sin(std::numbers::pi / 8), 1e-9);
    RingMetrics::fixedSlotTable = std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7};
    RingMetrics::fixedSlotSpacingN = 6;
    EXPECT_NEAR(RingMetrics::rootChord8(), 2 * 70 * std::sin(std::numbers::pi / 8), 1e-9);
    model->orbitScale = 3;
    EXPECT_NEAR(RingMetrics::rootChord8(), 2 * 70 * std::sin(std::numbers::pi / 8), 1e-9);
}

}  // namespace
}  // namespace kestramond
