#pragma once

// Long-lived threads of the program's own (the event tap's). A started thread is never joined: it
// runs until the process ends.

#include <functional>
#include <string>

namespace platform {

struct Thread {
    // The system keeps at most 15 bytes of a thread's name; longer names are cut.
    static constexpr std::size_t kMaxNameBytes = 15;

    // Starts `body` on a new, detached thread named `name`. `userInteractive` asks for the
    // scheduling class of work the user waits on; where the system cannot grant it the thread
    // runs at the normal class.
    static void start(const std::string& name, bool userInteractive, std::function<void()> body);

    // The calling thread's name as the system keeps it.
    static std::string currentName();
};

}  // namespace platform
