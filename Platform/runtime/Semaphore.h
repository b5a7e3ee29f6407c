#pragma once

#include <condition_variable>
#include <mutex>

namespace platform {

// A counting semaphore. Waits are measured in real time: they are for threads, not for timers.
class Semaphore {
public:
    explicit Semaphore(long value = 0) : value_(value) {}

    void signal();
    void wait();
    // Returns false when the time ran out before a signal.
    bool wait(double timeoutSeconds);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    long value_;
};

}  // namespace platform
