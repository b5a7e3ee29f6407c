#pragma once

// The X server stamps events with its own milliseconds (32 bits, wrapping every 49.7 days, from
// a start of its own, possibly on another machine). Events carry seconds of this program's
// uptime, the clock every duration of the trigger engine is measured on: this turns one into the
// other. The first event fixes the offset at the time it was read; an event that would then lie
// in the future (it was read sooner after it happened than the first) moves the offset back, so
// the offset settles on the shortest delay seen. A jump of the server's clock (a wrap, a restart)
// starts afresh. Not thread-safe: one per connection's thread. No allocation.

#include <cstdint>

namespace platform::x11 {

class ServerTime {
public:
    // An event stamped `serverMs` and read at `now` (uptime seconds) happened at the result.
    double toUptime(std::uint32_t serverMs, double now) {
        if (!based_) return base(serverMs, now);
        // Signed, so that a stamp a little before the base (events read out of order) and a
        // wrap of the 32 bits both come out right.
        const auto sinceBase = static_cast<std::int32_t>(serverMs - baseMs_);
        const double at = baseUptime_ + sinceBase / 1000.0;
        if (at > now) return base(serverMs, now);
        if (now - at > kMaxDelaySeconds) return base(serverMs, now);
        // Keep the base near: the signed difference holds 24 days.
        if (sinceBase > kRebaseMs) {
            baseMs_ = serverMs;
            baseUptime_ = at;
        }
        return at;
    }

private:
    // An event read later than this after it happened means the clocks parted ways.
    static constexpr double kMaxDelaySeconds = 10;
    static constexpr std::int32_t kRebaseMs = 3600 * 1000;

    double base(std::uint32_t serverMs, double now) {
        based_ = true;
        baseMs_ = serverMs;
        baseUptime_ = now;
        return now;
    }

    bool based_ = false;
    std::uint32_t baseMs_ = 0;
    double baseUptime_ = 0;
};

}  // namespace platform::x11
