#pragma once

// Keeps the program's panels on every desktop and full-screen Space: `pin` puts a window into a
// private window-server space of this process, at absolute level 0 and shown everywhere;
// `pinAboveEverything` puts one into a second space at the cursor's window level, above every
// other window. A pinned window leaves its other spaces, so no desktop switch takes it along.
// The window server's space calls are looked up once each, on first use; without them a pin
// does nothing and the panels behave as ordinary windows.

#include <optional>
#include <set>

#include "Platform/appkit/Window.h"
#include "Platform/windows/WindowServerPrivate.h"

namespace kestramond {

struct StationarySpace {
    // Main thread. True when the window is in the private space now (or was already); a window
    // the server has not numbered yet cannot be. A window pinned before costs one lookup.
    static bool pin(platform::Window* window);
    // Main thread. The same for the top space.
    static bool pinAboveEverything(platform::Window* window);
    // Main thread, at quit: destroys both spaces and forgets every pin.
    static void destroyAll();
    // Whether the window server places that window on any space at all; none when that cannot
    // be asked. Any thread (the census asks from its queue).
    static std::optional<bool> isOnAnySpace(int windowNumber);

    // What the tests read (main thread).
    static bool isPinned(const platform::Window& window);
    static platform::SpaceID spaceID();
    static platform::SpaceID cursorSpaceID();
    static std::set<int> pinned();
    static std::set<int> cursorPinned();

private:
    // The screen configuration changed: the private space is made anew for the windows still
    // pinned, and the top space is forgotten until its windows pin again.
    static void handleDisplayChange();
};

}  // namespace kestramond
