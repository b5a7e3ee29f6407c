#pragma once

// Stand-in for the shortcut map window until it is built: records its warm-up.

#include <string>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

class ShortcutMapWindowController {
public:
    static ShortcutMapWindowController& shared() {
        static ShortcutMapWindowController& instance = *new ShortcutMapWindowController;
        return instance;
    }

    void prewarm() { StandInCalls::record("ShortcutMapWindowController.prewarm"); }
    void show() { StandInCalls::record("ShortcutMapWindowController.show"); }
};

}  // namespace kestramond
