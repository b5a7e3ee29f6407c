#include "Platform/runtime/SignalSource.h"

#include <csignal>

#include "Platform/testing/PlatformFixture.h"

namespace {

// The subject is a real signal, raised at this thread while the source blocks it.
TEST(SignalSource, DeliversASignalOnTheRunLoopInsteadOfKillingTheProcess) {
    int received = 0;
    {
        platform::SignalSource source({SIGUSR1}, [&](int s) { received = s; });
        ASSERT_TRUE(source.isValid());
        ASSERT_EQ(raise(SIGUSR1), 0);
        EXPECT_TRUE(platform::testing::waitUntil([&] { return received != 0; }, 10));
    }
    EXPECT_EQ(received, SIGUSR1);
}

}  // namespace
