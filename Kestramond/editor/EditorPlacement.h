#pragma once

// Stand-in for the floating-window placement bookkeeping until the editor windows are built:
// counts the change reports.

#include "Kestramond/StandInCalls.h"

namespace kestramond {

struct EditorPlacement {
    static void windowsChanged() { StandInCalls::record("EditorPlacement.windowsChanged"); }
};

}  // namespace kestramond
