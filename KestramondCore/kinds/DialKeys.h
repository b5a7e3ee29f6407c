#pragma once

// Stand-in for the dial key rules until the dials are built: the keys that turn an open dial one
// notch (the arrows) and the keys that close it (Escape, Return, keypad Enter), without modifiers
// other than Shift.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestramond {

struct DialKeys {
    static constexpr std::uint16_t left = 123;
    static constexpr std::uint16_t right = 124;
    static constexpr std::uint16_t down = 125;
    static constexpr std::uint16_t up = 126;
    static constexpr std::uint16_t returnKey = 36;
    static constexpr std::uint16_t keypadEnter = 76;
    static constexpr std::uint16_t escape = 53;

    // -1, +1, or none when the key turns nothing.
    static std::optional<int> turn(std::uint16_t keyCode, std::uint64_t flags) {
        if (flags & kBlocking) return std::nullopt;
        if (keyCode == left || keyCode == down) return -1;
        if (keyCode == right || keyCode == up) return +1;
        return std::nullopt;
    }
    static bool closes(std::uint16_t keyCode, std::uint64_t flags) {
        if (flags & kBlocking) return false;
        return keyCode == escape || keyCode == returnKey || keyCode == keypadEnter;
    }

private:
    // Command, Control and Option keep a key for the front app.
    static constexpr std::uint64_t kBlocking = 0x100000 | 0x40000 | 0x80000;
};

// Stand-in for the dial step rules: which modifiers make a dial turn finely, and which chords and
// presses belong to a live dial.
struct DialStep {
    // The steps the pill editor offers (fractions of the full range), and a volume's default.
    static constexpr std::array<double, 4> options{0.01, 0.02, 0.05, 0.1};
    static constexpr double volumeDefault = 0.01;
    static constexpr std::uint64_t kShift = 0x20000, kControl = 0x40000, kOption = 0x80000,
                                   kCommand = 0x100000;
    // Exactly Option and Shift, of the four modifiers.
    static bool fineHeld(std::uint64_t flags) {
        return (flags & (kShift | kControl | kOption | kCommand)) == (kShift | kOption);
    }
    static bool dialOwnsChord(std::uint64_t flags, bool dialLive) {
        return dialLive && (flags & kOption) && (flags & kShift) && !(flags & kControl) &&
               !(flags & kCommand);
    }
    static bool pressSkipsSwipe(const char* keyID, bool dialLive);
};

inline bool DialStep::pressSkipsSwipe(const char* keyID, bool dialLive) {
    const std::string_view id(keyID);
    return dialLive && (id == "option" || id == "shift");
}

}  // namespace kestramond
