#include "KestramondCore/strips/FolderStrip.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestramond {
namespace {

using platform::Point;
using platform::Rect;
using platform::Size;
using Hold = FolderStrip::Hold;
using Metrics = FolderStrip::Metrics;
using Orientation = FolderStrip::Orientation;

const Rect kScreen{0, 0, 1512, 957};

Metrics folderStripTestMetrics(double ringPill = 56) {
    return Metrics(FolderStrip::stripPill(ringPill), true);
}

// This test verifies the lengths that follow from a ring pill of 56 (strip pill 28), halves
// rounding away from zero, and the strip pill's floor of 40 ring points.
TEST(FolderStripTest, MetricsFollowThePillSize) {
    const Metrics m = folderStripTestMetrics();
    EXPECT_EQ(m.pill, 28);
    EXPECT_EQ(m.gap, 5);
    EXPECT_EQ(m.margin, 7);
    EXPECT_EQ(m.nameRoom, 26);
    EXPECT_EQ(m.grip, 17);
    EXPECT_EQ(m.lead(), 24);
    EXPECT_EQ(m.nameSide(), 62);
    EXPECT_EQ(m.headroom(), 11);
    EXPECT_EQ(m.snapDistance(), 22);
    EXPECT_EQ(m.leaveReach(), 14);
    EXPECT_EQ(m.capsuleHeight(), 42);
    EXPECT_EQ(m.run(3), 125);
    EXPECT_EQ(m.size(3, Orientation::horizontal), Size(139, 68));
    EXPECT_EQ(m.size(3, Orientation::verticalLeft), Size(118, 125));
    EXPECT_EQ(m.size(3, Orientation::verticalRight), Size(118, 125));
    EXPECT_EQ(m.capsuleCentre(3, Orientation::horizontal), Point(69.5, 47));
    EXPECT_EQ(m.capsuleCentre(3, Orientation::verticalLeft), Point(28, 62.5));
    EXPECT_EQ(m.capsuleCentre(3, Orientation::verticalRight), Point(90, 62.5));

    const Metrics small = folderStripTestMetrics(30);
    EXPECT_EQ(small.pill, 20);
    EXPECT_EQ(small.gap, 4);
    EXPECT_EQ(small.margin, 5);
    EXPECT_EQ(small.grip, 12);
    EXPECT_EQ(small.snapDistance(), 16);
    EXPECT_EQ(Metrics(25, true).leaveReach(), 13);
    EXPECT_EQ(FolderStrip::stripPill(57), 29);  // 28.5 rounds up
    EXPECT_EQ(Metrics(28, false).grip, 0);
    EXPECT_EQ(Metrics(28, false).lead(), 7);

    // No pills measure like one.
    EXPECT_EQ(m.run(0), m.run(1));
    EXPECT_EQ(m.size(0), m.size(1));
    EXPECT_EQ(m.capsuleCentre(0, Orientation::verticalRight),
              m.capsuleCentre(1, Orientation::verticalRight));
    EXPECT_EQ(m.hatchOffset(0, 0), m.hatchOffset(0, 1));
}

// This test verifies which pill lies under an offset along the capsule, with the grip and the
// gaps answering none.
TEST(FolderStripTest, PillIndexSkipsGripAndGaps) {
    const Metrics m = folderStripTestMetrics();
    struct Case {
        double x;
        std::optional<int> index;
    } cases[] = {{24, 0}, {52, 0}, {53, std::nullopt}, {23, std::nullopt},
                 {57, 1}, {90, 2}, {123, std::nullopt}, {-5, std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(m.pillIndex(c.x, 3), c.index) << c.x;
    EXPECT_EQ(m.pillIndex(30, 0), std::nullopt);
    EXPECT_TRUE(m.onGrip(0));
    EXPECT_TRUE(m.onGrip(23.9));
    EXPECT_FALSE(m.onGrip(24));
    EXPECT_FALSE(Metrics(28, false).onGrip(1));
}

// This test verifies the capsule's parts: the grip band at the leading end, pill centres running
// away from it, the corner radius cap, and the hatch that grows a strip from one pill.
TEST(FolderStripTest, CapsuleGeometry) {
    const Metrics m = folderStripTestMetrics();
    const Rect row = m.capsule(3, Orientation::horizontal, {200, 100});
    EXPECT_EQ(row, Rect(137.5, 79, 125, 42));
    EXPECT_EQ(m.gripRect(row, Orientation::horizontal), Rect(137.5, 79, 24, 42));
    EXPECT_EQ(m.pillCentre(0, Orientation::horizontal, row), Point(137.5 + 38, 100));
    EXPECT_EQ(m.pillCentre(2, Orientation::horizontal, row, 33), Point(137.5 + 38 + 33, 100));

    const Rect column = m.capsule(3, Orientation::verticalLeft, {50, 300});
    EXPECT_EQ(column, Rect(29, 237.5, 42, 125));
    EXPECT_EQ(m.gripRect(column, Orientation::verticalLeft), Rect(29, 362.5 - 24, 42, 24));
    EXPECT_EQ(m.pillCentre(1, Orientation::verticalLeft, column), Point(50, 362.5 - 71));

    EXPECT_EQ(m.cornerRadius(10), 17);
    EXPECT_EQ(m.cornerRadius(40), 21);
    EXPECT_EQ(m.hatchOffset(0, 3), 33);
    EXPECT_EQ(m.hatchOffset(2, 3), -33);
    EXPECT_EQ(m.hatchLength(0, 3), 17 + 14 + 28);
    EXPECT_EQ(m.hatchLength(1, 3), m.run(3));
    EXPECT_EQ(m.hatchLength(7, 3), m.run(3));
    EXPECT_EQ(m.hatchLength(std::nan(""), 3), 17 + 14 + 28);
}

Rect folderStripTestCapsule(double left, double bottom) {
    return {left, bottom, 125, 42};
}

// This test verifies edge latching: a strip latches within snap, lets go only beyond snap and
// leave, never latches to the top or bottom alone, and a latched side turns into a corner.
TEST(FolderStripTest, HoldLatchesWithinSnapAndLetsGoBeyondStick) {
    const Metrics m = folderStripTestMetrics();
    struct Case {
        const char* name;
        Rect capsule;
        Point toward;
        Hold current, expected;
    } cases[] = {
        {"free near left moving right", folderStripTestCapsule(5, 400), {1, 0}, Hold::free(),
         Hold::free()},
        {"free near left moving left", folderStripTestCapsule(5, 400), {-1, 0}, Hold::free(),
         Hold::side(true)},
        {"free near left not moving", folderStripTestCapsule(5, 400), {0, 0}, Hold::free(),
         Hold::side(true)},
        {"near left and bottom", folderStripTestCapsule(5, 10), {0, 0}, Hold::free(),
         Hold::corner(true, true)},
        {"near left and bottom moving up", folderStripTestCapsule(5, 10), {0, 1}, Hold::free(),
         Hold::side(true)},
        {"near the top of no side", folderStripTestCapsule(600, 957 - 42 - 3), {0, 1},
         Hold::free(), Hold::free()},
        {"latched 30 from the side", folderStripTestCapsule(30, 400), {1, 0}, Hold::side(true),
         Hold::side(true)},
        {"latched 36 from the side", folderStripTestCapsule(36, 400), {1, 0}, Hold::side(true),
         Hold::side(true)},
        {"latched 37 from the side", folderStripTestCapsule(37, 400), {1, 0}, Hold::side(true),
         Hold::free()},
        {"latched side reaching the top", folderStripTestCapsule(30, 957 - 42 - 20), {0, 0},
         Hold::side(true), Hold::corner(true, false)},
        {"corner within stick", folderStripTestCapsule(30, 30), {1, 1}, Hold::corner(true, true),
         Hold::corner(true, true)},
        {"corner left its bottom", folderStripTestCapsule(30, 37), {0, 1},
         Hold::corner(true, true), Hold::free()},
        {"near the right moving left", folderStripTestCapsule(1512 - 125 - 4, 400), {-1, 0},
         Hold::free(), Hold::free()},
        {"near the right", folderStripTestCapsule(1512 - 125 - 4, 400), {1, 0}, Hold::free(),
         Hold::side(false)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderStrip::hold(c.capsule, c.toward, kScreen, m, c.current), c.expected)
            << c.name;

    // Near both sides: the motion decides, else the nearer side.
    const Rect wide{5, 400, 1500, 42};
    EXPECT_EQ(FolderStrip::hold(wide, {1, 0}, kScreen, m, Hold::free()), Hold::side(false));
    EXPECT_EQ(FolderStrip::hold(wide, {-1, 0}, kScreen, m, Hold::free()), Hold::side(true));
    EXPECT_EQ(FolderStrip::hold(wide, {0, 0}, kScreen, m, Hold::free()), Hold::side(true));
    EXPECT_EQ(FolderStrip::hold(wide.offsetBy(3, 0), {0, 0}, kScreen, m, Hold::free()),
              Hold::side(false));
}

// This test verifies the orientation a hold gives, a corner turning vertical when the pointer is
// no farther from its side than from its edge.
TEST(FolderStripTest, ShapeOfAHold) {
    EXPECT_EQ(FolderStrip::shape(Hold::free(), {10, 10}, kScreen), Orientation::horizontal);
    EXPECT_EQ(FolderStrip::shape(Hold::side(true), {700, 10}, kScreen), Orientation::verticalLeft);
    EXPECT_EQ(FolderStrip::shape(Hold::side(false), {10, 10}, kScreen),
              Orientation::verticalRight);
    EXPECT_EQ(FolderStrip::shape(Hold::corner(true, true), {20, 20}, kScreen),
              Orientation::verticalLeft);
    EXPECT_EQ(FolderStrip::shape(Hold::corner(true, true), {21, 20}, kScreen),
              Orientation::horizontal);
    EXPECT_EQ(FolderStrip::shape(Hold::corner(false, false), {1505, 940}, kScreen),
              Orientation::verticalRight);
    EXPECT_EQ(FolderStrip::shape(Hold::corner(false, false), {1490, 950}, kScreen),
              Orientation::horizontal);
}

// This test verifies window placement: the capsule snaps 10 points inside an edge it comes
// within snap of (strictly), a vertical strip's side snap reaches only `snapWithin`, the window
// never leaves the allowed frame, and births and clamps keep the window on screen.
TEST(FolderStripTest, PlaceSnapsTheCapsuleToEdges) {
    const Metrics m = folderStripTestMetrics();
    const Size content = m.size(3);
    const Size window{content.width + 22, content.height + 22};
    // The capsule's left end lies at window x + 11 (headroom) + 7 (margin).
    const auto placed = [&](Point origin, Orientation o, std::optional<double> within) {
        const Size c = m.size(3, o);
        return FolderStrip::place(origin, {c.width + 22, c.height + 22}, c, kScreen, o, m, 3,
                                  within);
    };
    EXPECT_EQ(placed({15 - 18, 400}, Orientation::horizontal, std::nullopt).x, 10 - 18);
    EXPECT_EQ(placed({22 - 18, 400}, Orientation::horizontal, std::nullopt).x, 22 - 18);
    EXPECT_EQ(placed({21.9 - 18, 400}, Orientation::horizontal, std::nullopt).x, 10 - 18);
    // Off the screen: pulled back so the capsule stays 10 inside.
    EXPECT_EQ(placed({-300, 400}, Orientation::horizontal, std::nullopt).x, 10 - 18);
    // A column's side snap: within the given reach only; the bottom snap always with snap.
    const double columnLeft = 11 + 7;  // headroom + margin
    EXPECT_EQ(placed({30 - columnLeft, 400}, Orientation::verticalLeft, 40).x, 10 - columnLeft);
    EXPECT_EQ(placed({30 - columnLeft, 400}, Orientation::verticalLeft, 0).x, 30 - columnLeft);
    EXPECT_EQ(placed({30 - columnLeft, 400}, Orientation::verticalLeft, std::nullopt).x,
              30 - columnLeft);
    // The capsule's bottom lies at window y + 11 + 26 (name room) in a row.
    EXPECT_EQ(placed({600, 20 - 37}, Orientation::horizontal, 0).y, 10 - 37);

    EXPECT_EQ(FolderStrip::clampedOrigin({-5, 2000}, window, kScreen),
              Point(0, 957 - window.height));
    EXPECT_EQ(FolderStrip::clampedOrigin({50, 50}, {2000, 10}, kScreen), Point(0, 50));
    EXPECT_EQ(FolderStrip::origin({100, 100}, {40, 20}, kScreen), Point(80, 90));
    const Point born = FolderStrip::birthOrigin({500, 500}, window, content, 3,
                                                Orientation::horizontal, m, kScreen);
    EXPECT_EQ(born, Point(500 - 11 - 69.5, 500 - 11 - 47));
    EXPECT_EQ(FolderStrip::nudge({5, 100, 50, 50}, kScreen), Point(5, 0));
    EXPECT_EQ(FolderStrip::nudge({1480, 950, 50, 50}, kScreen), Point(-28, -53));
    EXPECT_EQ(FolderStrip::nudge({0, 0, 2000, 10}, kScreen), Point(-498, 10));
}

// This test verifies the search for the nearest clear place: a clear frame stays (even off
// screen), the earlier direction wins ties, and latched axes are not searched.
TEST(FolderStripTest, NearestClearStepsToTheNearestFreePlace) {
    const Rect frame{500, 500, 100, 40};
    const std::vector<Rect> none;
    const Rect offScreen{-50, 500, 100, 40};
    EXPECT_EQ(FolderStrip::nearestClear(offScreen, none, kScreen), offScreen);

    // Clear 30 points to the right and 30 points up: right wins the tie.
    const std::vector<Rect> blocker{{470, 470, 100, 100}};
    // Right: needs minX >= 570 (70); left: maxX <= 470 (130); up: minY >= 570 (70).
    EXPECT_EQ(FolderStrip::nearestClear(frame, blocker, kScreen), frame.offsetBy(70, 0));
    const std::vector<Rect> upIsNearer{{450, 470, 200, 90}};
    EXPECT_EQ(FolderStrip::nearestClear(frame, upIsNearer, kScreen), frame.offsetBy(0, 60));

    // Latched to the left side: only up and down.
    const Rect onLeft{10, 500, 40, 100};
    const std::vector<Rect> belowMe{{0, 450, 100, 120}};
    EXPECT_EQ(FolderStrip::nearestClear(onLeft, belowMe, kScreen), onLeft.offsetBy(0, 70));
    // In a corner: only right and left.
    const Rect corner{10, 10, 100, 40};
    const std::vector<Rect> atCorner{{0, 0, 150, 100}};
    EXPECT_EQ(FolderStrip::nearestClear(corner, atCorner, kScreen), corner.offsetBy(140, 0));
    // Nowhere to go.
    const std::vector<Rect> everything{kScreen};
    EXPECT_EQ(FolderStrip::nearestClear(frame, everything, kScreen), std::nullopt);
}

// This test verifies that a strip whose length changes keeps its latched edge, else a
// neighbour's edge, else its centre, and stays clear of other strips.
TEST(FolderStripTest, ResizedKeepsTheLatchedEdge) {
    const std::vector<Rect> none;
    const Size longer{200, 50};
    EXPECT_EQ(FolderStrip::resized({11, 500, 100, 50}, longer, kScreen, none).minX(), 11);
    EXPECT_EQ(FolderStrip::resized({11, 500, 100, 50}, {60, 50}, kScreen, none).minX(), 11);
    EXPECT_EQ(FolderStrip::resized({12, 500, 100, 50}, {60, 50}, kScreen, none).minX(), 32);
    EXPECT_EQ(FolderStrip::resized({1512 - 111, 500, 100, 50}, longer, kScreen, none).maxX(),
              1512 - 11);
    // Clamped 10 inside the screen.
    EXPECT_EQ(FolderStrip::resized({20, 500, 100, 50}, {300, 50}, kScreen, none).minX(), 10);
    // A neighbour touching the left edge holds it.
    const std::vector<Rect> leftNeighbour{{300, 480, 100, 80}};
    EXPECT_EQ(FolderStrip::resized({400, 500, 100, 50}, longer, kScreen, leftNeighbour).minX(),
              400);
    const std::vector<Rect> rightNeighbour{{500, 480, 100, 80}};
    EXPECT_EQ(FolderStrip::resized({400, 500, 100, 50}, longer, kScreen, rightNeighbour).maxX(),
              500);
    // Bottom latched.
    EXPECT_EQ(FolderStrip::resized({600, 5, 100, 50}, {100, 120}, kScreen, none).minY(), 10);
    // Growing into a neighbour moves it clear.
    const std::vector<Rect> inTheWay{{720, 500, 100, 50}};
    const Rect grown = FolderStrip::resized({600, 500, 100, 50}, {150, 50}, kScreen, inTheWay);
    EXPECT_EQ(grown.size, Size(150, 50));
    EXPECT_LE(grown.maxX(), 720);
}

platform::Uuid folderStripTestId(int n) {
    platform::Uuid::Bytes bytes{};
    bytes[15] = static_cast<std::uint8_t>(n);
    return platform::Uuid(bytes);
}

// This test verifies the swap target: the first of equal scores, nothing under half, and a
// current target kept near the occupied area or its slid-to place.
TEST(FolderStripTest, SwapTargetScoresAndSticks) {
    const platform::Uuid a = folderStripTestId(1), b = folderStripTestId(2);
    const Rect landing{100, 100, 100, 40};
    const std::vector<FolderStrip::Resident> halves{{a, {150, 100, 100, 40}},
                                                    {b, {50, 100, 100, 40}}};
    EXPECT_EQ(FolderStrip::swapTarget(landing, std::nullopt, halves, std::nullopt, std::nullopt,
                                      22),
              a);
    const std::vector<FolderStrip::Resident> under{{a, {151, 100, 100, 40}}};
    EXPECT_EQ(FolderStrip::swapTarget(landing, std::nullopt, under, std::nullopt, std::nullopt,
                                      22),
              std::nullopt);
    EXPECT_EQ(FolderStrip::swapTarget(landing, std::nullopt, {}, std::nullopt, std::nullopt, 22),
              std::nullopt);
    // The score is taken over the smaller area: a small resident inside the landing scores 1.
    const std::vector<FolderStrip::Resident> small{{a, {120, 110, 20, 20}}};
    EXPECT_EQ(FolderStrip::swapTarget(landing, std::nullopt, small, std::nullopt, std::nullopt,
                                      22),
              a);

    // b is the current target 8 points beside the occupied area; a overlaps fully.
    const std::vector<FolderStrip::Resident> both{{a, {100, 100, 100, 40}},
                                                  {b, {208, 100, 100, 40}}};
    EXPECT_EQ(FolderStrip::swapTarget(landing, landing, both, b, std::nullopt, 22), b);
    const std::vector<FolderStrip::Resident> farB{{a, {100, 100, 100, 40}},
                                                  {b, {211, 100, 100, 40}}};
    EXPECT_EQ(FolderStrip::swapTarget(landing, landing, farB, b, std::nullopt, 22), a);
    // Its slid-to place grown by the reach still meets the drawn capsule.
    EXPECT_EQ(FolderStrip::swapTarget(landing, landing, farB, b, Rect(221, 100, 100, 40), 22), b);
    EXPECT_EQ(FolderStrip::swapTarget(landing, landing, farB, b, Rect(223, 100, 100, 40), 22), a);
}

// This test verifies the ghost's latch tests and where a resident slides.
TEST(FolderStripTest, LatchTestsAndSlideAside) {
    const Rect rect{300, 300, 100, 40};
    const std::vector<Rect> beside{{190, 310, 100, 40}};
    EXPECT_TRUE(FolderStrip::latchedToNeighbour(rect, beside));
    const std::vector<Rect> off{{189.4, 310, 100, 40}};
    EXPECT_FALSE(FolderStrip::latchedToNeighbour(rect, off));
    const std::vector<Rect> above{{320, 350, 100, 40}};
    EXPECT_TRUE(FolderStrip::latchedToNeighbour(rect, above));

    EXPECT_TRUE(FolderStrip::latchedToCentreOrCorner({10, 10, 100, 40}, kScreen));
    EXPECT_TRUE(FolderStrip::latchedToCentreOrCorner({706, 10, 100, 40}, kScreen));
    EXPECT_FALSE(FolderStrip::latchedToCentreOrCorner({707, 10, 100, 40}, kScreen));
    EXPECT_TRUE(FolderStrip::latchedToCentreOrCorner({10, 428.5, 40, 100}, kScreen));
    EXPECT_FALSE(FolderStrip::latchedToCentreOrCorner({12, 300, 40, 100}, kScreen));

    EXPECT_EQ(FolderStrip::slideSide({0, 100, 10, 10}, {0, 200, 10, 10}, true), -1);
    EXPECT_EQ(FolderStrip::slideSide({0, 200, 10, 10}, {0, 200, 10, 10}, true), 1);
    EXPECT_EQ(FolderStrip::slideSide({200, 0, 10, 10}, {100, 0, 10, 10}, false), 1);
    EXPECT_EQ(FolderStrip::slideSide({200, 0, 10, 10}, {200, 0, 10, 10}, false), -1);

    const Rect landing{600, 400, 300, 40};
    const Rect resident{700, 400, 200, 40};
    EXPECT_EQ(FolderStrip::slideAside(resident, landing, false, kScreen, 1),
              Rect(910, 400, 200, 40));
    // No room on the right: beyond the landing's other end.
    const Rect nearRight{1200, 400, 300, 40};
    EXPECT_EQ(FolderStrip::slideAside({1250, 400, 200, 40}, nearRight, false, kScreen, 1),
              Rect(990, 400, 200, 40));
    // Room on neither side: the given side, clamped 10 inside.
    const Rect huge{100, 400, 1300, 40};
    EXPECT_EQ(FolderStrip::slideAside(resident, huge, false, kScreen, 1),
              Rect(1302, 400, 200, 40));
    // A column slides along y; a candidate never pulls the resident toward the landing.
    const Rect column{20, 100, 40, 150};
    EXPECT_EQ(FolderStrip::slideAside({20, 300, 40, 150}, column, true, kScreen, 1),
              Rect(20, 300, 40, 150));
}

// This test verifies the small rules: content change phases, tear-off, ghost catch-up and a
// press's meaning.
TEST(FolderStripTest, SmallRules) {
    using Change = FolderStrip::Change;
    using Source = FolderStrip::StripSource;
    EXPECT_EQ(FolderStrip::changeOrder(true, true, true),
              (std::vector<Change>{Change::popOut, Change::length, Change::popIn}));
    EXPECT_EQ(FolderStrip::changeOrder(false, true, false), std::vector<Change>{Change::popIn});
    EXPECT_TRUE(FolderStrip::changeOrder(false, false, false).empty());

    EXPECT_EQ(FolderStrip::tearSource(true, true, true, 3, true), Source::directory);
    EXPECT_EQ(FolderStrip::tearSource(true, true, true, 3, false), Source::folder);
    EXPECT_EQ(FolderStrip::tearSource(false, true, false, 0, false), Source::appWindows);
    EXPECT_EQ(FolderStrip::tearSource(false, false, true, 1, false), Source::appWindows);
    EXPECT_EQ(FolderStrip::tearSource(false, false, true, 0, false), std::nullopt);
    EXPECT_EQ(FolderStrip::stripSource(false, true), Source::appWindows);
    EXPECT_EQ(FolderStrip::stripSource(false, false), std::nullopt);

    EXPECT_EQ(FolderStrip::tearThreshold(28), 42);
    EXPECT_EQ(FolderStrip::tearProgress(21, 42), 0.5);
    EXPECT_EQ(FolderStrip::tearProgress(80, 42), 1);
    EXPECT_EQ(FolderStrip::tearProgress(10, 0), 0);
    EXPECT_EQ(FolderStrip::pullOutPoint({0, 0}, {100, 50}, 0.5, {1, 2}), Point(51, 27));
    EXPECT_EQ(FolderStrip::ghostCatchUp({40, -20}, 60), Point(20, -10));
    EXPECT_EQ(FolderStrip::ghostCatchUp({40, -20}, 500), Point(0, 0));
    EXPECT_EQ(FolderStrip::pressMeans(5), FolderStrip::Press::fire);
    EXPECT_EQ(FolderStrip::pressMeans(5.01), FolderStrip::Press::drag);
    EXPECT_EQ(FolderStrip::snapReach(true, folderStripTestMetrics()), 0);
    EXPECT_EQ(FolderStrip::snapReach(false, folderStripTestMetrics()), 22);
    EXPECT_EQ(Hold::corner(true, false).onLeft(), true);
    EXPECT_EQ(Hold::free().onLeft(), std::nullopt);
}

}  // namespace
}  // namespace kestramond
