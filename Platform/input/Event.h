#pragma once

// An input event as the system describes it: its type (the system's numbers), where it happened,
// its modifier flags, its key code, time and integer fields, and the text a key types. The event
// tap, the event monitors and the application's current event all carry this value. A copy never
// allocates: the text is held inline.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <string_view>

#include "Platform/geometry/Point.h"

namespace platform {

enum class EventType : std::uint32_t {
    null = 0,
    leftMouseDown = 1,
    leftMouseUp = 2,
    rightMouseDown = 3,
    rightMouseUp = 4,
    mouseMoved = 5,
    leftMouseDragged = 6,
    rightMouseDragged = 7,
    keyDown = 10,
    keyUp = 11,
    flagsChanged = 12,
    systemDefined = 14,
    scrollWheel = 22,
    otherMouseDown = 25,
    otherMouseUp = 26,
    otherMouseDragged = 27,
    gesture = 29,
    // The Dock's own control events (desktop and Space swipes among them).
    dockControl = 30,
    quickLook = 33,
    pressure = 34,
    // Notices an event tap's callback gets when the system switched the tap off.
    tapDisabledByTimeout = 0xFFFFFFFE,
    tapDisabledByUserInput = 0xFFFFFFFF,
};

// Event masks for monitors and taps: one bit per event type (the notices have none).
using EventMask = std::uint64_t;
// A trackpad scroll's phase; the momentum after the fingers lift has none.
enum class ScrollPhase : std::uint8_t { none, mayBegin, began, changed, stationary, ended, cancelled };

constexpr EventMask eventMaskFor(EventType type) {
    return static_cast<std::uint32_t>(type) < 64 ? EventMask{1} << static_cast<std::uint32_t>(type)
                                                 : EventMask{0};
}

// The integer fields the program reads and writes, by their system numbers.
enum class EventField : std::uint32_t {
    // Mouse buttons: the click count (1 to 3) and the button's number (0 left, 1 right, 2 centre).
    mouseClickState = 1,
    mouseButtonNumber = 3,
    mouseDeltaX = 4,
    mouseDeltaY = 5,
    keyboardAutorepeat = 8,
    keyboardKeycode = 9,
    sourceUnixProcessID = 41,
    sourceUserData = 42,
    // Scrolls: the point delta on the vertical and the horizontal axis, and the momentum phase
    // (0: the hand).
    scrollWheelPointDeltaAxis1 = 96,
    scrollWheelPointDeltaAxis2 = 97,
    scrollWheelMomentumPhase = 123,
    // Dock control events: the HID event type, and the gesture's phase (1: began).
    hidEventType = 110,
    gesturePhase = 132,
};

// One finger of a trackpad gesture frame.
struct GestureTouch {
    enum class Phase : std::uint8_t { began, moved, stationary, ended, cancelled };
    std::int64_t identity = 0;
    Point normalised;  // 0 to 1 on each axis, y up
    Phase phase = Phase::began;
    bool touching() const {
        return phase == Phase::began || phase == Phase::moved || phase == Phase::stationary;
    }
    bool operator==(const GestureTouch&) const = default;
};

struct Event {
    static constexpr std::size_t kMaxText = 8;

    EventType type = EventType::null;
    // Global display coordinates, origin at the top left of the primary display.
    Point location;
    std::uint64_t flags = 0;
    std::uint16_t keyCode = 0;
    double timestamp = 0;  // seconds of uptime; 0: not stamped
    // The time the event's source (an X server, a compositor) stamped it with, in milliseconds
    // of the source's own clock, wrapping at 2^32, and which clock that is (0: no such stamp).
    // Only the difference between two stamps of one clock means anything.
    std::uint32_t sourceMs = 0;
    std::uint32_t sourceClock = 0;
    std::int64_t deltaX = 0;
    std::int64_t deltaY = 0;
    std::int64_t clickState = 0;    // field 1
    std::int64_t buttonNumber = 0;  // field 3
    std::int64_t autorepeat = 0;
    std::int64_t sourcePid = 0;
    std::int64_t sourceUserData = 0;
    // The UTF-16 text a key press types (at most `kMaxText` units).
    std::array<char16_t, kMaxText> text{};
    std::uint8_t textLength = 0;
    // ---- Trackpad and scroll fields ----
    std::int64_t scrollPointDelta = 0;     // field 96
    std::int64_t scrollPointDeltaX = 0;    // field 97: sideways, positive to the left
    std::int64_t scrollMomentumPhase = 0;  // field 123
    // The fingers' scroll phase on a trackpad (a classic wheel has none).
    ScrollPhase scrollPhase = ScrollPhase::none;
    std::int64_t hidEventType = 0;         // field 110
    std::int64_t gesturePhase = 0;         // field 132
    // A pressure event's stage (0 none, 1 click, 2 firm press) and force (0 to 1).
    std::int64_t pressureStage = 0;
    double pressure = 0;
    // The window of this application the event is for (0: none), and the point in it (y up).
    int windowNumber = 0;
    Point locationInWindow;
    // A gesture frame's touches, the first `kMaxTouches`.
    static constexpr std::size_t kMaxTouches = 10;
    std::array<GestureTouch, kMaxTouches> touches{};
    std::uint8_t touchCount = 0;

