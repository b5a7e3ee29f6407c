#pragma once

#include <cstdint>
#include <string_view>

#include "KestramondCore/input/ModifierFlags.h"

namespace kestramond {

// Which of the two Option keys a flag set says is down. Besides the device-independent Option
// flag, the flags carry one device-dependent bit per side.
struct OptionKeys {
    static constexpr std::string_view keyID = "option";
    static constexpr std::uint64_t leftBit = 0x20;
    static constexpr std::uint64_t rightBit = 0x40;
    static constexpr std::uint64_t optionBit = ModifierFlags::option;

    struct Down {
        bool left = false;
        bool right = false;
        bool any() const { return left || right; }
        bool operator==(const Down&) const = default;
    };

    // Without the Option flag neither side is down, whatever the side bits say. An Option flag
    // with no side bit at all counts as the left key.
    static Down down(std::uint64_t flags);
};

}  // namespace kestramond
