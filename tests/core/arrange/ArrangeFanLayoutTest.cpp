// The open folder's arrange layout: petal main points, shelf points, the shelf seat of an
// alternative, and whole rows: anchors, legs (resting, shown, previewed, held, outer moves),
// entrances coming out, drawn points and promotion targets.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

#include "KestramondCore/arrange/ArrangeLayout.h"
#include "tests/core/layout/LayoutTestSupport.h"
#include "tests/core/model/TestPill.h"

namespace kestramond::testing {
namespace {

using platform::Point;
using platform::Size;
using FanAlt = ArrangeFanRow::Alt;

const Point kFanCenter{10, 20};
const platform::Uuid kFanMainID = uid("petal");
const platform::Uuid kFanAltID = uid("petal alt");

// The folder's centre plus r along angle a (degrees).
Point fanPolar(double a, double r) {
    const double rad = a * std::numbers::pi / 180;
    return kFanCenter + Point(std::cos(rad), std::sin(rad)) * r;
}

// One pill (40) plus 30 points further out from the folder's centre.
Point fanOut(Point p) {
    const Point d = p - kFanCenter;
    return p + d / d.length() * 70;
}

// Four angled seats at 0, 90, 180, 270 on radius 100, a fifth seat point without an angle;
// the folder counts seven seats.
ArrangeFanContext fanContext() {
    ArrangeFanContext c;
    c.center = kFanCenter;
    c.radius = 100;
    c.seatAngles = {0, 90, 180, 270};
    c.seatPoints = {fanPolar(0, 100), fanPolar(90, 100), fanPolar(180, 100), fanPolar(270, 100),
                    fanPolar(45, 100)};
    c.pillSize = 40;
    c.count = 7;
    c.arranging = true;
    c.altOut = 1;
    return c;
}

Point fanSeat(int k) {
    return fanContext().seatPoints[static_cast<std::size_t>(k)];
}

ArrangeFanRow fanRow(int rowSeat) {
    ArrangeFanRow row;
    row.id = kFanMainID;
    row.rowSeat = rowSeat;
    row.settle = {3, 4};
    row.makeWay = {-1, 2};
    return row;
}

ArrangeFanRow withFanAlt(ArrangeFanRow row, std::optional<int> slot = std::nullopt) {
    FanAlt alt;
    alt.id = kFanAltID;
    alt.slot = slot;
    alt.settle = {0.5, 0};
    alt.makeWay = {0, -0.5};
    row.alt = alt;
    return row;
}

Point fanPlus(Point p, Size s) {
    return {p.x + s.width, p.y + s.height};
}

::testing::AssertionResult nearFan(std::optional<Point> a, std::optional<Point> b) {
    if (!a || !b) {
        if (a.has_value() == b.has_value()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "one point is missing";
    }
    return near(*a, *b, 1e-9);
}

TEST(ArrangeFanLayout, PetalMainPoint) {
    const ArrangeFanContext c = fanContext();
    ArrangeFanRow row = fanRow(1);
    // Without a shown angle: exactly on its seat, no settle or make-way.
    EXPECT_TRUE(nearFan(ArrangeLayout::fanMain(c, 0, row), fanSeat(1)));
    row.preview = SeatPreview{2, false};
    EXPECT_TRUE(nearFan(ArrangeLayout::fanMain(c, 0, row), fanSeat(2)));
    // A shown angle places it on the petal radius, offsets added.
    row.mainShown = 45;
    EXPECT_TRUE(nearFan(ArrangeLayout::fanMain(c, 0, row),
                        fanPlus(fanPlus(fanPolar(45, 100), {3, 4}), {-1, 2})));
    // Previewed onto the shelf: the shelf point of that seat, offsets added.
    row.preview = SeatPreview{2, true};
    EXPECT_TRUE(nearFan(ArrangeLayout::fanMain(c, 0, row),
                        fanPlus(fanPlus(fanOut(fanSeat(2)), {3, 4}), {-1, 2})));
    // A row without an angled seat, or arrange mode off: its resting seat point.
    EXPECT_TRUE(nearFan(ArrangeLayout::fanMain(c, 4, row), fanSeat(1)));
    ArrangeFanContext off = c;
    off.arranging = false;
    EXPECT_TRUE(nearFan(ArrangeLayout::fanMain(off, 0, row), fanSeat(1)));
    // A row beyond the folder's seats has no main point.
    EXPECT_FALSE(ArrangeLayout::fanMain(c, 7, row));
    EXPECT_FALSE(ArrangeLayout::fanMain(off, 9, row));
    // A seat beyond the seat points falls back to the centre.
    EXPECT_TRUE(nearFan(ArrangeLayout::fanMain(c, 5, fanRow(6)), kFanCenter));
}

TEST(ArrangeFanLayout, ShelfPointsFollowTheMainPlacedOnTheirSeat) {
    ArrangeFanContext c = fanContext();
    EXPECT_TRUE(near(ArrangeLayout::fanShelfPoint(c, 1), fanOut(fanSeat(1))));
    c.shelfMainAngle = {{1, 45}, {4, 45}, {6, 45}};
    EXPECT_TRUE(near(ArrangeLayout::fanShelfPoint(c, 1), fanPolar(45, 170)));
    // No angled seat, or a seat beyond the seat points without an angle: no following; the
    // folder's centre itself stays put.
    EXPECT_TRUE(near(ArrangeLayout::fanShelfPoint(c, 4), fanOut(fanSeat(4))));
    EXPECT_TRUE(near(ArrangeLayout::fanShelfPoint(c, 6), kFanCenter));
    EXPECT_TRUE(near(ArrangeLayout::fanShelfPoint(c, -1), kFanCenter));
    c.arranging = false;
    EXPECT_TRUE(near(ArrangeLayout::fanShelfPoint(c, 1), fanOut(fanSeat(1))));
}

TEST(ArrangeFanLayout, TheShelfSeatOfAnAlternative) {
    EXPECT_EQ(ArrangeLayout::fanAltShelfOrd(9, std::nullopt, 2, 7, 4), 4);
    EXPECT_EQ(ArrangeLayout::fanAltShelfOrd(3, std::nullopt, 2, 7, 4), 3);
    EXPECT_EQ(ArrangeLayout::fanAltShelfOrd(9, 5, 2, 7, 4), 5);
    EXPECT_EQ(ArrangeLayout::fanAltShelfOrd(std::nullopt, 5, 2, 7, 4), 2);
    EXPECT_EQ(ArrangeLayout::fanAltShelfOrd(7, std::nullopt, 2, 7, 4), 4);
}

TEST(ArrangeFanLayout, AnchorsOfPlainAndHeldRows) {
    ArrangeFanContext c = fanContext();
    c.hand = {5, -5};
    ArrangeFanRow row = fanRow(1);
    row.mainShown = 30;
    const Point main = *ArrangeLayout::fanMain(c, 0, row);
    EXPECT_TRUE(nearFan(ArrangeLayout::placeFanRow(c, 0, row).anchor, fanOut(main)));

    ArrangeFanContext heldAlt = c;
    heldAlt.heldAlt = 0;
    EXPECT_TRUE(nearFan(ArrangeLayout::placeFanRow(heldAlt, 0, row).anchor, fanOut(fanSeat(1))));

    ArrangeFanContext heldMain = c;
    heldMain.heldMain = 0;
    EXPECT_TRUE(
        nearFan(ArrangeLayout::placeFanRow(heldMain, 0, row).anchor, fanOut(fanPlus(main, {5, -5}))));
    heldMain.frozen = Point{60, 20};
    EXPECT_TRUE(nearFan(ArrangeLayout::placeFanRow(heldMain, 0, row).anchor,
                        fanOut(Point{65, 15})));

    // Beyond the folder's seats: no main, no anchor unless the row is held.
    const ArrangeFanRowPlaced beyond = ArrangeLayout::placeFanRow(c, 7, row);
    EXPECT_FALSE(beyond.main);
    EXPECT_FALSE(beyond.anchor);
    heldMain.heldMain = 7;
    heldMain.frozen.reset();
    EXPECT_TRUE(nearFan(ArrangeLayout::placeFanRow(heldMain, 7, row).anchor,
                        fanOut(fanPlus(fanSeat(1), {5, -5}))));

    // Without an alternative nothing else is placed.
    const ArrangeFanRowPlaced bare = ArrangeLayout::placeFanRow(c, 0, row);
    EXPECT_FALSE(bare.altLeg || bare.altEntrance || bare.alt || bare.promoTo);
}

TEST(ArrangeFanLayout, ARidingAlternativeRestsOnTheAnchorAndComesOutOfItsMain) {
    ArrangeFanContext c = fanContext();
    ArrangeFanRow row = withFanAlt(fanRow(1));
    const Point main = fanSeat(1);
    const Point anchor = fanOut(main);
    ArrangeFanRowPlaced placed = ArrangeLayout::placeFanRow(c, 0, row);
    EXPECT_TRUE(nearFan(placed.altLeg, anchor));
    EXPECT_TRUE(nearFan(placed.altEntrance, anchor));
    EXPECT_TRUE(nearFan(placed.alt, fanPlus(fanPlus(anchor, {0.5, 0}), {0, -0.5})));
    EXPECT_FALSE(placed.promoTo);

    c.altOut = 0;
    EXPECT_TRUE(nearFan(ArrangeLayout::placeFanRow(c, 0, row).altEntrance, main));
    c.altOut = 0.5;
    EXPECT_TRUE(nearFan(ArrangeLayout::placeFanRow(c, 0, row).altEntrance, (main + anchor) / 2));
    // A row beyond the folder's seats has no main to come out of.
    ArrangeFanContext held = c;
    held.heldMain = 7;
    const ArrangeFanRowPlaced beyond = ArrangeLayout::placeFanRow(held, 7, row);
    EXPECT_TRUE(nearFan(beyond.altEntrance, beyond.altLeg));

    // Previewed onto the ring within the seats: it heads for that seat, with no promotion.
    c.altOut = 1;
    row.alt->preview = SeatPreview{3, false};
    placed = ArrangeLayout::placeFanRow(c, 0, row);
    EXPECT_TRUE(nearFan(placed.altLeg, fanSeat(3)));
    EXPECT_FALSE(placed.promoTo);
    // Beyond the angled seats it stays on its anchor, or comes from an outer move's source.
    row.alt->preview = SeatPreview{4, false};
    EXPECT_TRUE(nearFan(ArrangeLayout::placeFanRow(c, 0, row).altLeg, anchor));
    c.outerTarget = 0;
    c.outerFrom = 2;
    EXPECT_TRUE(nearFan(ArrangeLayout::placeFanRow(c, 0, row).altLeg, fanSeat(2)));
    // Within the seats the ring preview wins over the outer move.
    row.alt->preview = SeatPreview{3, false};
    EXPECT_TRUE(nearFan(ArrangeLayout::placeFanRow(c, 0, row).altLeg, fanSeat(3)));
    // The outer target is the row index, not the row's seat.
    row.alt->preview.reset();
    c.outerTarget = 1;
    EXPECT_TRUE(nearFan(ArrangeLayout::placeFanRow(c, 0, row).altLeg, anchor));
}

TEST(ArrangeFanLayout, TheHeldAlternativeRestsOnItsFrozenPointAndFollowsTheHand) {
    ArrangeFanContext c = fanContext();
    c.heldAlt = 0;
    c.heldAltID = kFanAltID;
    c.frozen = Point{50, 60};
    c.hand = {7, 8};
    c.outerTarget = 0;
    c.outerFrom = 2;
    const ArrangeFanRow row = withFanAlt(fanRow(1));
    ArrangeFanRowPlaced placed = ArrangeLayout::placeFanRow(c, 0, row);
    EXPECT_TRUE(nearFan(placed.altLeg, Point(50, 60)));
    EXPECT_TRUE(nearFan(placed.alt, Point(57.5, 67.5)));
    // The hand names another pill: no frozen leg, but this row's alternative still follows.
    c.heldAltID = uid("someone else");
    placed = ArrangeLayout::placeFanRow(c, 0, row);
    EXPECT_TRUE(nearFan(placed.altLeg, fanSeat(2)));
    EXPECT_TRUE(nearFan(placed.alt, fanPlus(fanSeat(2), {7.5, 7.5})));
    // A slotted held alternative takes its frozen point too and may still be promoted.
    c.heldAltID = kFanAltID;
    ArrangeFanRow slotted = withFanAlt(fanRow(1), 3);
    slotted.alt->parkedShown = 10;
    EXPECT_TRUE(nearFan(ArrangeLayout::placeFanRow(c, 0, slotted).altLeg, Point(50, 60)));
}

TEST(ArrangeFanLayout, AParkedAlternativeOnItsShelfSeat) {
    ArrangeFanContext c = fanContext();
    ArrangeFanRow row = withFanAlt(fanRow(1), 3);
    ArrangeFanRowPlaced placed = ArrangeLayout::placeFanRow(c, 0, row);
    EXPECT_TRUE(nearFan(placed.altLeg, fanOut(fanSeat(3))));
    EXPECT_FALSE(placed.promoTo);
    // Coming out, it starts from its own seat; beyond the angled seats, from its main.
    c.altOut = 0;
    EXPECT_TRUE(nearFan(ArrangeLayout::placeFanRow(c, 0, row).altEntrance, fanSeat(3)));
    ArrangeFanRow far = withFanAlt(fanRow(1), 5);
    EXPECT_TRUE(nearFan(ArrangeLayout::placeFanRow(c, 0, far).altEntrance, fanSeat(1)));
    c.altOut = 0.25;
    EXPECT_TRUE(nearFan(ArrangeLayout::placeFanRow(c, 0, row).altEntrance,
                        fanSeat(3) + (fanOut(fanSeat(3)) - fanSeat(3)) * 0.25));
    c.altOut = 1;

    // A shown angle: on the shelf's radius, or the petal radius when previewed onto the ring.
    row.alt->parkedShown = 60;
    EXPECT_TRUE(nearFan(ArrangeLayout::placeFanRow(c, 0, row).altLeg, fanPolar(60, 170)));
    row.alt->shelfPreview = SeatPreview{2, true};
    EXPECT_TRUE(nearFan(ArrangeLayout::placeFanRow(c, 0, row).altLeg, fanPolar(60, 170)));
    row.alt->shelfPreview = SeatPreview{2, false};
    placed = ArrangeLayout::placeFanRow(c, 0, row);
    EXPECT_TRUE(nearFan(placed.altLeg, fanPolar(60, 100)));
    EXPECT_FALSE(placed.promoTo);
    // An outer move's source wins over the shown angle.
    c.outerTarget = 0;
    c.outerFrom = 2;
    EXPECT_TRUE(nearFan(ArrangeLayout::placeFanRow(c, 0, row).altLeg, fanSeat(2)));
    row.alt->parkedShown.reset();
    EXPECT_TRUE(nearFan(ArrangeLayout::placeFanRow(c, 0, row).altLeg, fanSeat(2)));
}

TEST(ArrangeFanLayout, AParkedAlternativePreviewedOntoTheRingIsPromoted) {
    ArrangeFanContext c = fanContext();
    c.outerTarget = 0;
    c.outerFrom = 2;
    c.heldAlt = 0;
    c.heldAltID = kFanAltID;
    c.frozen = Point{50, 60};
    ArrangeFanRow row = withFanAlt(fanRow(1), 3);
    row.alt->parkedShown = 60;
    row.alt->preview = SeatPreview{1, false};
    // Its shown angle, the outer move and the frozen point are all ignored.
    ArrangeFanRowPlaced placed = ArrangeLayout::placeFanRow(c, 0, row);
    EXPECT_TRUE(nearFan(placed.altLeg, fanOut(fanSeat(3))));
    EXPECT_TRUE(nearFan(placed.promoTo, fanSeat(1)));
    // The shelf seat comes from the shelf preview when there is one.
    row.alt->shelfPreview = SeatPreview{0, true};
    EXPECT_TRUE(nearFan(ArrangeLayout::placeFanRow(c, 0, row).altLeg, fanOut(fanSeat(0))));
    // Previewed beyond the angled seats: still on its shelf, no promotion.
    row.alt->preview = SeatPreview{6, false};
    placed = ArrangeLayout::placeFanRow(c, 0, row);
    EXPECT_TRUE(nearFan(placed.altLeg, fanOut(fanSeat(0))));
    EXPECT_FALSE(placed.promoTo);
}

}  // namespace
}  // namespace kestramond::testing
