#pragma once

// A stored hotkey string as people read it: modifier glyphs in the order ⇪ ⌃ ⌥ ⇧ ⌘, then the
// key's glyph or its upper-cased name, joined by single spaces, " ×2" after a double tap. Also
// as key caps (the key text kept whole) and as chips (split at every space). Where the desktop
// names keys in words (`SystemInfo::namesKeysInWords`), the same hotkey reads as its shortcut
// settings show one: "Ctrl+Alt+Shift+Super+Tab" (`cmd` is Super), each word a cap and a chip.
// The stored text never changes. Pure, any thread; view bodies call these on every redraw, so
// they allocate only their results.

#include <string>
#include <string_view>
#include <vector>

#include "Platform/ui/View.h"

namespace kestramond {

struct HotkeyDisplay {
    // The double-tap mark people see; the stored form keeps " x2" with a Latin x.
    static constexpr std::string_view kDoubleTapMark = "\u00D72";

    // Whether this desktop names keys in words rather than glyphs.
    static bool inWords();
    // Never fails: text it cannot read comes back upper-cased; blank text gives "".
    static std::string format(std::string_view hotkey);
    static std::vector<std::string> caps(std::string_view hotkey);
    static std::vector<std::string> chips(std::string_view hotkey);
    // The hotkey as menu rows and console lines name it: the stored text itself where keys show
    // as glyphs, the words otherwise.
    static std::string named(std::string_view hotkey);

    // A modifier key of the modifier table ("control", "option", "shift", "command",
    // "capslock", "fn"): its glyph ("⌃"), its name inside sentences ("control"), glyph and name
    // ("⌃ Control"), and its key cap ("⌃ control"); each of them the key's word ("Ctrl", "Alt",
    // "Shift", "Super", "Caps Lock", "Fn") where keys are named in words.
    static std::string modifierKey(std::string_view id);
    static std::string modifierName(std::string_view id);
    static std::string modifierLabel(std::string_view id);
    static std::string modifierCap(std::string_view id);
    // The glyph a two-line key cap shows above the key's name: none for fn, none where keys are
    // named in words (the cap shows the word alone).
    static std::string modifierCapGlyph(std::string_view id);
};

// One chip of a hotkey: its text in a small tinted circle.
struct KeyChip {
    std::string key;

    // 11 pt for one or two characters, 8.5 pt for more.
    static double fontSize(std::string_view key);
    platform::ui::View body(platform::ui::Context&) const;
    bool operator==(const KeyChip&) const = default;
};

}  // namespace kestramond
