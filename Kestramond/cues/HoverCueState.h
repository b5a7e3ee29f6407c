#pragma once

// The hover cues' memory: whether the pointer was on an open bloom's hub (its tick is
// edge-triggered), whether a folder's tilt waits for the hand, until when hover clicks stay
// silent (uptime). Main thread only.

namespace kestramond {

struct HoverCueState {
    bool cursorWasOnBloomHub = true;
    bool folderTiltAwaitsHand = false;
    double hoverClickMutedUntil = 0;
};

}  // namespace kestramond
