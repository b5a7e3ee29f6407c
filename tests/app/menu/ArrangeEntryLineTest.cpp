// The arrange entry line: the first gap after a start, the late frames of the first second, and
// the seal after it.

#include <gtest/gtest.h>

#include "Kestramond/session/ArrangeEntryLine.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {
namespace {

// This test verifies one channel's first second frame by frame, and that a channel started later
// than the frame is left alone.
TEST(ArrangeEntryLine, CountsTheFirstSecondThenSeals) {
    platform::ResetHooks::runAll();
    ArrangeEntryLine::entry.start(10);
    ArrangeEntryLine::pickup.start(20);
    struct Row {
        double at, gap;
        double frame;
        int late;
        bool sealed;
    };
    const Row rows[] = {
        {10.0, 40, 40, 1, false},  // the first gap is kept, and it is late
        {10.5, 8, 40, 1, false},   // on time
        {10.9, 26, 40, 2, false},  // late
        {11.2, 8, 40, 2, true},    // over a second after the start: sealed
        {11.3, 90, 40, 2, true},   // a sealed channel takes nothing
    };
    for (const Row& row : rows) {
        ArrangeEntryLine::tick(row.at, row.gap);
        EXPECT_EQ(ArrangeEntryLine::entry.frame, row.frame) << row.at;
        EXPECT_EQ(ArrangeEntryLine::entry.late, row.late) << row.at;
        EXPECT_EQ(ArrangeEntryLine::entry.sealed, row.sealed) << row.at;
    }
    EXPECT_EQ(ArrangeEntryLine::pickup.frame, 0);
    EXPECT_EQ(ArrangeEntryLine::pickup.late, 0);
    EXPECT_EQ(ArrangeEntryLine::lastStart(), 20);
}

}  // namespace
}  // namespace kestramond
