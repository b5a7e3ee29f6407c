#pragma once

// The system's global concurrent queues, one per quality of service. In the application their
// blocks run on a small shared pool of worker threads; tests switch them to run each block at
// once on the submitting thread.

#include <functional>

namespace platform {

enum class QualityOfService { userInteractive, userInitiated, utility, background };

struct GlobalQueue {
    // `manual`: blocks wait, in order, until a test drains them.
    enum class Mode { threads, inline_, manual };

    // Any thread. Blocks may run at the same time as each other.
    static void async(QualityOfService qos, std::function<void()> block);

    static void setMode(Mode mode);
    static Mode mode();
    // Runs the blocks waiting in manual mode on the calling thread, the ones they submit
    // included; returns whether any ran. Setting a mode drops the blocks still waiting.
    static bool drain();
};

}  // namespace platform
