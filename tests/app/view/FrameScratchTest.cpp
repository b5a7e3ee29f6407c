// The storage a frame borrows: a borrow inside a borrow never shares it.

#include <gtest/gtest.h>

#include <vector>

#include "Kestramond/view/FrameScratch.h"

namespace kestramond {
namespace {

// Declared but not defined: it serves only as a type argument that picks the scratch for this
// test.
struct FrameScratchTestTag;
using FrameScratchTestInts = FrameScratch<std::vector<int>>;

TEST(FrameScratchTest, ABorrowInsideABorrowGetsStorageOfItsOwn) {
    FrameScratchTestInts& scratch = FrameScratchTestInts::shared<FrameScratchTestTag>();
    {
        FrameScratchTestInts::Lease outer(scratch);
        outer->assign({1, 2, 3});
        {
            FrameScratchTestInts::Lease inner(scratch);
            EXPECT_TRUE(inner->empty());
            // Four values against three, so shared storage would show in the outer list.
            inner->assign({9, 9, 9, 9});
        }
        EXPECT_EQ(*outer, (std::vector<int>{1, 2, 3})) << "the nested borrow left it alone";
        // The end of the inner borrow must not mark the outer one as returned.
        EXPECT_TRUE(scratch.lent());
    }
    EXPECT_FALSE(scratch.lent());
    FrameScratchTestInts::Lease again(scratch);
    // Storage comes back uncleared, so a borrower must empty it before adding to it.
    EXPECT_EQ(*again, (std::vector<int>{1, 2, 3}))
        << "the kept storage, as the last holder left it";
}

}  // namespace
}  // namespace kestramond
