// The keyboard cursor of a short list: moves, rows that vanish, and the row Return picks.

#include <gtest/gtest.h>

#include "KestramondCore/editor/ListCursor.h"

namespace kestramond {
namespace {

using Step = ListCursor::Step;
using Id = std::optional<std::string>;

// Down stops at the last row, while up from the first row leaves the list and clears the id. With
// no id, or one the list no longer holds such as "z", down enters at the first row and up at the
// last. An empty list clears the id.
TEST(ListCursor, Moves) {
    const std::vector<std::string> three{"a", "b", "c"};
    struct Case {
        Id from;
        Step step;
        std::vector<std::string> ids;
        Id to;
    };
    const Case cases[] = {
        {std::nullopt, Step::down, three, "a"}, {std::nullopt, Step::up, three, "c"},
        {"c", Step::down, three, "c"},          {"a", Step::up, three, std::nullopt},
        {"b", Step::up, three, "a"},            {"b", Step::down, three, "c"},
        {"z", Step::down, {"a", "b"}, "a"},     {"z", Step::up, {"a", "b"}, "b"},
        {"a", Step::down, {}, std::nullopt},    {std::nullopt, Step::up, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        ListCursor cursor{c.from};
        cursor.move(c.step, c.ids);
        EXPECT_EQ(cursor.id, c.to) << c.from.value_or("none");
    }
}

// A row that vanishes clears the id, and following a list never selects a row for an empty cursor.
TEST(ListCursor, FollowAndPick) {
    ListCursor kept{"b"};
    kept.follow({"a", "b"});
    EXPECT_EQ(kept.id, "b");
    ListCursor gone{"z"};
    gone.follow({"a", "b"});
    EXPECT_EQ(gone.id, std::nullopt);
    ListCursor none;
    none.follow({"a"});
    EXPECT_EQ(none.id, std::nullopt);

    // Picking falls back to the first row, so only an empty list yields nothing.
    EXPECT_EQ(ListCursor{"b"}.pick({"a", "b"}), "b");
    EXPECT_EQ(ListCursor{"z"}.pick({"a", "b"}), "a");
    EXPECT_EQ(ListCursor{}.pick({"a", "b"}), "a");
    EXPECT_EQ(ListCursor{"a"}.pick({}), std::nullopt);
}

}  // namespace
}  // namespace kestramond
