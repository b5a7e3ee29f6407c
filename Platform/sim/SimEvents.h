#pragma once

// The user's clicks and keys as the simulated desktop hands them to the applications: an event
// for another application reaches this program's global event monitors only; one for this
// application reaches its local monitors, with the application's current event set while it is
// handled. Main thread only.

#include <cstdint>
#include <optional>

#include "Platform/input/Event.h"

namespace platform::sim {

struct SimEvents {
    enum class Target { otherApplication, thisApplication };

    // An event of `type` at the installed desktop's pointer, stamped with the clock's uptime.
    static Event make(EventType type, std::uint16_t keyCode = 0, std::uint64_t flags = 0);
    // Hands `event` in; for this application, returns what the local monitors left of it.
    static std::optional<Event> post(const Event& event, Target target);
    // `make`, then `post`.
    static std::optional<Event> post(EventType type, Target target, std::uint16_t keyCode = 0);
};

}  // namespace platform::sim
