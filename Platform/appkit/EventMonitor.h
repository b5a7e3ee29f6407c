#pragma once

// Event monitors: a global monitor watches the events the system sends to other applications (it
// can only look); a local monitor sees the events sent to this application before they are
// handled, and returns the event to go on with, or none to swallow it. The backend hands each
// event in through `deliverGlobal` / `deliverLocal`. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "Platform/input/Event.h"

namespace platform {

class EventMonitor {
public:
    // 0 is never a monitor.
    using Token = std::uint64_t;
    using GlobalHandler = std::function<void(const Event&)>;
    using LocalHandler = std::function<std::optional<Event>(const Event&)>;

    // `mask`: the event types watched (`eventMaskFor`, or-ed).
    static Token addGlobalMonitor(EventMask mask, GlobalHandler handler);
    static Token addLocalMonitor(EventMask mask, LocalHandler handler);
    // An unknown or already removed token is ignored.
    static void removeMonitor(Token token);

    // An event that goes to another application: each global monitor whose mask holds its type.
    static void deliverGlobal(const Event& event);
    // An event that goes to this application: the local monitors whose mask holds its type, in the
    // order they were added, each given what the one before returned. Returns what is left to
    // handle; none once a monitor swallowed it.
    static std::optional<Event> deliverLocal(const Event& event);

    // How many monitors are installed (both kinds).
    static std::size_t count();
    // The event types the global monitors watch, together (0 without one): a backend hears
    // other programs' input only for those.
    static EventMask globalMask();
};

}  // namespace platform
