#pragma once

// The command-line options of a launch, read from the process's arguments (the program path
// first), compared exactly and case-sensitively.

#include <optional>
#include <string>
#include <vector>

#include "Kestramond/settings/SettingsTab.h"

namespace kestramond {

struct LaunchOptions {
    using Arguments = std::vector<std::string>;

    // The argument after the first occurrence of `flag`; none when the flag is absent or last.
    static std::optional<std::string> valueAfter(const Arguments& args, const std::string& flag);
    static bool contains(const Arguments& args, const std::string& flag);

    // What `--tab <name>` asks of the settings window's launch tab.
    struct TabChoice {
        bool given = false;                 // false: leave the launch tab as it is
        std::optional<SettingsTab> tab;     // when given: the tab, or none to clear it
    };
    // The name matches a tab's sidebar title or its case name, ignoring case.
    static TabChoice settingsTab(const Arguments& args);

    // Which desktop `--desktop <name>` asks for: "sim", "x11" or "wayland"; automatic (Wayland
    // where WAYLAND_DISPLAY is set and a compositor answers, else X11 where an X server answers,
    // else the simulated one) without the flag; invalid for any other name or none.
    enum class Desktop { automatic, sim, x11, wayland, invalid };
    static Desktop desktop(const Arguments& args);

    // The lines `--dump-menuscan` prints for a bundle: "… : not running" when it could not be
    // scanned, else the count and one line per shortcut, sorted by label.
    static std::vector<std::string> menuScanLines(
        const std::string& bundleId,
        const std::optional<std::vector<std::pair<std::string, std::string>>>& hotkeyLabels);
};

}  // namespace kestramond
