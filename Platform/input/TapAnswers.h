#pragma once

// Where a backend hands on to the program in focus what the event taps let go while a ring held
// everything and the main thread took only after the ring's close (X11), the close judges each
// by the event the main thread was answering: what the taps let go before that event stays the
// ring's, what came after goes on. A close made while answering none (a timer's) keeps all that
// was let go so far as the ring's. Elsewhere these do nothing.

#include <cstdint>

namespace platform {

class TapAnswers {
public:
    virtual ~TapAnswers() = default;
    static TapAnswers& shared();
    // Not owned; null goes back to one that keeps no marks.
    static void install(TapAnswers* answers);

    // How far the taps have let go, read on a tap's thread while its callback handles an event:
    // the mark of that event. 0 where the backend keeps none.
    virtual std::uint64_t letGoMark() const { return 0; }
    // Main thread: what runs until the matching `endAnswering` answers the event at `mark` (a
    // block a tap's callback handed the main thread). Pairs nest.
    virtual void beginAnswering(std::uint64_t /*mark*/) {}
    virtual void endAnswering() {}
};

}  // namespace platform
