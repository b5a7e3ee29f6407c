#pragma once

// SIGTERM, SIGINT and SIGHUP, delivered as ordinary calls on the main loop (through a signal
// source), so the handler may do anything. Without a handler a termination signal ends the
// process with status 0, as the main loop would have. SIGXFSZ is ignored: a write past the
// file-size limit fails (EFBIG) and its writer says so.

#include <functional>
#include <memory>

#include "Platform/runtime/SignalSource.h"

namespace platform {

struct TerminationSignals {
    // Blocks them in the calling thread; from the program's very start (before any library's
    // initialiser could start a thread), threads inherit the block. Uses nothing but the C library.
    static void blockEarly();
    // Call first in `main`, before any thread starts; keep the source for the life of the process.
    static std::unique_ptr<SignalSource> route();
    static void setHandler(std::function<void(int)> handler);
    // What the source calls; tests call it to deliver a signal.
    static void deliver(int signal);
};

}  // namespace platform
