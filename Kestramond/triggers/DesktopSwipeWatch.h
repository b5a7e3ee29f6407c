#pragma once

// Notices the start of a trackpad swipe between desktops, ahead of the Space change, through a
// listen-only tap on the Dock's control events served by the main run loop. The ring's controller
// installs its receiver at every open; the tap is made once and kept. Main thread.

#include <functional>

namespace kestramond {

struct DesktopSwipeWatch {
    // Keeps `onBegan` as the one receiver (dropping the previous) and makes the tap if there is
    // none yet; a refused tap is logged and tried again at the next install.
    static void install(std::function<void()> onBegan);
    // Whether the tap exists (tests).
    static bool installed();
};

}  // namespace kestramond
