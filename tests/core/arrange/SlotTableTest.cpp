// The seat table: wishes clamped to the ring, collisions probing upward with wrap-around, the
// earlier entry winning, and the identity table for an overfull list.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "../model/TestPill.h"
#include "KestramondCore/arrange/DualList.h"

namespace kestramond {
namespace {

using testing::TestPill;

std::vector<TestPill> slotTableRows(const std::vector<std::optional<int>>& slots) {
    std::vector<TestPill> rows;
    for (const auto& slot : slots) rows.push_back(TestPill{}.withSlot(slot));
    return rows;
}

TEST(SlotTable, SeatsFollowTheRule) {
    struct Case {
        const char* name;
        std::vector<std::optional<int>> slots;
        int count;
        std::vector<int> seats;
    };
    const Case cases[] = {
        {"empty list", {}, 8, {}},
        {"no slots take their index", {std::nullopt, std::nullopt, std::nullopt}, 8, {0, 1, 2}},
        {"own slots", {5, 1, 7}, 8, {5, 1, 7}},
        {"negative clamps to 0", {-3}, 8, {0}},
        {"too large clamps to the last seat", {12}, 8, {7}},
        {"a later entry probes upward", {3, 3, 3}, 8, {3, 4, 5}},
        {"probing wraps past the last seat", {7, 7, 9}, 8, {7, 0, 1}},
        {"an index wish meets a taken seat", {1, std::nullopt}, 8, {1, 2}},
        {"the earlier entry wins", {std::nullopt, 0}, 8, {0, 1}},
        {"seven seats", {6, 6, std::nullopt}, 7, {6, 0, 2}},
        {"a full ring", {0, 0, 0, 0, 0, 0, 0, 0}, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"overfull is the identity", {7, 7, 7}, 2, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DualList::slotTable(slotTableRows(c.slots), c.count), c.seats);
    }
}

// Only the mains' own slots count: an alternative parked on a seat takes nothing.
TEST(SlotTable, AlternativesTakeNoSeat) {
    std::vector<TestPill> rows = slotTableRows({std::nullopt, std::nullopt});
    rows[0] = rows[0].withAlt(TestPill{}.withSlot(1));
    EXPECT_EQ(DualList::slotTable(rows, 8), (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace kestramond
