#include "Platform/runtime/Thread.h"

#include <gtest/gtest.h>

#include <mutex>

#include "Platform/runtime/Semaphore.h"

namespace platform {
namespace {

// This test verifies that a started thread runs its body under its name, cut to what the system
// keeps.
TEST(Thread, RunsTheBodyUnderItsShortenedName) {
    Semaphore done;
    std::mutex mutex;
    std::string seen;
    Thread::start("KestramondTapThread", true, [&] {
        {
            std::lock_guard lock(mutex);
            seen = Thread::currentName();
        }
        done.signal();
    });
    ASSERT_TRUE(done.wait(10));
    std::lock_guard lock(mutex);
    EXPECT_EQ(seen, "KestramondTapTh");
}

}  // namespace
}  // namespace platform
