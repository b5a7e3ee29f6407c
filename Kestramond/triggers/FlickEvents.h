#pragma once

// What the touch monitor and the hand's gestures tell the developer oscilloscope: the verdict of
// a trackpad burst (`fewFingers` carries the count) and the verdict of one flick commit.

namespace kestramond {

struct TouchPadEvent {
    enum class Kind { fewFingers, tap, vetoMove, click, tooSlow };
    Kind kind = Kind::tap;
    int fingers = 0;
    static TouchPadEvent fewFingers(int n) { return {Kind::fewFingers, n}; }
    bool operator==(const TouchPadEvent&) const = default;
};

enum class FlickVerdict { fired, armed, steadyArm, ignored };

}  // namespace kestramond
