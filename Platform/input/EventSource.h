#pragma once

// The keyboard state of an event source: which modifier flags are held right now. Any thread.

#include <cstdint>

namespace platform {

class EventSource {
public:
    enum class StateID { combinedSession, hidSystem };

    virtual ~EventSource() = default;
    static EventSource& shared();
    // Not owned; null goes back to a machine with no modifier held.
    static void install(EventSource* source);

    static std::uint64_t flagsState(StateID state) { return shared().modifierFlags(state); }

    virtual std::uint64_t modifierFlags(StateID state) const = 0;
};

}  // namespace platform
