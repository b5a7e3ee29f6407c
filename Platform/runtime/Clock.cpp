/*
 * Supplies time through one installable clock, with the system's as the fallback. The pointer is
 * atomic, so one thread can read it while another installs a clock.
 */
#include "Platform/runtime/Clock.h"

#include <time.h>

#include <chrono>
#include <thread>

namespace platform {

namespace {

std::atomic<Clock*> installedClock{nullptr};

double readClock(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

Clock& Clock::shared() {
    Clock* clock = installedClock.load(std::memory_order_acquire);
    return clock ? *clock : SystemClock::shared();
}

void Clock::install(Clock* clock) { installedClock.store(clock, std::memory_order_release); }

double SystemClock::uptime() const { return readClock(CLOCK_MONOTONIC); }

Date SystemClock::now() const { return Date{readClock(CLOCK_REALTIME)}; }

void SystemClock::sleep(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

SystemClock& SystemClock::shared() {
    // Not destroyed, so code running at exit can still read the time.
    static SystemClock& clock = *new SystemClock;
    return clock;
}

void ManualClock::advance(double seconds) {
    if (seconds > 0) setUptime(uptime_.load() + seconds);
}

void ManualClock::setUptime(double value) {
    // A failed exchange reloads `current`, so the loop ends when another thread has moved further:
    // going from 1000 to 1010 while another sets 1020 leaves 1020.
    double current = uptime_.load();
    while (value > current && !uptime_.compare_exchange_weak(current, value)) {
    }
}

}  // namespace platform
