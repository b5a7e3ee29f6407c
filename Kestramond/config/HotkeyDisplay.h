#pragma once

// A stored hotkey string as people read it: modifier glyphs in the order ⇪ ⌃ ⌥ ⇧ ⌘, then the
// key's glyph or its upper-cased name, joined by single spaces, " ×2" after a double tap. Also
// as key caps (the key text kept whole) and as chips (split at every space). Pure, any thread;
// view bodies call these on every redraw, so they allocate only their results.

#include <string>
#include <string_view>
#include <vector>

#include "Platform/ui/View.h"

namespace kestramond {

struct HotkeyDisplay {
    // The double-tap mark people see; the stored form keeps " x2" with a Latin x.
    static constexpr std::string_view kDoubleTapMark = "\u00D72";

    // Never fails: text it cannot read comes back upper-cased; blank text gives "".
    static std::string format(std::string_view hotkey);
    static std::vector<std::string> caps(std::string_view hotkey);
    static std::vector<std::string> chips(std::string_view hotkey);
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
