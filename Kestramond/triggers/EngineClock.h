#pragma once

#include <cstdint>

#include "Platform/input/Event.h"
#include "Platform/runtime/Clock.h"

namespace kestramond::engine {

// The trigger engine measures every duration on the uptime clock.
inline double uptime() {
    return platform::Clock::shared().uptime();
}

// When an event came: the uptime it was read at and, when its source stamped it, that stamp.
// A starved program reads a quick press and release seconds apart; their stamps still say how
// long the key was down.
struct EventTime {
    double readAt = 0;
    std::uint32_t sourceMs = 0;
    std::uint32_t sourceClock = 0;  // 0: no stamp

    static EventTime of(const platform::Event& event, double readAt) {
        return {readAt, event.sourceMs, event.sourceClock};
    }
    // Now, with no event to go by.
    static EventTime now() { return {uptime(), 0, 0}; }
};

// Seconds from `from` to `to`: by the stamps when both carry one of the same clock (modulo 2^32
// ms, so a wrap between them comes out right), else by the times they were read. Stamps out of
// order (a source that restarted) leave it to the read times too.
inline double secondsBetween(const EventTime& from, const EventTime& to) {
    if (from.sourceClock != 0 && from.sourceClock == to.sourceClock) {
        const auto ms = static_cast<std::int32_t>(to.sourceMs - from.sourceMs);
        if (ms >= 0) return ms / 1000.0;
    }
    return to.readAt - from.readAt;
}

}  // namespace kestramond::engine
