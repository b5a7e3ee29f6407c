#pragma once

// How large one dial notch is, when the fine mode holds, and which chords and presses belong to
// an open dial.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "KestramondCore/kinds/DialKeys.h"

namespace kestramond {

struct DialStep {
    // The step sizes the pill editor offers for a dial's `dialStep`.
    static constexpr std::array<double, 4> options{0.01, 0.02, 0.05, 0.1};
    static constexpr double fineDivisor = 4;
    static constexpr double volumeDefault = 0.01;

    // A custom step above 0; else the volume default for a volume target; else none.
    static std::optional<double> effective(std::optional<double> custom, bool volume) {
        if (custom && *custom > 0) return custom;
        if (volume) return volumeDefault;
        return std::nullopt;
    }
    static double perNotch(std::optional<double> custom, double defaultCoarse, double defaultFine,
                           bool fine) {
        if (custom && *custom > 0) return fine ? *custom / fineDivisor : *custom;
        return fine ? defaultFine : defaultCoarse;
    }
    // Of the four modifiers, exactly option and shift.
    static bool fineHeld(std::uint64_t flags) {
        return (flags & (DialKeys::shift | DialKeys::control | DialKeys::option |
                         DialKeys::command)) == (DialKeys::shift | DialKeys::option);
    }
    // Over an open dial, option and shift (without control or command) stay the fine chord.
    static bool dialOwnsChord(std::uint64_t flags, bool dialLive) {
        return dialLive && (flags & DialKeys::option) && (flags & DialKeys::shift) &&
               !(flags & (DialKeys::control | DialKeys::command));
    }
    static bool pressSkipsSwipe(std::string_view keyID, bool dialLive) {
        return dialLive && (keyID == "option" || keyID == "shift");
    }
};

}  // namespace kestramond
