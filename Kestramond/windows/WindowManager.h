#pragma once

// The window manager: the serial Accessibility queue window work runs on, bringing an app to the
// front with a bounded wait and a fallback, focusing one window of an app and reporting what
// came forward, and raising a window through the window server. Window commands (`apply`) are
// still recorded in `StandInCalls` ("WindowManager.apply leftHalf") until they are built.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/ax/AxElement.h"
#include "Platform/runtime/SerialQueue.h"

namespace kestramond {

struct WindowManager {
    static constexpr const char* kAxQueueLabel = "com.kestramond.windowmanager.ax";
    // Every element the manager talks to answers within this, or the call fails.
    static constexpr double kAxTimeout = 0.25;
    static constexpr double kFocusActivateCap = 0.5;

    // Applies the window command of that name to the ring's target window.
    static void apply(const std::string& command) {
        StandInCalls::record("WindowManager.apply " + command);
    }

    // Runs the block on the Accessibility queue.
    static void axAsync(std::function<void()> block) { axQueue().async(std::move(block)); }
    static platform::SerialQueue& axQueue();

    // Brings the app to the front. Main thread; `done` runs once on the main thread, when the
    // app came forward or the attempt is over (at most 2 × `cap` after the Accessibility write).
    static void activate(pid_t pid, const std::string& bundleId, const std::string& why, double cap,
                         std::function<void()> done);
    // Raises the window (un-minimising it, activating its app), then logs what came forward and
    // calls `done` on the main thread.
    static void focus(const platform::AxElement& window, pid_t pid, const std::string& bundleId,
                      const std::string& why, std::function<void()> done);
    // Brings that window of the process to the front through the window server; true when the
    // server took the request. Synchronous; called from the Accessibility queue.
    static bool frontWindow(pid_t pid, std::uint32_t windowID);
    // The title of the focused window of the process, when it reads as text.
    static std::optional<std::string> focusedWindowTitle(std::optional<pid_t> pid);
};

}  // namespace kestramond
