#pragma once

// Stand-in for the floating-window placement bookkeeping until the editor windows are built:
// counts the change reports and tells the slot the open ring fills.

#include <functional>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

struct EditorPlacement {
    // Called when the editor windows move; the open ring fills it.
    static inline std::function<void()> onWindowsChanged;
    static void windowsChanged() {
        StandInCalls::record("EditorPlacement.windowsChanged");
        if (onWindowsChanged) onWindowsChanged();
    }
};

}  // namespace kestramond
