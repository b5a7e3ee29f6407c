#pragma once

// The rows of the shortcut map: this program's own hotkeys (its two ring triggers and every pill
// that sends a keystroke), one app's menu shortcuts, and the system's keyboard shortcuts that are
// switched on, by the names the map gives them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/usage/MappedShortcut.h"
#include "Platform/foundation/Coding.h"

namespace kestramond {

struct ShortcutMapData {
    static constexpr const char* kSymbolicHotkeysDomain = "com.apple.symbolichotkeys";
    static constexpr const char* kSymbolicHotkeysKey = "AppleSymbolicHotKeys";

    // The system shortcuts the map shows, by symbolic hotkey id.
    static const std::map<int, std::string>& systemShortcutNames();

    // Source order: the main trigger, the context trigger, then the hotkey pills. Main thread.
    static std::vector<MappedShortcut> kestramondShortcuts();
    // The app's menu items with a title and a shortcut, once per chord and title, sorted by menu
    // (items without one last) and title; empty when the app cannot be scanned. Blocking.
    static std::vector<MappedShortcut> appShortcuts(const std::string& bundleId);
    // The enabled system shortcuts of the table, sorted by label; empty without the domain.
    static std::vector<MappedShortcut> systemShortcuts();
    // The rows a symbolic hotkeys dictionary holds, sorted by label; malformed entries left out.
    static std::vector<MappedShortcut> systemShortcuts(const platform::Json& hotkeys);
};

}  // namespace kestramond
