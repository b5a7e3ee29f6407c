#pragma once

#include <cstdint>

namespace kestramond {

// The device-independent modifier bits of a 64-bit event flag set, as the event tap reports
// them. Every rule of the input grammar and every stored chord uses these numbers.
struct ModifierFlags {
    static constexpr std::uint64_t capsLock = 0x10000;
    static constexpr std::uint64_t shift = 0x20000;
    static constexpr std::uint64_t control = 0x40000;
    static constexpr std::uint64_t option = 0x80000;
    static constexpr std::uint64_t command = 0x100000;
    // The secondary-function (fn) flag.
    static constexpr std::uint64_t fn = 0x800000;

    // Shift, Control, Option and Command.
    static constexpr std::uint64_t hyper = shift | control | option | command;
    // Shift, Control and Option.
    static constexpr std::uint64_t meh = shift | control | option;
    // Caps Lock, Shift, Control, Option and Command: the bits a hotkey string can name.
    static constexpr std::uint64_t chordBits = capsLock | hyper;
};

static_assert(ModifierFlags::hyper == 0x1E0000);
static_assert(ModifierFlags::meh == 0xE0000);
static_assert(ModifierFlags::chordBits == 0x1F0000);

}  // namespace kestramond
