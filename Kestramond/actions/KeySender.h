#pragma once

// Posts key presses on the user's behalf: a chord written as a hotkey string ("cmd+v") once the
// user's own modifier keys are up, or a text typed character by character through the current
// keyboard layout. Every event carries the program's own-event marker, so the event tap never
// takes it for the user's. Main thread; the modifier polls and typed presses run on the main
// queue.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "KestramondCore/input/ParsedHotkey.h"

namespace kestramond {

struct KeySender {
    // Every key event the program synthesizes carries this in its source user-data field
    // (field 42); the trigger engine never takes such an event for the user's.
    static constexpr std::int64_t kOwnEventMarker = 0x4B4D4F57;
    // Arrows, Home, End, Page Up, Page Down and Forward Delete: posted with Fn and numeric pad.
    static const std::set<std::uint16_t>& navKeyCodes();
    static constexpr std::uint64_t kNavFlags = 0xA00000;
    // Shift, Control, Option and Command: the modifiers a chord waits for.
    static constexpr std::uint64_t kWaitMask = 0x1E0000;
    static constexpr double kPollInterval = 0.02;
    static constexpr double kModifierWait = 1.0;
    static constexpr double kTypingStep = 0.012;

    // Character (its UTF-8 text) to the key code and flags that type it.
    using LayoutMap = std::map<std::string, std::pair<std::uint16_t, std::uint64_t>>;

    // Parses the hotkey string and posts it once the user's modifiers are up (at most 1 s).
    static void send(const std::string& hotkeyString);
    // Posts the chord once the modifiers are up or `deadline` (an uptime) has passed; `logged`
    // true skips the waiting line.
    static void sendWhenModifiersClear(const ParsedHotkey& hotkey, double deadline, bool logged);
    // Posts the chord's key-down and key-up at once.
    static void postNow(const ParsedHotkey& hotkey);
    // Schedules one press per character, 12 ms apart, and returns at once.
    static void typeString(const std::string& text);
    // The character map of the current keyboard layout (cached per layout id).
    static LayoutMap layoutMap();
    // Forgets the cached map (tests).
    static void resetLayoutCache();
};

}  // namespace kestramond
