#pragma once

// What the open ring keeps for its layer changes: the caption's linger, the keyboard-lock watch
// and the hub-swipe accumulator. Main thread only.

#include <optional>
#include <string>

#include "KestramondCore/input/TwoFingerStep.h"
#include "Platform/runtime/WorkItem.h"

namespace kestramond {

struct LayerChangeState {
    // The pending end of a lingering caption.
    std::optional<platform::WorkItem> captionWork;
    // The caption stays up even on the start layer.
    bool captionLingers = false;
    // Shown in place of the layer text while the caption lingers.
    std::optional<std::string> captionNote;
    // Secure input is on: the event tap sees no key presses.
    bool keyboardLocked = false;
    // The keyboard-lock watch's generation; a watch of an older one stops.
    int keyboardLockSerial = 0;
    // The next look runs even before the ring shows.
    bool keyboardLockFirstLook = false;
    TwoFingerStep::State layerSwipe;
};

}  // namespace kestramond
