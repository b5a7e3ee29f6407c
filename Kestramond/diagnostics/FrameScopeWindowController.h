#pragma once

// Stand-in for the frame HUD under the ring until it is built: it is told of each open and close
// of the menu, and records them. It makes no window.

#include "Kestramond/StandInCalls.h"

namespace kestramond {

class FrameScopeWindowController {
public:
    void menuDidOpen() { StandInCalls::record("FrameScopeWindowController.menuDidOpen"); }
    void menuDidClose() { StandInCalls::record("FrameScopeWindowController.menuDidClose"); }
};

}  // namespace kestramond
