#pragma once

#include <functional>

#include "Platform/runtime/WorkItem.h"

namespace platform {

// The main thread's queue, on `RunLoop::main()`. Callable from any thread.
struct MainQueue {
    static void async(std::function<void()> block);
    static void async(const WorkItem& item);
    // Runs the block `seconds` from now (on the clock's uptime); the item cancels it.
    static WorkItem asyncAfter(double seconds, std::function<void()> block);
    static void asyncAfter(double seconds, const WorkItem& item);
    // Whether the caller runs on the main thread.
    static bool isCurrent();
};

}  // namespace platform
