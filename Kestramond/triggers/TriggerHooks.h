#pragma once

// What the trigger engine asks of the floors above it: the dial panel and the corner dials, the
// folder strips, the side panel and the settings window, the trigger's timing guide and the open
// ring. Each is a function the app shell fills in at start-up; until then each answers as if its
// surface were absent (no frame, no strip, nothing shown). The frames and the strips' focus are
// read on the tap thread, the rest is called on the main thread.

#include <string>

#include "Platform/geometry/Point.h"
#include "Platform/geometry/Rect.h"

namespace kestramond {

struct TriggerHooks {
    // The dial panel: its face's frame (empty while closed) and whether a swipe from a point
    // reaches it, read on the tap thread; a key's turn, a drag on its face, its close.
    static inline platform::Rect (*dialFaceFrame)() = []() { return platform::Rect{}; };
    static inline bool (*dialSwipeReaches)(platform::Point point) = [](platform::Point) {
        return false;
    };
    static inline void (*dialKeyTurn)(int notches) = [](int) {};
    static inline void (*dialDragBegan)(platform::Point at) = [](platform::Point) {};
    static inline void (*dialDragMoved)(platform::Point to) = [](platform::Point) {};
    static inline void (*dialDragEnded)(bool clicked) = [](bool) {};
    static inline void (*dialClose)() = []() {};
    // The corner dials: their hot frame (empty without one), read on the tap thread; a press and
    // a drag on one.
    static inline platform::Rect (*cornerDialHotFrame)() = []() { return platform::Rect{}; };
    static inline void (*cornerDialPressBegan)(platform::Point at) = [](platform::Point) {};
    static inline void (*cornerDialDragMoved)(platform::Point to) = [](platform::Point) {};
    static inline void (*cornerDialDragEnded)(platform::Point at, bool moved) = [](platform::Point,
                                                                                   bool) {};
    // The folder strips: whether one has the pointer (the shared controller's answer, or the
    // focus flag alone), and a tear's moves.
    static inline bool (*pointerInsideAStrip)() = []() { return false; };
    static inline bool (*anyStripFocused)() = []() { return false; };
    static inline void (*stripTearMoved)(platform::Point to) = [](platform::Point) {};
    static inline void (*stripTearEnded)() = []() {};
    static inline void (*stripTearCancelled)() = []() {};
    // The side panel's close and the settings window's show.
    static inline void (*hideSidePanel)() = []() {};
    static inline void (*showSettings)() = []() {};
    // The timing guide beside the pointer while a trigger key is held.
    static inline bool (*timingGuideEnabled)() = []() { return false; };
    static inline void (*beginTimingGuide)(double pressedAt, bool show) = [](double, bool) {};
    static inline void (*endTimingGuide)(const std::string& reason) = [](const std::string&) {};
    // The open ring: closing it, and the fingers leaving the trackpad.
    static inline void (*dismissRing)(bool animated,
                                      const std::string& reason) = [](bool, const std::string&) {};
    static inline void (*padLifted)() = []() {};
};

}  // namespace kestramond
