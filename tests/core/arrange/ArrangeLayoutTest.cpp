// The root ring's arrange layout: the main point and its precedence, the shelf anchor, the
// alternative's entrance, coming out, couples on either face, and the whole ring.

#include "KestramondCore/arrange/ArrangeLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "tests/core/layout/LayoutTestSupport.h"
#include "tests/core/model/TestPill.h"

namespace kestramond::testing {
namespace {

using Row = ArrangeRootState::Row;
using Alt = ArrangeRootState::Alt;
using Couple = ArrangeMotion::Couple;
using Mode = ArrangeMotion::CoupleMode;
using platform::Point;
using platform::Size;

const platform::Uuid kLayoutMain = uid("main");
const platform::Uuid kLayoutAlt = uid("alt");

// Orbit 100, pill 40: the shelf lies at 170.
ArrangeRootContext layoutContext() {
    ArrangeRootContext c;
    c.pillSize = 40;
    c.orbit = 100;
    c.altOut = 1;
    return c;
}

Point seatDir(int k, double r) {
    const double a = (45.0 * k - 90) * std::numbers::pi / 180;
    return {r * std::cos(a), r * std::sin(a)};
}

Row mainAt(Point travel) {
    Row row;
    row.id = kLayoutMain;
    row.travel = travel;
    return row;
}

Row withAlt(Row row, std::optional<int> slot = std::nullopt) {
    Alt alt;
    alt.id = kLayoutAlt;
    alt.slot = slot;
    row.alt = alt;
    return row;
}

TEST(ArrangeLayout, MainPointOffsetsAndTheLiveRingsPrecedence) {
    Row everything = mainAt({100, 0});
    everything.settle = {3, 0};
    everything.makeWay = {0, 4};
    struct Case {
        std::string name;
        Row row;
        Point main;
    };
    Row lean = everything;
    lean.lean = 0.5;
    lean.tear = RootTear{kLayoutMain, {300, 300}, 0.5, {}};
    Row bigLean = everything;
    bigLean.lean = 2;
    Row noLean = everything;
    noLean.lean = 0;
    noLean.carry = Point(0, 0);
    noLean.glide = RootGlide{{0, 0}, 0.5};
    Row confirm = mainAt({0, 0});
    confirm.confirmOut = 140;
    confirm.carry = Point(5, 5);
    confirm.glide = RootGlide{{50, 50}, 1};
    Row carry = everything;
    carry.carry = Point(10, 0);
    carry.glide = RootGlide{{0, 0}, 1};
    Row final = everything;
    final.final = true;
    final.lean = 1;
    final.carry = Point(9, 9);
    const Case cases[] = {
        {"offsets add", everything, {103, 4}},
        {"lean first", lean, {51.5, 2}},
        {"a lean of 2 reaches the hub", bigLean, {0, 0}},
        {"a zero lean and zero carry let the glide apply", noLean, {51.5, 2}},
        {"confirm at the hub stays, carry and glide ignored", confirm, {0, 0}},
        {"carry beats glide", carry, {113, 4}},
        {"final is travel, nothing else", final, {100, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(near(ArrangeLayout::rootMain(layoutContext(), 0, c.row), c.main)) << c.name;
        EXPECT_TRUE(near(ArrangeLayout::placeRootRow(layoutContext(), 0, c.row).main, c.main))
            << c.name;
    }
}

TEST(ArrangeLayout, TheAnchorIsThePushedOutMainOrTheHeldAlternativesShelfSeat) {
    ArrangeRootContext c = layoutContext();
    c.table = std::vector<int>{5, 2};
    // Seat 0 above the hub: the shelf point is (0, −170); seat 2 gives (170, 0).
    const ArrangeRootRowPlaced top = ArrangeLayout::placeRootRow(c, 0, mainAt(seatDir(0, 100)));
    EXPECT_TRUE(near(top.anchor, {0, -170}, 1e-9));
    EXPECT_FALSE(top.alt || top.altEntrance || top.altCouple || top.coupleTarget);
    EXPECT_TRUE(near(ArrangeLayout::placeRootRow(c, 0, mainAt(seatDir(2, 100))).anchor, {170, 0}));
    // A main at the hub anchors at the hub.
    EXPECT_TRUE(near(ArrangeLayout::placeRootRow(c, 0, mainAt({0, 0})).anchor, {0, 0}));
    // The held main's anchor follows the hand; its main point does not.
    c.heldMain = 0;
    c.hand = {0, -30};
    const ArrangeRootRowPlaced held = ArrangeLayout::placeRootRow(c, 0, mainAt({0, -100}));
    EXPECT_TRUE(near(held.main, {0, -100}));
    EXPECT_TRUE(near(held.anchor, {0, -200}));

    // The held alternative anchors on its pinned seat, else its slot, else the table's seat.
    c = layoutContext();
    c.table = std::vector<int>{5, 2};
    c.heldAlt = 1;
    EXPECT_TRUE(
        near(ArrangeLayout::placeRootRow(c, 1, withAlt(mainAt({}))).anchor, seatDir(2, 170)));
    EXPECT_TRUE(
        near(ArrangeLayout::placeRootRow(c, 1, withAlt(mainAt({}), 6)).anchor, seatDir(6, 170)));
    c.originPins = {{kLayoutAlt, 4}};
    EXPECT_TRUE(
        near(ArrangeLayout::placeRootRow(c, 1, withAlt(mainAt({}), 6)).anchor, seatDir(4, 170)));
    // Seats past the table use the index itself, unreduced.
    c.originPins.clear();
    c.heldAlt = 9;
    EXPECT_TRUE(
        near(ArrangeLayout::placeRootRow(c, 9, withAlt(mainAt({}))).anchor, seatDir(9, 170)));
}

TEST(ArrangeLayout, TheAlternativeEntersComesOutAndFollowsTheHand) {
    ArrangeRootContext c = layoutContext();
    const Point main = seatDir(2, 100);
    // Riding: at the anchor; parked without a travelling point: at its own seat's shelf point.
    EXPECT_TRUE(near(*ArrangeLayout::placeRootRow(c, 2, withAlt(mainAt(main))).alt, {170, 0}));
    Row parked = withAlt(mainAt(main), 6);
    EXPECT_TRUE(near(*ArrangeLayout::placeRootRow(c, 2, parked).altEntrance, seatDir(6, 170)));
    parked.alt->parkedTravel = Point(-10, -10);
    parked.alt->settle = {1, 0};
    parked.alt->makeWay = {0, 2};
    EXPECT_TRUE(near(*ArrangeLayout::placeRootRow(c, 2, parked).alt, {-9, -8}));

    // Dragged onto this seat's shelf from seat 4: it enters from seat 4's main-ring point.
    c.outerTarget = 2;
    c.outerFrom = 4;
    EXPECT_TRUE(near(*ArrangeLayout::placeRootRow(c, 2, withAlt(mainAt(main))).altEntrance,
                     seatDir(4, 100)));

    // Coming out: a riding one from where its main is drawn (or emerged), a parked one from its
    // own seat on the main ring; exactly 1 leaves it unmixed.
    c = layoutContext();
    c.altOut = 0.5;
    Row riding = withAlt(mainAt(main));
    EXPECT_TRUE(near(*ArrangeLayout::placeRootRow(c, 2, riding).alt, {135, 0}));
    riding.emerged = Point(0, 0);
    EXPECT_TRUE(near(*ArrangeLayout::placeRootRow(c, 2, riding).alt, {35, 0}));
    EXPECT_TRUE(near(*ArrangeLayout::placeRootRow(c, 2, withAlt(mainAt(main), 0)).alt, {0, -135}));
    c.altOut = 0.999;
    EXPECT_GT(std::abs(ArrangeLayout::placeRootRow(c, 2, riding).alt->x - 170), 0.01);

    // The held alternative's drawn point carries the hand; the held main's does not.
    c = layoutContext();
    c.hand = {7, 0};
    c.heldAlt = 2;
    EXPECT_TRUE(near(*ArrangeLayout::placeRootRow(c, 2, withAlt(mainAt(main))).alt, {177, 0}));
    c.heldAlt.reset();
    c.heldMain = 2;
    EXPECT_TRUE(near(*ArrangeLayout::placeRootRow(c, 2, withAlt(mainAt(main))).alt, {177, 0}));
}

TEST(ArrangeLayout, ACoupledMainTrailsOrPreviewsItsHeldAlternative) {
    ArrangeRootContext c = layoutContext();
    c.heldAlt = 0;
    c.hand = {0, 50};
    const Row row = withAlt(mainAt(seatDir(0, 100)));
    Couple couple{kLayoutMain, false, Mode::formation, {2, 0}, std::nullopt, false, false};
    c.couple = couple;
    // The alternative is at (0, −170) + hand = (0, −120): the main pill trails 70 points nearer.
    ArrangeRootRowPlaced placed = ArrangeLayout::placeRootRow(c, 0, row);
    EXPECT_TRUE(near(*placed.coupleTarget, {0, -50}));
    EXPECT_TRUE(near(placed.main, {2, -50}));
    // Closer to the hub than pill + 30: 1 point from the hub, then the residual.
    c.hand = {0, 160};
    placed = ArrangeLayout::placeRootRow(c, 0, row);
    EXPECT_TRUE(near(*placed.coupleTarget, {0, -1}));
    EXPECT_TRUE(near(placed.main, {2, -1}));

    couple.mode = Mode::preview;
    c.couple = couple;
    placed = ArrangeLayout::placeRootRow(c, 0, row);
    EXPECT_TRUE(near(*placed.coupleTarget, {0, -170}));
    EXPECT_TRUE(near(placed.main, {2, -170}));

    // Holding the main pill as well, it is no held-alternative row: no couple acts on the main.
    c.heldMain = 0;
    placed = ArrangeLayout::placeRootRow(c, 0, row);
    EXPECT_TRUE(near(placed.main, seatDir(0, 100)));
    EXPECT_EQ(placed.coupleTarget, std::nullopt);
}

TEST(ArrangeLayout, ALandingCoupleHoldsItsLastDrawnPointUntilRebased) {
    ArrangeRootContext c = layoutContext();
    const Row row = mainAt({100, 0});
    Couple couple{kLayoutMain, true, Mode::landing, {5, 5}, Point(40, 40), true, true};
    c.couple = couple;
    ArrangeRootRowPlaced placed = ArrangeLayout::placeRootRow(c, 3, row);
    EXPECT_TRUE(near(*placed.coupleTarget, {100, 0}));
    EXPECT_TRUE(near(placed.main, {40, 40}));
    couple.lastDrawn.reset();
    c.couple = couple;
    EXPECT_TRUE(near(ArrangeLayout::placeRootRow(c, 3, row).main, {100, 0}));
    couple.rebasePending = false;
    c.couple = couple;
    EXPECT_TRUE(near(ArrangeLayout::placeRootRow(c, 3, row).main, {105, 5}));
    // A couple of another pill leaves the row alone.
    couple.id = uid("someone else");
    c.couple = couple;
    EXPECT_EQ(ArrangeLayout::placeRootRow(c, 3, row).coupleTarget, std::nullopt);
}

TEST(ArrangeLayout, ACoupledAlternativeRidesOutsideTheHeldMainOrPreviewsOnItsSeat) {
    ArrangeRootContext c = layoutContext();
    c.table = std::vector<int>{0, 0, 6};
    c.heldMain = 2;
    c.hand = {0, -20};
    const Row row = withAlt(mainAt(seatDir(6, 100)));
    Couple couple{kLayoutAlt, true, Mode::formation, {1, 1}, std::nullopt, false, false};
    c.couple = couple;
    ArrangeRootRowPlaced placed = ArrangeLayout::placeRootRow(c, 2, row);
    const Point held = seatDir(6, 100) + Point(0, -20);
    const Point outside = held + held * (70 / held.length());
    EXPECT_TRUE(near(*placed.coupleTarget, outside));
    EXPECT_TRUE(near(*placed.altCouple, outside + Point(1, 1)));
    EXPECT_TRUE(near(*placed.alt, outside + Point(1, 1)));

    couple.mode = Mode::preview;
    c.couple = couple;
    placed = ArrangeLayout::placeRootRow(c, 2, row);
    EXPECT_TRUE(near(*placed.coupleTarget, seatDir(6, 100)));
    EXPECT_TRUE(near(*placed.alt, seatDir(6, 100) + Point(1, 1)));

    // Landing: the target is the plain drawn point; pending, it stays where it was let go.
    couple = {kLayoutAlt, false, Mode::landing, {1, 1}, Point(9, 9), true, false};
    c.couple = couple;
    c.heldMain.reset();
    placed = ArrangeLayout::placeRootRow(c, 2, row);
    EXPECT_TRUE(near(*placed.coupleTarget, seatDir(6, 170)));
    EXPECT_TRUE(near(*placed.alt, {9, 9}));
    // Not the held main's row: formation and preview do nothing to the alternative.
    couple.mode = Mode::formation;
    c.couple = couple;
    placed = ArrangeLayout::placeRootRow(c, 2, row);
    EXPECT_EQ(placed.altCouple, std::nullopt);
    EXPECT_EQ(placed.coupleTarget, std::nullopt);
}

TEST(ArrangeLayout, TheWholeRingByIdTheLastWriterWinning) {
    EXPECT_EQ(ArrangeLayout::placeRoot({}), ArrangeRootPicture{});
    const Row first = withAlt(mainAt(seatDir(0, 100)));
    Row second = mainAt(seatDir(4, 100));
    second.id = uid("second");
    Row again = mainAt(seatDir(2, 100));  // the same id as the first row
    ArrangeRootState state({first, second, again}, 40, 100, std::nullopt, std::nullopt,
                           std::nullopt, Size(), std::nullopt, 1, std::nullopt, std::nullopt, {});
    EXPECT_EQ(state.context, layoutContext());
    const ArrangeRootPicture picture = ArrangeLayout::placeRoot(state);
    EXPECT_EQ(picture.mains.size(), 2u);
    EXPECT_TRUE(near(picture.mains.at(kLayoutMain), seatDir(2, 100)));
    EXPECT_TRUE(near(picture.altAnchors.at(kLayoutMain), seatDir(2, 170)));
    EXPECT_TRUE(near(picture.alts.at(kLayoutAlt), seatDir(0, 170)));
    EXPECT_EQ(picture.coupleTarget, std::nullopt);

    state.context.couple = Couple{kLayoutMain, true, Mode::landing, {}, std::nullopt, false, false};
    EXPECT_TRUE(near(*ArrangeLayout::placeRoot(state).coupleTarget, seatDir(2, 100)));
}

}  // namespace
}  // namespace kestramond::testing
