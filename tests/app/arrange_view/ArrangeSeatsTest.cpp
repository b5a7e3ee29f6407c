// Which seats are drawn on in arrange mode and where the empty boxes stand.

#include <set>

#include "Kestramond/view/EmptyBoxChrome.h"

#include "tests/app/arrange_view/ArrangeViewFixture.h"

namespace kestramond::testing {
namespace {

using platform::Point;
using Seats = std::vector<KestramondContent::EmptySeat>;

// Tests which main and shelf seats count as drawn on in arrange mode, and where empty boxes go, by
// changing the model and then querying the content. The helpers ask the content again at each
// call, so a test can alter the model between two expectations and compare the answers. Drawn
// seats come back as sets, where order is lost, while box seats keep the order the content
// returned them in, so those comparisons check order too. The fixture replaces the shared arrange
// motion before and after each test, so a settling row cannot carry over into the next one.
class ArrangeSeatsTest : public ArrangeViewFixture {
protected:
    std::set<int> mains(ArrangeSurface s = ArrangeSurface::root) {
        return content.drawnSeats(s).mains;
    }
    std::set<int> alts(ArrangeSurface s = ArrangeSurface::root) {
        return content.drawnSeats(s).alts;
    }
    std::vector<int> boxes(bool shelf, ArrangeSurface s = ArrangeSurface::root) {
        std::vector<int> out;
        for (const auto& e : content.arrangeEmptySeats(s, std::nullopt))
            if (e.onShelf == shelf) out.push_back(e.seat);
        return out;
    }
};

TEST_F(ArrangeSeatsTest, EveryArrangedPillFillsItsSeatAndBlanksNever) {
    setRow(3, blank());
    giveAlt(5, pill("alt"));
    giveAlt(6, pill("parked", 1));
    EXPECT_EQ(mains(), (std::set<int>{0, 1, 2, 4, 5, 6, 7}));
    // Row 5's alternative has no seat of its own and fills shelf seat 5. Row 6's was made with
    // seat 1, so it fills shelf 1 and leaves shelf 6 empty, which is why 6 is among the shelf
    // boxes below.
    EXPECT_EQ(alts(), (std::set<int>{5, 1}));
    EXPECT_EQ(boxes(false), std::vector<int>{3});
    EXPECT_EQ(boxes(true), (std::vector<int>{0, 2, 3, 4, 6, 7}));
    // Main boxes first, in seat order.
    const Seats all = content.arrangeEmptySeats(ArrangeSurface::root, std::nullopt);
    // Stops the test here on an empty list, since calling front() on an empty vector is undefined.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), (KestramondContent::EmptySeat{3, false}));
}

TEST_F(ArrangeSeatsTest, TheHandFreesSeats) {
    // Row 2's alternative follows its host on shelf 2, while row 4's is parked on shelf 6. With
    // nothing held, the shelf is therefore {2, 6}.
    giveAlt(2, pill("linked"));
    giveAlt(4, pill("parked", 6));
    struct Case {
        const char* name;
        std::optional<int> main;
        std::optional<int> alt;
        std::set<int> mains;
        std::set<int> alts;
    };
    const std::set<int> all{0, 1, 2, 3, 4, 5, 6, 7};
    const Case cases[] = {
        {"nothing held", std::nullopt, std::nullopt, all, {2, 6}},
        {"a main held frees its seat and its linked alternative", 2, std::nullopt,
         {0, 1, 3, 4, 5, 6, 7}, {6}},
        {"a main held keeps a parked alternative", 4, std::nullopt, {0, 1, 2, 3, 5, 6, 7}, {2, 6}},
        {"a linked alternative held frees its host's seat too", std::nullopt, 2,
         {0, 1, 3, 4, 5, 6, 7}, {6}},
        {"a parked alternative held leaves its host", std::nullopt, 4, all, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both fields are assigned on every pass, so a nullopt clears what the previous case held.
        model.editDragIndex = c.main;
        model.editDragAltIndex = c.alt;
        EXPECT_EQ(mains(), c.mains);
        EXPECT_EQ(alts(), c.alts);
    }
}

TEST_F(ArrangeSeatsTest, TargetsAndPreviewsFillSeats) {
    model.editDragIndex = 1;
    model.arrangeInnerTarget = 1;
    model.arrangeOuterTarget = 3;
    // Pill 1 is in the hand, yet main seat 1 counts as filled because it is the inner target.
    EXPECT_TRUE(mains().contains(1));
    // No row has an alternative here, so shelf seat 3 comes from the outer target alone.
    EXPECT_EQ(alts(), std::set<int>{3});
    model.arrangeInnerTarget = std::nullopt;
    model.arrangeOuterTarget = std::nullopt;
    model.arrangeSliceTarget = 5;
    EXPECT_TRUE(alts().contains(5));
    model.arrangeSliceTarget = std::nullopt;
    // A preview moves a pill onto another main seat or onto the shelf.
    const platform::Uuid p0 = model.slices()[0].id;
    const platform::Uuid p2 = model.slices()[2].id;
    model.arrangePreview = std::unordered_map<platform::Uuid, SatSeat>{{p0, {1, false}},
                                                                        {p2, {4, true}}};
    // Pill 0 previews onto main seat 1 and pill 2 onto shelf 4, so main seats 0 and 2 fall empty.
    // Row 1 is still held, so seat 1 is filled by pill 0's preview.
    EXPECT_EQ(mains(), (std::set<int>{1, 3, 4, 5, 6, 7}));
    EXPECT_EQ(alts(), std::set<int>{4});
    // A folder open: the root is not the active surface, its targets draw nothing.
    model.arrangePreview = std::nullopt;
    model.editDragIndex = std::nullopt;
    openFolder(0, 3);
    model.arrangeOuterTarget = 2;
    EXPECT_TRUE(alts().empty());
    EXPECT_EQ(alts(ArrangeSurface::satellite), std::set<int>{2});
}

TEST_F(ArrangeSeatsTest, ASettlingRowLeavesItsSeatFreeOnlyWhileNothingIsHeld) {
    ArrangeMotion::shared().beginSettle(ArrangeSurface::root, model.slices()[3].id, {20, 0});
    // Makes sure the settle was registered, so that the missing seat below can be put down to it.
    ASSERT_TRUE(ArrangeMotion::shared().isSettling(ArrangeSurface::root, model.slices()[3].id));
    EXPECT_FALSE(mains().contains(3));
    model.editDragIndex = 0;
    // Row 3 has not been told to stop settling; holding another row is enough for its seat to
    // count as filled again.
    EXPECT_TRUE(mains().contains(3));
}

TEST_F(ArrangeSeatsTest, TheRootHasNoShelfBoxesWithAFolderOpenOrPortalsOnly) {
    setRow(6, blank());
    const auto shelves = [&] { return boxes(true); };
    // No row has an alternative, so all eight shelf seats are empty. The blank row 6 adds a main
    // box but does not change this count.
    EXPECT_EQ(shelves().size(), 8u);
    model.arrangePortalsOnly = true;
    EXPECT_TRUE(shelves().empty());
    EXPECT_EQ(boxes(false), std::vector<int>{6});
    model.arrangePortalsOnly = false;
    openFolder(1, 3);
    EXPECT_TRUE(shelves().empty());
    EXPECT_EQ(boxes(false), std::vector<int>{6});
    // The folder has seven seats, main and shelf.
    const Seats fan = content.arrangeEmptySeats(ArrangeSurface::satellite, std::nullopt);
    EXPECT_EQ(boxes(false, ArrangeSurface::satellite), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(boxes(true, ArrangeSurface::satellite).size(), 7u);
    // Four main boxes, for seats 3 to 6 past the three petals, plus seven shelf boxes make 11.
    EXPECT_EQ(fan.size(), 11u);
}

TEST_F(ArrangeSeatsTest, RowsPastAShortSeatTableSitOnTheirOwnIndex) {
    model.slices = pills("p", 5);
    model.seatTableOverride = std::vector<int>{0, 2, 4};
    // Rows 0 to 2 take seats 0, 2 and 4 from the table, and rows 3 and 4 fall back to 3 and 4.
    // Rows 2 and 4 thus share seat 4, so five pills give only four distinct seats.
    EXPECT_EQ(mains(), (std::set<int>{0, 2, 4, 3}));
}

TEST_F(ArrangeSeatsTest, SeatKeysAreStableAndTellShelfFromMain) {
    struct Case {
        int seat;
        bool shelf;
        const char* text;
    };
    // A shelf key differs from the main key of the same seat by hexadecimal 100 in the last group:
    // seat 3 ends in 003 on the main ring and 103 on the shelf.
    const Case cases[] = {{3, false, "00000000-0000-0000-0000-000000000003"},
                          {3, true, "00000000-0000-0000-0000-000000000103"},
                          {0, false, "00000000-0000-0000-0000-000000000000"},
                          {7, true, "00000000-0000-0000-0000-000000000107"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KestramondContent::seatKey(c.seat, c.shelf), *platform::Uuid::parse(c.text));
        // Two calls must agree, so a key has to depend on its arguments and not be made afresh
        // like a random identifier.
        EXPECT_EQ(KestramondContent::seatKey(c.seat, c.shelf),
                  KestramondContent::seatKey(c.seat, c.shelf));
    }
}

TEST_F(ArrangeSeatsTest, AShelfBoxRidesOutWithTheReveal) {
    struct Case {
        ArrangeSurface surface;
        bool folder;
        double t;
        double rootOut;
        // Expected share of the way from the main seat to the shelf seat: 0 is on the main seat, 1
        // on the shelf.
        double f;
    };
    // On the root with no folder, t 1 and rootOut 0.25 give 0.25. With a folder open the root
    // reaches 0.5 from rootOut even though t is 0, while the folder's own boxes follow t and
    // ignore rootOut.
    const Case cases[] = {
        {ArrangeSurface::root, false, 0, 1, 0},   {ArrangeSurface::root, false, 1, 1, 1},
        {ArrangeSurface::root, false, 1, 0.25, 0.25}, {ArrangeSurface::root, true, 0, 0.5, 0.5},
        {ArrangeSurface::satellite, true, 0, 1, 0},   {ArrangeSurface::satellite, true, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.t << " " << c.rootOut << " " << c.folder);
        if (c.folder)
            openFolder(1, 4);
        else
            model.satelliteParent = std::nullopt;
        model.altReveal.t = c.t;
        model.altReveal.rootOut = c.rootOut;
        // Both end points are read after the folder and reveal are set, so they belong to the same
        // state as the slid point they are compared with.
        const Point m = content.arrangeSeatPoint(c.surface, 2, false);
        const Point s = content.arrangeShelfPoint(c.surface, 2);
        expectNear(content.emptyBoxSlid(c.surface, 2),
                   {m.x + (s.x - m.x) * c.f, m.y + (s.y - m.y) * c.f}, 1e-9);
    }
}

TEST_F(ArrangeSeatsTest, HeldPetalsAndDetachedRows) {
    openFolder(0, 3);
    model.editDragSatAltIndex = 1;
    EXPECT_TRUE(content.satPetalHeld(1));
    // A petal held through the index counts as held but not as held as an alternative; one held
    // through its identifier, below, counts as both.
    EXPECT_FALSE(content.satPetalHeldAsAlt(1));
    model.editDragSatAltIndex = std::nullopt;
    model.editDragSatAltID = model.satelliteSlices()[2].id;
    EXPECT_TRUE(content.satPetalHeldAsAlt(2));
    EXPECT_TRUE(content.satPetalHeld(2));
    // The folder has three petals, so index 9 is past the end and must give false.
    EXPECT_FALSE(content.satPetalHeldAsAlt(9));
    // setRow replaces the entire row, so the test copies row 4 and changes one flag, keeping its
    // identifier and other fields.
    SliceConfig stand = model.slices()[4];
    stand.isAltSubstituted = true;
    setRow(4, stand);
    EXPECT_TRUE(content.altDetached(4));
    EXPECT_FALSE(content.altDetached(3));
    // Row 12 does not exist in the ring of eight, and the answer must be false.
    EXPECT_FALSE(content.altDetached(12));
}

TEST_F(ArrangeSeatsTest, PortalBoxesShowOnlyForAPillHeldOnAnOddSlot) {
    model.slices = std::vector<SliceConfig>{pill("a", 0), pill("b", 3), pill("c", 4)};
    model.arrangePortalsOnly = true;
    const auto count = [&] {
        // The boxes are hosted anew at each call, so the count reflects the model as it is then.
        // The fixture keeps just one host, so the previous view is dropped.
        auto probe = host(content.ringEmptyBoxes(ArrangeSurface::root), content.canvasSide());
        return probe.findAll(platform::testing::type<EmptyBoxChrome<platform::ui::RoundedRectangle>>()).size();
    };
    EXPECT_EQ(count(), 0u);
    // The index names a row, not a slot: row 2 sits on slot 4 and row 1 on slot 3.
    model.editDragIndex = 2;  // slot 4: even
    EXPECT_EQ(count(), 0u);
    model.editDragIndex = 1;  // slot 3: odd; 3 is taken, 1, 5 and 7 are free
    EXPECT_EQ(count(), 3u);
}

}  // namespace
}  // namespace kestramond::testing
