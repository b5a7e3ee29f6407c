#include "Platform/runtime/Semaphore.h"

#include <algorithm>
#include <chrono>

namespace platform {

void Semaphore::signal() {
    // Notified under the lock: a waiter may destroy the semaphore as soon as it wakes.
    std::lock_guard lock(mutex_);
    ++value_;
    changed_.notify_one();
}

void Semaphore::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return value_ > 0; });
    --value_;
}

bool Semaphore::wait(double timeoutSeconds) {
    std::unique_lock lock(mutex_);
    auto timeout = std::chrono::duration<double>(std::clamp(timeoutSeconds, 0.0, 1.0e7));
    if (!changed_.wait_for(lock, timeout, [&] { return value_ > 0; })) return false;
    --value_;
    return true;
}

}  // namespace platform
