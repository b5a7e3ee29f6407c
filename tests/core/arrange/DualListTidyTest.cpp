// The seat-list engine's tidying passes: blanks on free seats, placeholder hosts settling,
// parked alternatives rehomed under their shelf seat or moved off empty seats, and folders.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "KestramondCore/arrange/DualList.h"
#include "tests/core/arrange/SeatListPills.h"

namespace kestramond::testing {
namespace {

TEST(DualListTidy, FillBlanksOnlyOnAnEightSeatRingThatIsNotOverfull) {
    std::vector<TestPill> seven = ringOf({"A0", "A1", "A2"});
    EXPECT_TRUE(DualList::fillBlanks(seven, 7).empty());
    EXPECT_EQ(seven.size(), 3u);
    std::vector<TestPill> over = seated(Slots(9));
    EXPECT_TRUE(DualList::fillBlanks(over, 8).empty());
    EXPECT_EQ(over.size(), 9u);

    std::vector<TestPill> list = seated({6, 1, 3});
    const std::vector<platform::Uuid> made = DualList::fillBlanks(list, 8);
    ASSERT_EQ(made.size(), 5u);
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(mainsOf(list, 8), "_ m1 _ m2 _ _ m0 _");
    for (std::size_t k = 0; k < made.size(); ++k) {
        const TestPill& b = list[3 + k];
        EXPECT_EQ(b.id, made[k]);
        EXPECT_TRUE(DualList::isBlank(b));
        EXPECT_FALSE(b.unlinked);
    }
    EXPECT_EQ(slotsOf(list), (Slots{6, 1, 3, 0, 2, 4, 5, 7}));
}

TEST(DualListTidy, SettleBlankHostsPinsMovesAndDrops) {
    const auto ring = [] {
        std::vector<TestPill> list = ringOf({"A0", "A1"});
        list[0] = list[0].withAlt(riding("r0"));
        list.push_back(blank("host", 4).withAlt(riding("rides")));
        list.push_back(blank("kept", 5));
        list.push_back(blank("gone", 6));
        return list;
    };
    // Seven seats: a placeholder host whose pill now sits parked on its own seat keeps it.
    std::vector<TestPill> seven = ring();
    DualList::settleBlankHosts(seven, 7, {uid("kept")});
    EXPECT_EQ(hostOf(seven, "rides")->id, uid("host"));
    EXPECT_EQ(altNamed(seven, "rides"), parkedAt("rides", 4, true));
    EXPECT_EQ(mainsOf(seven, 7), "A0 A1 . . _ _ .");

    // Eight seats: the pill moves, unchanged, to the first real main without one; the emptied
    // host is dropped unless kept.
    std::vector<TestPill> eight = ring();
    DualList::settleBlankHosts(eight, 8, {uid("kept")});
    EXPECT_EQ(hostOf(eight, "rides")->label, "A1");
    EXPECT_EQ(altNamed(eight, "rides"), parkedAt("rides", 4, true));
    EXPECT_EQ(mainsOf(eight, 8), "A0 A1 . . . _ . .");
    std::vector<TestPill> keptHost = ring();
    DualList::settleBlankHosts(keptHost, 8, {uid("host")});
    EXPECT_EQ(mainsOf(keptHost, 8), "A0 A1 . . _ . . .");

    // No real main is free: the host keeps its pill.
    std::vector<TestPill> busy = ring();
    busy[1] = busy[1].withAlt(riding("r1"));
    DualList::settleBlankHosts(busy, 8, {});
    EXPECT_EQ(hostOf(busy, "rides")->id, uid("host"));
    EXPECT_EQ(mainsOf(busy, 8), "A0 A1 . . _ . . .");
}

TEST(DualListTidy, RehomeMovesAParkedPillUnderItsShelfSeatOrTradesCrosswise) {
    std::vector<TestPill> list = ringOf({"A0", "A1", "A2", "A3"});
    list[1] = list[1].withAlt(parkedAt("p", 3, true));
    DualList::rehomeParkedAlts(list, 8);
    EXPECT_EQ(hostOf(list, "p")->label, "A3");
    EXPECT_EQ(altNamed(list, "p")->slot, 3);

    std::vector<TestPill> crosswise = ringOf({"A0", "A1", "A2", "A3"});
    crosswise[1] = crosswise[1].withAlt(parkedAt("to3", 3));
    crosswise[3] = crosswise[3].withAlt(parkedAt("to1", 1, true));
    DualList::rehomeParkedAlts(crosswise, 8);
    EXPECT_EQ(hostOf(crosswise, "to3")->label, "A3");
    EXPECT_EQ(hostOf(crosswise, "to1")->label, "A1");

    // The entry under it already hosts an unrelated pill: nothing moves.
    std::vector<TestPill> busy = ringOf({"A0", "A1", "A2", "A3"});
    busy[1] = busy[1].withAlt(parkedAt("p", 3, true));
    busy[3] = busy[3].withAlt(parkedAt("q", 6, true));
    const std::vector<TestPill> before = busy;
    DualList::rehomeParkedAlts(busy, 8);
    EXPECT_EQ(busy, before);
}

TEST(DualListTidy, CompactMovesPillsOffEmptySeatsHostSeatFirstThenNearest) {
    struct Case {
        const char* name;
        std::vector<int> shownSeats;  // shelf seats the other mains' pills show at
        int to;
    };
    // Occupied seats 0, 2, 3, 6; the pill is parked over the empty seat 5, its host at 2. The
    // candidates run 2 (the host), then 2, 3, 0, 6 by distance.
    const Case cases[] = {
        {"its host's shelf is free", {}, 2},
        {"the host's shows one: the nearest, 3", {2}, 3},
        {"then 0, two away", {2, 3}, 0},
        {"then 6", {2, 3, 0}, 6},
    };
    for (const Case& c : cases) {
        std::vector<TestPill> list = seated({0, 2, 3, 6});
        list[1] = list[1].withAlt(parkedAt("p", 5, true));
        const std::size_t others[] = {0, 2, 3};
        for (std::size_t k = 0; k < c.shownSeats.size(); ++k)
            list[others[k]] = list[others[k]].withAlt(
                parkedAt("o" + std::to_string(k), c.shownSeats[k], true));
        DualList::compactParkedAlts(list, 8);
        EXPECT_EQ(altNamed(list, "p")->slot, c.to) << c.name;
        EXPECT_EQ(hostOf(list, "p")->label, "m1") << c.name;
        EXPECT_EQ(DualList::verify(list, 8), std::nullopt) << c.name;
    }
}

TEST(DualListTidy, SettleFolderSortsRehomesAndCompacts) {
    std::vector<TestPill> folder = seated({4, 0, 2});
    folder[1] = folder[1].withAlt(parkedAt("over4", 4, true));
    folder[2] = folder[2].withAlt(parkedAt("overEmpty", 6, true));
    DualList::settleFolder(folder, 7);
    EXPECT_EQ(labelsOf(folder), (std::vector<std::string>{"m1", "m2", "m0"}));
    EXPECT_EQ(slotsOf(folder), (Slots{0, 2, 4}));
    EXPECT_EQ(hostOf(folder, "over4")->label, "m0");
    // Over the empty seat 6: its host's seat 2 is free on the shelf.
    EXPECT_EQ(altNamed(folder, "overEmpty")->slot, 2);
    EXPECT_EQ(shelfOf(folder, 7), ". . overEmpty . over4 . .");
}

TEST(DualListTidy, FolderChildrenTreatAMissingListAsEmptyOnlyForFolders) {
    EXPECT_EQ(DualList::folderChildren<TestPill>(true, std::nullopt), std::vector<TestPill>{});
    EXPECT_EQ(DualList::folderChildren<TestPill>(false, std::nullopt), std::nullopt);
    const std::vector<TestPill> kids = ringOf({"k"});
    EXPECT_EQ(DualList::folderChildren<TestPill>(true, kids), kids);
    EXPECT_EQ(DualList::folderChildren<TestPill>(false, kids), kids);
}

}  // namespace
}  // namespace kestramond::testing
