#pragma once

// The window handle store: the Accessibility element of window-server windows, with their owner,
// by window number. Handles are found ahead of time by background scans (one per process, once
// the ring is closed, at most every 30 s) and by every window resolution; asking never searches.

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "Kestramond/windows/CensusWindow.h"
#include "Platform/ax/AxElement.h"
#include "Platform/runtime/SerialQueue.h"

namespace kestramond {

class WindowHandles {
public:
    static constexpr const char* kQueueLabel = "com.kestramond.windowhandles";
    // Idle checks a scan waits through while the ring is visible, before it runs anyway.
    static constexpr int kMaxPostponements = 40;

    struct Kept {
        pid_t pid = 0;
        platform::AxElement elt;
    };

    static WindowHandles& shared();

    // A census read's windows: prunes closed windows' handles and schedules scans for windows
    // without one. Any thread (the census queue).
    void learn(const std::vector<CensusWindow>& windows);
    // The verified element of that window of that process, or none. Any thread.
    std::optional<platform::AxElement> handle(std::uint32_t windowID, pid_t pid);
    // Records the element of a window (the window resolution does, for every window it meets).
    void keep(std::uint32_t windowID, pid_t pid, const platform::AxElement& element);

    // Test views.
    std::map<std::uint32_t, Kept> kept() const;
    std::map<pid_t, std::set<std::uint32_t>> missed() const;
    bool isScanning(pid_t pid) const;
    void reset();

private:
    WindowHandles();
    void scanWhenIdle(pid_t pid, std::set<std::uint32_t> missing, int tries);
    void scan(pid_t pid, const std::set<std::uint32_t>& missing);

    mutable std::mutex lock_;
    std::map<std::uint32_t, Kept> kept_;
    std::map<pid_t, double> lastScan_;  // monotonic seconds
    std::map<pid_t, std::set<std::uint32_t>> missed_;
    std::set<pid_t> scanning_;
    platform::SerialQueue queue_;
};

}  // namespace kestramond
