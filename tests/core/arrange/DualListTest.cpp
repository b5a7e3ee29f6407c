// The seat-list engine's data model: the seat table, the shown alternative, the tidying passes,
// hosting a homeless alternative, collision probing and the validity check's texts.

#include "KestramondCore/arrange/DualList.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "tests/core/arrange/SeatListPills.h"

namespace kestramond::testing {
namespace {

// Each case runs on both forms of slotTable. An entry without a slot wishes for its own index, and
// a given slot is first clamped to the seats that exist. Entries are served in list order, and one
// whose wish is taken walks upward, wrapping at the end: three wishes for 7 on eight seats give 7,
// 0, 1. With more entries than seats there is no valid seating, so the table falls back to the
// plain indices.
TEST(DualList, SeatTableWishesClampsAndProbesUpward) {
    struct Case {
        const char* name;
        Slots slots;
        int n;
        // Expected seat for each entry in list order. In the identity cases a value can lie past
        // the last seat, such as 8 for the ninth entry on eight seats, so callers cannot take a
        // table value as a valid seat when the list is overfull.
        std::vector<int> seats;
    };
    const Case cases[] = {
        {"empty on eight", {}, 8, {}},
        {"empty on none", {}, 0, {}},
        {"empty on a negative count", {}, -3, {}},
        {"no slots: by index", {std::nullopt, std::nullopt, std::nullopt}, 8, {0, 1, 2}},
        {"the first wins a contested seat", {2, 2}, 8, {2, 3}},
        {"probing wraps past the last seat", {7, 7, 7}, 8, {7, 0, 1}},
        {"clamped below and above", {-4, 99}, 8, {0, 7}},
        {"extremes clamp without overflow", {INT_MIN, INT_MAX}, 8, {0, 7}},
        {"an index wish meets a taken seat", {1, std::nullopt}, 8, {1, 2}},
        {"a full folder", {6, 6, 6, 6, 6, 6, 6}, 7, {6, 0, 1, 2, 3, 4, 5}},
        {"nine on eight: identity", Slots(9, 3), 8, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"entries on no seats: identity", {5}, 0, {0}},
        {"the last of 64 seats wraps to the first", {63, 63, 70}, 64, {63, 0, 1}},
        {"a ring of 100 seats probes the same way", {99, 99, 40, 40}, 100, {99, 0, 40, 41}},
        {"one entry after longer tables", {std::nullopt}, 8, {0}},
    };
    // The filling form reuses one table across every case, longer ones before shorter.
    std::vector<int> kept;
    // The order of the cases matters for the filling form: the nine-entry table comes before the
    // one-entry ones, so entries left behind in the reused vector would show up as a wrong length.
    for (const Case& c : cases) {
        EXPECT_EQ(DualList::slotTable(seated(c.slots), c.n), c.seats) << c.name;
        DualList::slotTable(seated(c.slots), c.n, kept);
        EXPECT_EQ(kept, c.seats) << c.name << " (filled)";
    }
}

// The loop runs one past eight so that each rule is shown to be an exact match and not a lower
// bound: at 9 all four answers are false. Seven and eight share placeholder hosts but part ways
// elsewhere, since seven compacts its seats while eight treats blanks as rows and wraps.
TEST(DualList, RingSizeRules) {
    for (int n = 0; n <= 9; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(DualList::allowsPlaceholderHosts(n), n == 7 || n == 8);
        EXPECT_EQ(DualList::compactSeats(n), n == 7);
        EXPECT_EQ(DualList::blanksAreRows(n), n == 8);
        EXPECT_EQ(DualList::ringWraps(n), n == 8);
    }
}

// The result is an index into the list, not a seat: the entry at seat 3 is found at index 0, and
// the one without a slot sits at its index, 1.
TEST(DualList, MainIndexSkipsFacelessEntries) {
    std::vector<TestPill> list = seated({3, std::nullopt});
    TestPill empty = blank();
    // The blank gets a real seat, so the lookup at 5 fails because the entry is faceless and not
    // because the seat is empty. Seat 6 below covers the truly empty seat, and both give the same
    // answer.
    empty.slot = 5;
    list.push_back(empty);
    EXPECT_EQ(DualList::mainIndex(list, 8, 3), 0);
    EXPECT_EQ(DualList::mainIndex(list, 8, 1), 1);
    EXPECT_EQ(DualList::mainIndex(list, 8, 5), std::nullopt);
    EXPECT_EQ(DualList::mainIndex(list, 8, 6), std::nullopt);
}

// The lookup goes by where an alternative is displayed, which can differ from where its host sits.
// It returns the host's list index, so seat 5 answers 2 although no main sits at 5.
TEST(DualList, ShownAlternativeRidesWithItsHostElseTheFirstParkedThere) {
    std::vector<TestPill> list = seated({0, 1, 2, 3});
    list[0] = list[0].withAlt(parkedAt("a0", 2));  // parked away from its host
    list[1] = list[1].withAlt(riding("a1"));
    list[2] = list[2].withAlt(parkedAt("a2", 5));
    list[3] = list[3].withAlt(parkedAt("a3", 2));
    EXPECT_EQ(DualList::shownAltHost(list, 8, 1), 1);
    // Seat 2's own entry parks elsewhere: the first entry parked at 2 shows there.
    EXPECT_EQ(DualList::shownAltHost(list, 8, 2), 0);
    EXPECT_EQ(DualList::shownAltHost(list, 8, 5), 2);
    // Sitting at a seat is not enough: entry 0 sits here, but its alternative is parked at 2 and
    // no other one is parked at 0.
    EXPECT_EQ(DualList::shownAltHost(list, 8, 0), std::nullopt);
    EXPECT_EQ(DualList::shownAltHost(list, 8, 7), std::nullopt);
}

// The two predicates exclude each other. A faceless entry is a blank until it carries an
// alternative, and then it becomes a placeholder host. An entry with a face is neither, with or
// without an alternative.
TEST(DualList, BlanksAndPlaceholderHosts) {
    EXPECT_TRUE(DualList::isBlank(blank()));
    EXPECT_FALSE(DualList::isPlaceholderHost(blank()));
    EXPECT_TRUE(DualList::isPlaceholderHost(blank().withAlt(riding("a"))));
    EXPECT_FALSE(DualList::isBlank(blank().withAlt(riding("a"))));
    EXPECT_FALSE(DualList::isBlank(pill("real")));
    EXPECT_FALSE(DualList::isPlaceholderHost(pill("real").withAlt(riding("a"))));
}

TEST(DualList, NormalizeWritesSeatsAndSortsOnRequest) {
    std::vector<TestPill> list = seated({2, std::nullopt, std::nullopt});
    // Without sorting, the resolved seats are written back and the order stays. The second entry
    // wishes for its index 1 and gets it; the third wishes for 2, finds it taken by the first and
    // moves on to 3.
    DualList::normalize(list, 8, false);
    EXPECT_EQ(slotsOf(list), (Slots{2, 1, 3}));
    // Seats no longer depend on the order: a reversed list keeps them.
    std::vector<TestPill> reversed(list.rbegin(), list.rend());
    // The reversed list reads m2, m1, m0, so the table reads 3, 1, 2. Had the slots stayed unset,
    // m2 would now wish for index 0 and the seats would shift.
    EXPECT_EQ(DualList::slotTable(reversed, 8), (std::vector<int>{3, 1, 2}));

    std::vector<TestPill> sorted = seated({5, 1, 3});
    DualList::normalize(sorted, 8, true);
    EXPECT_EQ(labelsOf(sorted), (std::vector<std::string>{"m1", "m2", "m0"}));
    EXPECT_EQ(slotsOf(sorted), (Slots{1, 3, 5}));

    // Overfull: seated by index, the order stays.
    std::vector<TestPill> over = seated(Slots(9, 4));
    DualList::normalize(over, 8, true);
    EXPECT_EQ(slotsOf(over), (Slots{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// A parked alternative whose slot equals its host's seat says the same as a riding one, so the
// pass clears that slot to give the link a single form. The four entries cover the one case that
// is rewritten and three that must keep their slot.
TEST(DualList, CanonicalLinksRideOnlyForARealMainsOwnAlternative) {
    std::vector<TestPill> list = seated({0, 1, 2, 3});
    list[0] = list[0].withAlt(parkedAt("own", 0));
    // This one also sits on its host's seat and differs from the first in its third argument
    // alone, which is enough to keep it parked.
    list[1] = list[1].withAlt(parkedAt("loose", 1, true));
    list[2] = list[2].withAlt(parkedAt("elsewhere", 6));
    TestPill host = blank();
    // The blank is seated at 3, the seat its alternative is parked on, so what keeps the slot from
    // being cleared is the missing face and not a different seat.
    host.slot = 3;
    list[3] = host.withAlt(parkedAt("onBlank", 3));
    DualList::canonicalizeLinks(list, 8);
    EXPECT_EQ(list[0].altItem()->slot, std::nullopt);
    EXPECT_EQ(list[1].altItem()->slot, 1);
    EXPECT_EQ(list[2].altItem()->slot, 6);
    EXPECT_EQ(list[3].altItem()->slot, 3);
}

// The reference is resolved to its seat table first: 4, then index 1, then 4 again, which is taken
// and becomes 5. Those seats go to the list by position and replace the zeros there. The fourth
// entry has no reference row and keeps its own 6.
TEST(DualList, KeepingSeatsCarriesTheReferenceSeatsByIndex) {
    const std::vector<TestPill> reference = seated({4, std::nullopt, 4});
    const std::vector<TestPill> list = seated({0, 0, 0, 6});
    const std::vector<TestPill> kept = DualList::keepingSeats(list, reference, 8);
    EXPECT_EQ(slotsOf(kept), (Slots{4, 1, 5, 6}));
    // A shorter list takes only the seats it has rows for.
    const std::vector<TestPill> shorter = DualList::keepingSeats(seated({0}), reference, 8);
    EXPECT_EQ(slotsOf(shorter), (Slots{4}));
}

// The survivors' slots are unset, so erasing the middle entry alone would let m2 fall to its new
// index 1. The seats are therefore resolved on the full list and written down, which leaves m2 at
// 2 and a gap at 1.
TEST(DualList, RemoveKeepsTheSurvivorsOnTheSeatsTheyShowed) {
    std::vector<TestPill> list = seated({std::nullopt, std::nullopt, std::nullopt});
    list[1] = list[1].withAlt(riding("goes too"));
    ASSERT_TRUE(DualList::remove(list, uid("m1"), 8));
    EXPECT_EQ(labelsOf(list), (std::vector<std::string>{"m0", "m2"}));
    EXPECT_EQ(slotsOf(list), (Slots{0, 2}));

    std::vector<TestPill> untouched = seated({std::nullopt, std::nullopt});
    EXPECT_FALSE(DualList::remove(untouched, uid("nobody"), 8));
    // A failed removal must not write seats either: the slots are still unset and not 0 and 1.
    EXPECT_EQ(slotsOf(untouched), (Slots{std::nullopt, std::nullopt}));
}

TEST(DualList, VerifyReportsTheFirstProblemWithItsText) {
    // The list is taken by value, so each case edits its own copy and the shared four-entry list
    // stays as it was.
    const auto with = [](std::vector<TestPill> list, std::size_t i, TestPill alt) {
        list[i] = list[i].withAlt(alt);
        return list;
    };
    const std::vector<TestPill> four = seated({0, 1, 2, 3});
    struct Case {
        const char* name;
        std::vector<TestPill> list;
        // No text means the list passed. Otherwise the whole message is compared, so changing the
        // wording of a report breaks this test.
        std::optional<std::string> text;
    };
    // Two faults are planted at once, a nested alternative on entry 0 and slot 99 on entry 1. Only
    // the first is reported, which fixes the order in which problems are found.
    std::vector<TestPill> nested = with(four, 0, riding("a").withAlt(riding("inner")));
    nested[1] = nested[1].withAlt(parkedAt("out", 99));
    std::vector<TestPill> twoParked = with(four, 0, parkedAt("a", 5));
    twoParked = with(twoParked, 1, parkedAt("b", 5));
    // The alternative riding with entry 2 shows at seat 2, where entry 0's is parked as well. This
    // clash has its own text, distinct from that of two parked ones sharing a seat.
    std::vector<TestPill> hidden = with(four, 2, riding("linked"));
    hidden = with(hidden, 0, parkedAt("under", 2));
    const Case cases[] = {
        {"empty", {}, std::nullopt},
        {"valid", with(four, 1, parkedAt("a", 6)), std::nullopt},
        {"overfull", seated(Slots(9)), "overfull: 9/8"},
        {"nested first, before a later entry's slot", nested, "nested alternative"},
        {"out of range below", with(four, 0, parkedAt("a", -1)), "alt slot out of range: -1"},
        {"out of range above", with(four, 0, parkedAt("a", 8)), "alt slot out of range: 8"},
        {"two parked on one seat", twoParked, "two positioned alts at row 5"},
        {"parked under a riding one", hidden, "positioned alt hidden under a linked one at row 2"},
    };
    for (const Case& c : cases) EXPECT_EQ(DualList::verify(c.list, 8), c.text) << c.name;
    // An empty list on no seats is valid, since zero entries do not exceed zero seats.
    EXPECT_EQ(DualList::verify(std::vector<TestPill>{}, 0), std::nullopt);
}

// An existing entry without an alternative is preferred, and a new blank is made when there is
// none. The steps build on each other: the list grows from two entries to three and then four, all
// of them carrying one by the time the refusals are checked.
TEST(DualList, HostGivesAHomelessAlternativeAFreeEntryOrANewBlank) {
    std::vector<TestPill> list = seated({0, 1});
    list[0] = list[0].withAlt(riding("taken"));
    EXPECT_EQ(DualList::freeHost(list), 1);
    TestPill loose = parkedAt("loose", 4, true);
    // The wanted seat 3 goes unused here because entry 1 is free. It matters when a blank has to
    // be made, as with 5 further down.
    ASSERT_TRUE(DualList::host(loose, list, 8, 3));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].altItem(), loose);  // taken unchanged

    // Every entry carries one: a blank host is made on a ring of 7 or 8 with room.
    TestPill homeless = riding("homeless");
    homeless.unlinked = true;
    ASSERT_TRUE(DualList::host(homeless, list, 8, 5));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list[2].isFaceless());
    EXPECT_EQ(list[2].slot, 5);
    // The flag set on the alternative stays with the alternative and is not copied to the blank
    // made for it.
    EXPECT_FALSE(list[2].unlinked);
    EXPECT_EQ(list[2].altItem(), homeless);
    // Without a wanted seat the new blank's slot stays unset, so its place comes from the seat
    // table like that of any entry without a slot.
    ASSERT_TRUE(DualList::host(riding("next"), list, 7, std::nullopt));
    EXPECT_EQ(list[3].slot, std::nullopt);

    // No ring of 7 or 8, or no free seat: refused, unchanged.
    const std::vector<TestPill> before = list;
    // Four entries would fit on six seats, so it is the ring size that refuses here and not a lack
    // of room.
    EXPECT_FALSE(DualList::host(riding("x"), list, 6, 0));
    EXPECT_FALSE(DualList::host(riding("x"), list, 4, 0));
    EXPECT_EQ(list, before);
    EXPECT_EQ(DualList::freeHost(list), std::nullopt);
    // The opposite case: the ring size allows a new blank, but eight entries already fill eight
    // seats and each carries an alternative.
    std::vector<TestPill> packed = seated(Slots(8));
    for (TestPill& p : packed) p = p.withAlt(riding("a" + p.label));
    EXPECT_FALSE(DualList::host(riding("x"), packed, 8, 0));
    EXPECT_EQ(packed.size(), 8u);
}

TEST(DualList, CollisionsMoveToTheHostsSeatElseProbeLowerSideFirst) {
    // Two alternatives parked at shelf seat 4 on eight seats; the second's host sits at seat 6.
    const auto ring = [](const std::vector<int>& takenShelves) {
        std::vector<TestPill> list = seated({0, 6});
        list[0] = list[0].withAlt(parkedAt("first", 4));
        list[1] = list[1].withAlt(parkedAt("second", 4));
        for (std::size_t i = 0; i < takenShelves.size(); ++i) {
            TestPill extra = pill("x" + std::to_string(i)).withSlot(static_cast<int>(i) + 1);
            list.push_back(extra.withAlt(parkedAt("p" + std::to_string(i), takenShelves[i])));
        }
        return list;
    };
    struct Case {
        const char* name;
        std::vector<int> taken;
        std::optional<int> second;
    };
    // Each case blocks one more seat, which reveals the probing order one step at a time. After
    // the host's 6 it goes outward from 4, lower side first: 3 and 5, then 2 and 6, then 1 and 7.
    // The 6 has already been tried by then, so 1 follows 2.
    const Case cases[] = {
        {"its host's shelf is free", {}, 6},
        {"host taken: 3 first", {6}, 3},
        {"then 5", {6, 3}, 5},
        {"then 2, skipping the host's 6", {6, 3, 5}, 2},
        {"then 1", {6, 3, 5, 2}, 1},
        {"then 7", {6, 3, 5, 2, 1}, 7},
    };
    for (const Case& c : cases) {
        std::vector<TestPill> list = ring(c.taken);
        DualList::resolveCollisions(list, 8);
        EXPECT_EQ(list[0].altItem()->slot, 4) << c.name << ": the first keeps the seat";
        EXPECT_EQ(list[1].altItem()->slot, c.second) << c.name;
    }
    // Nowhere free: it stays, and the check reports the clash.
    std::vector<TestPill> full = seated({0, 1});
    full[0] = full[0].withAlt(parkedAt("a", 0));
    full[1] = full[1].withAlt(parkedAt("b", 0));
    DualList::resolveCollisions(full, 1);
    EXPECT_EQ(full[1].altItem()->slot, 0);
}

// A riding alternative holds its host's seat against a parked one even though it has no slot of
// its own to compare. The parked one gives way and lands on seat 1, where its host sits.
TEST(DualList, ACollisionUnderARidingAlternativeMovesAndRidersNeverDo) {
    std::vector<TestPill> list = seated({0, 1, 2});
    list[0] = list[0].withAlt(riding("rides"));
    list[1] = list[1].withAlt(parkedAt("under", 0));
    list[2] = list[2].withAlt(parkedAt("far", INT_MAX));
    DualList::resolveCollisions(list, 8);
    EXPECT_EQ(list[0].altItem()->slot, std::nullopt);
    EXPECT_EQ(list[1].altItem()->slot, 1);        // its host's own shelf seat
    EXPECT_EQ(list[2].altItem()->slot, INT_MAX);  // not contested: left alone
    // Resolving collisions does not repair a slot that is out of range. It is left for the check,
    // which prints the raw value and not a clamped one.
    EXPECT_EQ(DualList::verify(list, 8), "alt slot out of range: 2147483647");
}

}  // namespace
}  // namespace kestramond::testing
