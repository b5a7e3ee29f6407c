#pragma once

// Stand-in for the menu scanner until the action executors are built. An app that does not run
// cannot be scanned (none); a running app answers with the labels a test gave it, else with none
// found (an empty map).

#include <map>
#include <optional>
#include <string>

namespace kestramond {

struct MenuBarScanner {
    // Hotkey text to menu-item label of the app's menu shortcuts.
    using Labels = std::map<std::string, std::string>;

    static std::optional<Labels> quickLabels(const std::string& bundleId);
    static void setQuickLabels(const std::string& bundleId, Labels labels);
};

}  // namespace kestramond
