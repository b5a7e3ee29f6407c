#pragma once

// Delivers this application's mouse and key events, once its local monitors have left them, to
// its windows: a press goes to the front-most visible window under the pointer that takes mouse
// events, to the deepest view there, and makes that window key when it starts editing a text
// there and can become key (the text field needs the keys: so does a panel that becomes key only
// if needed, or one that takes no focus from the front app); drags and the release go to the view
// that took the press, and a window movable by its background follows a drag that began on its
// background. A key goes to the key window: Return clicks its enabled button whose key
// equivalent is Return, Escape one whose key equivalent is Escape, else the window's cancel
// operation; another key goes to the view editing a text with the field editor, then to the
// content view. Main thread only.

#include "Platform/input/Event.h"

namespace platform::sim {

struct SimWindowEvents {
    // Returns whether a window took the event.
    static bool deliver(const Event& event);
    // Tracking areas hear every pointer move, whichever application is active (the moves this
    // application gets reach them through `deliver`).
    static void trackPointer(const Event& event);
    // Forgets a press in progress (tests, between cases).
    static void reset();
};

}  // namespace platform::sim
