#pragma once

// Where an editor-sized window goes, and the one signal through which every floating window of
// the program says that the set or geometry of visible windows changed, so the open ring can
// refresh the zones in which it does not take pointer events.

#include <functional>
#include <memory>

#include "Kestramond/windows/ZonePanel.h"
#include "Platform/geometry/Rect.h"

namespace kestramond {

struct EditorPlacement {
    // The ring installs its zone refresh here each time it shows; one slot, last writer wins.
    // Written and called on the main thread.
    static inline std::function<void()> onWindowsChanged;

    // A frame of `size` centred on the visible frame of the screen under the pointer (else the
    // main screen), kept 8 points inside it where it fits; the right and top edges win where it
    // does not. At the origin without any screen. The gap and the flag change nothing: every
    // editor window is centred.
    static platform::Rect frame(platform::Size size, double extraGap = 0, bool centred = true);

    // The editors' card window of `size` at `level` holding `content`: titled and closable with
    // the title hidden over a transparent bar, moved by its background, kept when the program
    // is not active, on every space, not released when closed. Not placed or shown yet.
    static std::shared_ptr<ZonePanel> cardPanel(platform::Size size, platform::WindowLevel level,
                                                std::shared_ptr<platform::ui::NativeView> content);

    // Any thread. On the main thread the callback runs now and again on the next main-queue turn
    // (after the window system settled); elsewhere once, on the main queue.
    static void windowsChanged();
};

}  // namespace kestramond
