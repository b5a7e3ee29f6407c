#pragma once

#include <cstdint>

namespace kestramond {

// One parsed hotkey string: a macOS virtual key code and the modifier bits held with it
// (`ModifierFlags`).
struct ParsedHotkey {
    std::uint16_t keyCode = 0;
    std::uint64_t modifiers = 0;

    bool operator==(const ParsedHotkey&) const = default;
};

}  // namespace kestramond
