#pragma once

// A menu item's shortcut as another app's accessible tree states it, in the Accessibility menu
// attributes' terms. GTK states an item's bindings as "mnemonic;mnemonic path;accelerator"
// ("s;<Alt>f:s;<Primary>s"), each in its accelerator syntax ("<Control><Shift>s", "Delete");
// Qt states the shortcut alone in its own ("Ctrl+Shift+S"). Linux's modifiers are the program's
// own: Control is control (a shortcut without Super has no command key), Alt is option, Super
// (and Meta, Hyper) is command. Any thread; the text is outside input.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::atspi {

struct MenuShortcut {
    // The Accessibility menu modifier bits.
    static constexpr int kShift = 1, kOption = 2, kControl = 4, kNoCommand = 8;

    // "AXMenuItemCmdChar": the key's character, lower case; empty for a named key.
    std::string character;
    // "AXMenuItemCmdVirtualKey": the virtual key code of a named key (Return, F5, Left...);
    // 0 with a character.
    std::uint16_t virtualKey = 0;
    // "AXMenuItemCmdModifiers".
    int modifiers = kNoCommand;
    bool operator==(const MenuShortcut&) const = default;
};

// The shortcut `binding` names; none when it holds only mnemonics, a sequence of several
// chords, or names no key.
std::optional<MenuShortcut> menuShortcut(std::string_view binding);

// One chord in either syntax: "<Primary><Shift>s", "Ctrl+Shift+S", "F5", "Ctrl++".
std::optional<MenuShortcut> parseChord(std::string_view chord);

}  // namespace platform::atspi
