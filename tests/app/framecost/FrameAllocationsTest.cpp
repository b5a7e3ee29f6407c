// Allocations of the open ring's frames, counted (not timed): this program replaces the global
// operator new with one that counts what the main thread allocates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <optional>

#include "../menu/SessionFixture.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/RunLoop.h"
#include "bench/OpenFolder.h"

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

    // The allocations a frame of a settled ring (with a folder of seven open, or not) takes
    // while the pointer hovers from pill to pill (`petals`: from petal to petal of the open
    // folder), a new one every 12 frames.
    double hoverAllocationsPerFrame(bool folder, bool petals = false) {
        launchOnboarded();
        typeMainChord();
        EXPECT_TRUE(ring().isVisible());
        if (!ring().model()) return 1e9;
        KestramondModel& m = *ring().model();
        if (folder) bench::openFolderOfSeven(m);
        frames(150);
        const int pills = static_cast<int>(petals ? m.satelliteSlices().size() : m.slices().size());
        std::optional<int> hovered;
        int step = 0;
        const auto hover = [&](int count) {
            long allocations = 0;
            for (int f = 0; f < count; ++f) {
                // The hover's own change (and what its observers do at once) counts too.
                const long before = frameCostAllocations;
                if (f % 12 == 0 && pills > 0) {
                    const int to = step++ % pills;
                    if (petals) {
                        m.satelliteHovered = to;
                    } else {
                        m.rowHover.move(hovered, to);
                        m.hoveredSlice = to;
                    }
                    hovered = to;
                }
                allocations += frameCostAllocations - before + allocationsOverFrames(1);
            }
            return allocations;
        };
        hover(48);
        const int measured = 96;
        return static_cast<double>(hover(measured)) / measured;
    }
};

// This test verifies that the frames of an open ring that has settled allocate nothing: the
// frame clock ticks, the bands and the goo look and find nothing to do, the main loop turns,
// and the once-a-second look for a locked keyboard comes round twice.
TEST_F(FrameAllocationsTest, ASettledRingsFramesAllocateNothing) {
    launchOnboarded();
    typeMainChord();
    ASSERT_TRUE(ring().isVisible());
    frames(150);
    // Past the launch's ring state warm-up, which waits for the ring to close, looking once a
    // second.
    frames(300);
    ASSERT_TRUE(ring().ringClock().frameLink()) << "the frame clock still runs";
    allocationsOverFrames(2);
    EXPECT_EQ(allocationsOverFrames(250), 0);
}

// These tests verify that the frames of an open ring whose pointer moves from pill to pill (a
// new pill every 12 frames, each swell springing up and the last one settling) allocate nothing,
// the hover's own change counted with its frame: alone, with a folder of seven open (its log
// line every 2 s included), and from petal to petal of that folder. A hover change reuses the
// pass's storage: the sprite lists and specs written over, the goo's picture, fan and bloom
// refilled, the tracking records and log lines pooled.
TEST_F(FrameAllocationsTest, HoverFramesAllocateNothing) {
    EXPECT_EQ(hoverAllocationsPerFrame(false), 0);
}

TEST_F(FrameAllocationsTest, HoverFramesWithAFolderOpenAllocateNothing) {
    EXPECT_EQ(hoverAllocationsPerFrame(true), 0);
}

TEST_F(FrameAllocationsTest, HoverFramesOverAFoldersPetalsAllocateNothing) {
    EXPECT_EQ(hoverAllocationsPerFrame(true, true), 0);
}

}  // namespace
}  // namespace kestramond
