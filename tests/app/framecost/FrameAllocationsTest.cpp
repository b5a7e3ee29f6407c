// Allocations of the open ring's frames, counted (not timed): this program replaces the global
// operator new with one that counts what the main thread allocates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "../menu/SessionFixture.h"
#include "Platform/runtime/RunLoop.h"

// The counter and the replaced allocation functions, over malloc. GCC then sees the matching
// free in operator delete as a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
thread_local long frameCostAllocations = 0;
}  // namespace

void* operator new(std::size_t size) {
    ++frameCostAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++frameCostAllocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace kestramond {
namespace {

class FrameAllocationsTest : public testing::SessionFixture {
protected:
    // Frames as the app has them: the clock moves by one frame and the main loop turns until it
    // has nothing left (the fixture's idle wait, with its own lists, stays out of the count).
    long allocationsOverFrames(int count) {
        const long before = frameCostAllocations;
        for (int i = 0; i < count; ++i) {
            clock().advance(1.0 / 120);
            while (platform::RunLoop::main().runOnce(0)) {
            }
        }
        return frameCostAllocations - before;
    }
};

// This test verifies that the frames of an open ring that has settled allocate nothing: the
// frame clock ticks, the bands and the goo look and find nothing to do, the main loop turns,
// and the once-a-second look for a locked keyboard comes round twice.
TEST_F(FrameAllocationsTest, ASettledRingsFramesAllocateNothing) {
    launch();
    typeMainChord();
    ASSERT_TRUE(ring().isVisible());
    frames(150);
    ASSERT_TRUE(ring().frameLink) << "the frame clock still runs";
    allocationsOverFrames(2);
    EXPECT_EQ(allocationsOverFrames(250), 0);
}

}  // namespace
}  // namespace kestramond
