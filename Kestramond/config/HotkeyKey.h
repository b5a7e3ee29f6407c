#pragma once

// The text that tells two hotkeys apart: "keyCode|flags" when the hotkey text parses, else the
// whole text in lower case (untrimmed). Pure, any thread.

#include <string>
#include <string_view>

namespace kestramond {

struct HotkeyKey {
    static std::string of(std::string_view hotkey);
};

}  // namespace kestramond
