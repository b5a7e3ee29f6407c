#pragma once

// Stand-in for the private window-server spaces until window management is built: it remembers
// which windows were pinned to every space and logs each new pin.

#include <filesystem>
#include <set>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/appkit/Window.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

struct StationarySpace {
    static void destroyAll() {
        StandInCalls::record("StationarySpace.destroyAll");
        pinned().clear();
    }
    // Main thread. True when the window is (already or now) on every space; a window without a
    // number is not.
    static bool pin(platform::Window* window) {
        if (!window || window->windowNumber() <= 0) return false;
        const int number = window->windowNumber();
        if (!pinned().insert(number).second) return true;
        DebugLog::write([number] { return "[SPACE] pinned window " + std::to_string(number); });
        return true;
    }
    static bool isPinned(const platform::Window& window) {
        return pinned().count(window.windowNumber()) > 0;
    }

private:
    static std::set<int>& pinned() {
        static std::set<int>& windows = []() -> std::set<int>& {
            auto* set = new std::set<int>;
            platform::ResetHooks::add("StationarySpace", [set] { set->clear(); });
            return *set;
        }();
        return windows;
    }
};

}  // namespace kestramond
