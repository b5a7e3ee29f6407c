#include "Platform/runtime/SignalSource.h"

#include <pthread.h>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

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

// The subject is a real signal sent to a thread that unblocked it, as a library's thread may:
// it arrives on the run loop all the same instead of ending the process by its default action.
TEST(SignalSource, ASignalTakenByAThreadThatDoesNotBlockItStillArrivesOnTheRunLoop) {
    int received = 0;
    {
        platform::SignalSource source({SIGUSR2}, [&](int s) { received = s; });
        ASSERT_TRUE(source.isValid());
        std::mutex mutex;
        std::condition_variable changed;
        bool unblocked = false, done = false;
        std::thread taker([&] {
            sigset_t mine;
            sigemptyset(&mine);
            sigaddset(&mine, SIGUSR2);
            pthread_sigmask(SIG_UNBLOCK, &mine, nullptr);
            std::unique_lock lock(mutex);
            unblocked = true;
            changed.notify_all();
            // Waiting in the library, where the thread sanitizer also runs a handler at once.
            changed.wait(lock, [&] { return done; });
        });
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return unblocked; });
        }
        ASSERT_EQ(pthread_kill(taker.native_handle(), SIGUSR2), 0);
        EXPECT_TRUE(platform::testing::waitUntil([&] { return received != 0; }, 10));
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        changed.notify_all();
        taker.join();
    }
    EXPECT_EQ(received, SIGUSR2);
}

}  // namespace
