#pragma once

// Stand-in for the window manager until window management is built: window commands and focus
// requests are recorded in `StandInCalls` ("WindowManager.apply leftHalf", "WindowManager.focus
// com.apple.Safari why=undo window's hotkey"); the focus completion runs on the next main-queue
// turn. `axAsync` is real: its serial queue keeps Accessibility calls off the main thread.

#include <sys/types.h>

#include <functional>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/ax/AxElement.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/SerialQueue.h"

namespace kestramond {

struct WindowManager {
    static constexpr const char* kAxQueueLabel = "com.kestramond.windowmanager.ax";

    // Applies the window command of that name to the ring's target window.
    static void apply(const std::string& command) {
        StandInCalls::record("WindowManager.apply " + command);
    }
    // Raises the window (activating its app) and calls `done` when it is up.
    static void focus(const platform::AxElement& window, pid_t pid, const std::string& bundleId,
                      const std::string& why, std::function<void()> done) {
        (void)window;
        StandInCalls::record("WindowManager.focus " + bundleId + " pid=" + std::to_string(pid) +
                             " why=" + why);
        if (done) platform::MainQueue::async(std::move(done));
    }
    // Runs the block on the Accessibility queue.
    static void axAsync(std::function<void()> block) { axQueue().async(std::move(block)); }
    static platform::SerialQueue& axQueue() {
        static auto& queue = *new platform::SerialQueue(kAxQueueLabel);
        return queue;
    }
};

}  // namespace kestramond
