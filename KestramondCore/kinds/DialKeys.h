#pragma once

// The keys that act on an open dial: the arrows turn it one notch, Return, Escape and keypad
// Enter close it. Key codes and flag words are the platform event system's.

#include <cstdint>
#include <optional>

namespace kestramond {

struct DialKeys {
    static constexpr std::uint16_t left = 123;
    static constexpr std::uint16_t right = 124;
    static constexpr std::uint16_t down = 125;
    static constexpr std::uint16_t up = 126;
    static constexpr std::uint16_t returnKey = 36;
    static constexpr std::uint16_t keypadEnter = 76;
    static constexpr std::uint16_t escape = 53;

    static constexpr std::uint64_t shift = 0x20000, control = 0x40000, option = 0x80000,
                                   command = 0x100000;

    // True for Return, Escape or keypad Enter with none of the four modifiers held.
    static bool closes(std::uint16_t keyCode, std::uint64_t flags) {
        if (flags & (shift | control | option | command)) return false;
        return keyCode == returnKey || keyCode == escape || keyCode == keypadEnter;
    }
    // -1 or +1 for an arrow; none for other keys, with control or command held, or with exactly
    // one of option and shift (both together are the fine mode and turn).
    static std::optional<int> turn(std::uint16_t keyCode, std::uint64_t flags) {
        if (flags & (control | command)) return std::nullopt;
        if (((flags & option) != 0) != ((flags & shift) != 0)) return std::nullopt;
        if (keyCode == left || keyCode == down) return -1;
        if (keyCode == right || keyCode == up) return +1;
        return std::nullopt;
    }
};

}  // namespace kestramond
