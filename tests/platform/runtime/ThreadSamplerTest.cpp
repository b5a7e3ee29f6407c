// The signal-based sampler on real threads: another thread stops the target and walks its
// frame-pointer chain; it never samples itself or a thread it was not given.

#include "Platform/runtime/ThreadSampler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::SignalThreadSampler;
using platform::ThreadSampler;

// Kept out of line so the walk has frames of this test's own to find: the target stays busy in
// its own code (a stop inside the C library would find no frame chain to follow) until the other
// thread has walked its stack.
__attribute__((noinline)) std::vector<std::uintptr_t> threadSamplerTestCaptureFromAside() {
    std::vector<std::uintptr_t> stack(ThreadSampler::kCapacity);
    std::size_t n = 0;
    std::atomic<bool> spinning{false};
    std::atomic<bool> done{false};
    std::thread aside([&] {
        // Sample only once the target spins in this frame: caught still inside the thread's
        // start (the C library's frames keep no frame pointer) its stack reads as one address.
        while (!spinning.load()) {
        }
        n = SignalThreadSampler::shared().capture(stack.data(), stack.size());
        done = true;
    });
    spinning = true;
    while (!done.load()) {
    }
    aside.join();
    stack.resize(n);
    return stack;
}

TEST(ThreadSamplerTest, AnotherThreadWalksTheTargetsStack) {
    auto& sampler = SignalThreadSampler::shared();
    ASSERT_TRUE(sampler.attachCurrentThread());
    const std::vector<std::uintptr_t> stack = threadSamplerTestCaptureFromAside();
#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer runs a signal's handler later, from its own frames: only the program
    // counter is certain there.
    ASSERT_GE(stack.size(), 1u);
#else
    ASSERT_GE(stack.size(), 2u);
#endif
    EXPECT_LE(stack.size(), ThreadSampler::kCapacity);
    // Every return address lies in a loaded image; the test's own frames, which the program does
    // not export, are named from its symbol table.
    [[maybe_unused]] bool namedTheTest = false;
    for (std::size_t i = 1; i < stack.size(); ++i) {
        auto symbol = sampler.symbol(stack[i]);
        ASSERT_TRUE(symbol) << i;
        EXPECT_FALSE(symbol->image.empty()) << i;
        if (!symbol->name) continue;
        EXPECT_LE(symbol->start, stack[i]) << *symbol->name;
        EXPECT_GT(symbol->start, 0u) << *symbol->name;
        if (symbol->name->find("AnotherThreadWalksTheTargetsStack") != std::string::npos)
            namedTheTest = true;
    }
#if !defined(__SANITIZE_THREAD__)
    EXPECT_TRUE(namedTheTest);
#endif
    // The target does not sample itself, and the buffer's capacity bounds a capture.
    std::uintptr_t one[1] = {};
    EXPECT_EQ(sampler.capture(one, 1), 0u);
    std::size_t n = 9;
    std::thread aside([&] { n = sampler.capture(one, 1); });
    aside.join();
    EXPECT_EQ(n, 1u);
    EXPECT_NE(one[0], 0u);

    EXPECT_GT(sampler.targetCpuNanos(), 0u);
    EXPECT_FALSE(sampler.ownImage().empty());
    EXPECT_FALSE(sampler.symbol(0));
}

}  // namespace
