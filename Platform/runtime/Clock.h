#pragma once

#include <atomic>

#include "Platform/foundation/Date.h"

namespace platform {

// Every read of time goes through here. The application runs on the system clock; tests install a
// `ManualClock` and move it by hand, so timers and delayed blocks fire only when a test says so.
class Clock {
public:
    virtual ~Clock() = default;

    // Seconds since an arbitrary start; never goes back and does not count system sleep.
    virtual double uptime() const = 0;
    // The wall-clock date.
    virtual Date now() const = 0;
    // The animation clock; the same time base as `uptime()`.
    double mediaTime() const { return uptime(); }
    // Blocks the calling thread for that long; a manual clock moves on by that time instead.
    virtual void sleep(double seconds) = 0;

    // The installed clock, or the system clock when none is installed.
    static Clock& shared();
    // Installs `clock` (not owned; it must outlive its installation); null restores the system clock.
    static void install(Clock* clock);
};

class SystemClock final : public Clock {
public:
    double uptime() const override;
    Date now() const override;
    void sleep(double seconds) override;
    static SystemClock& shared();
};

// A clock that only moves when told to. Uptime and wall time move together; `setNow` shifts the
// wall time alone (a time-zone or date change). Readable from any thread.
class ManualClock final : public Clock {
public:
    static constexpr double kStartUptime = 1000.0;
    // 2026-03-02 09:30:00 UTC: a Monday morning, far from any daylight-saving change.
    static constexpr Date kStartDate = Date::fromSecondsSince1970(1772443800.0);

    double uptime() const override { return uptime_.load(); }
    Date now() const override { return Date{uptime_.load() + wallOffset_.load()}; }

    void advance(double seconds);
    // Moves on by `seconds` without blocking; timers and delayed blocks fire only when a test
    // turns the loop.
    void sleep(double seconds) override { advance(seconds); }
    // Moves uptime to `value`; a value in the past is ignored (uptime never goes back).
    void setUptime(double value);
    void setNow(Date date) { wallOffset_.store(date.secondsSince1970 - uptime_.load()); }

private:
    std::atomic<double> uptime_{kStartUptime};
    std::atomic<double> wallOffset_{kStartDate.secondsSince1970 - kStartUptime};
};

}  // namespace platform