    // Field 9 is the key code; an unknown field reads 0 and ignores writes.
    std::int64_t integerValue(EventField field) const {
        switch (field) {
            case EventField::mouseClickState:
                return clickState;
            case EventField::mouseButtonNumber:
                return buttonNumber;
            case EventField::mouseDeltaX:
                return deltaX;
            case EventField::mouseDeltaY:
                return deltaY;
            case EventField::keyboardAutorepeat:
                return autorepeat;
            case EventField::keyboardKeycode:
                return keyCode;
            case EventField::sourceUnixProcessID:
                return sourcePid;
            case EventField::sourceUserData:
                return sourceUserData;
            case EventField::scrollWheelPointDeltaAxis1:
                return scrollPointDelta;
            case EventField::scrollWheelPointDeltaAxis2:
                return scrollPointDeltaX;
            case EventField::scrollWheelMomentumPhase:
                return scrollMomentumPhase;
            case EventField::hidEventType:
                return hidEventType;
            case EventField::gesturePhase:
                return gesturePhase;
        }
        return 0;
    }
    void setIntegerValue(EventField field, std::int64_t value) {
        switch (field) {
            case EventField::mouseClickState:
                clickState = value;
                break;
            case EventField::mouseButtonNumber:
                buttonNumber = value;
                break;
            case EventField::mouseDeltaX:
                deltaX = value;
                break;
            case EventField::mouseDeltaY:
                deltaY = value;
                break;
            case EventField::keyboardAutorepeat:
                autorepeat = value;
                break;
            case EventField::keyboardKeycode:
                keyCode = static_cast<std::uint16_t>(value);
                break;
            case EventField::sourceUnixProcessID:
                sourcePid = value;
                break;
            case EventField::sourceUserData:
                sourceUserData = value;
                break;
            case EventField::scrollWheelPointDeltaAxis1:
                scrollPointDelta = value;
                break;
            case EventField::scrollWheelPointDeltaAxis2:
                scrollPointDeltaX = value;
                break;
            case EventField::scrollWheelMomentumPhase:
                scrollMomentumPhase = value;
                break;
            case EventField::hidEventType:
                hidEventType = value;
                break;
            case EventField::gesturePhase:
                gesturePhase = value;
                break;
        }
    }

    std::int64_t stage() const { return pressureStage; }
    bool isARepeat() const { return autorepeat != 0; }

    std::u16string_view unicodeString() const { return {text.data(), textLength}; }
    // Keeps the first `kMaxText` units.
    void setUnicodeString(std::u16string_view value) {
        textLength = static_cast<std::uint8_t>(std::min(value.size(), kMaxText));
        text = {};
        for (std::size_t i = 0; i < textLength; ++i) text[i] = value[i];
    }

    std::span<const GestureTouch> gestureTouches() const { return {touches.data(), touchCount}; }
    // Keeps the first `kMaxTouches`.
    void setGestureTouches(std::span<const GestureTouch> value) {
        touchCount = static_cast<std::uint8_t>(std::min(value.size(), kMaxTouches));
        touches = {};
        for (std::size_t i = 0; i < touchCount; ++i) touches[i] = value[i];
    }

    // ---- System-defined events (type 14): the media keys ----
    std::int16_t subtype = 0;
    std::int64_t data1 = 0;
    std::int64_t data2 = 0;

    bool operator==(const Event&) const = default;

    // A clock number no other source of this process uses (never 0): one per connection.
    static std::uint32_t newSourceClock() {
        static std::atomic<std::uint32_t> last{0};
        return ++last;
    }
};

}  // namespace platform
