#pragma once

// The hover cues' memory: whether the pointer was on an open bloom's hub (its tick is
// edge-triggered), whether a folder's tilt waits for the hand, until when hover clicks stay
// silent (uptime), and the last menu voice that sounded (process-wide). Main thread only.

namespace kestramond {

struct HoverCueState {
    bool cursorWasOnBloomHub = true;
    bool folderTiltAwaitsHand = false;
    double hoverClickMutedUntil = 0;

    // The last menu voice that sounded (uptime) and whether it was the alternates' voice.
    static inline double lastMenuVoiceAt = 0;
    static inline bool lastMenuVoiceWasAlternate = false;
};

}  // namespace kestramond
