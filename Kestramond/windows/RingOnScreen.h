#pragma once

// Whether the ring shows now, for the desktop services below it: a window scan waits while it
// shows, the arrow comes back only while it does not. The ring's controller answers through
// `query`, which the app shell fills in at start-up; before that the ring never shows. Main
// thread.

namespace kestramond {

struct RingOnScreen {
    static inline bool (*query)() = nullptr;

    static bool now() { return query && query(); }
};

}  // namespace kestramond
