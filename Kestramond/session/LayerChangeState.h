#pragma once

// What the open ring keeps for its layers: the layer keys handed to the trigger engine, the
// caption's linger, the keyboard-lock watch, the hub-swipe accumulator and the running flight.
// Main thread only.

#include <optional>
#include <string>

#include "Kestramond/session/FlipRamp.h"
#include "KestramondCore/input/RingKeys.h"
#include "KestramondCore/input/TwoFingerStep.h"
#include "Platform/runtime/Timer.h"
#include "Platform/runtime/WorkItem.h"

namespace kestramond {

struct LayerChangeState {
    // The open ring's layer keys as last handed to the trigger engine.
    RingKeys::LayerKeys openRingKeys;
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
    // The watch's look once a second while the ring shows.
    std::optional<platform::Timer> keyboardLockLooks;
    TwoFingerStep::State layerSwipe;
    // The running layer flight, advanced by the frame clock.
    std::optional<FlipRamp> flipRamp;
};

}  // namespace kestramond
