#pragma once

// The keyboard shortcuts another running app shows in its menus, read through the Accessibility
// API. A quick scan and the label map it gives are kept per app for the rest of the run (an app
// that yields nothing the first time, say without the Accessibility permission, keeps yielding
// nothing). A deep scan brings the app to the front for a moment, opens and closes each of its
// top-level menus so they fill in, and scans again. Quick scans and label maps: any thread;
// `discover`: main thread.

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ax/AxElement.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct DiscoveredShortcut {
    platform::Uuid id;  // new for every record of every scan
    // The titles of the menus above the item (untitled menus left out), then its own title.
    std::vector<std::string> path;
    std::string label;          // the item's title, empty when it has none
    std::string hotkeyNatural;  // "shift+cmd+s"
    std::string hotkeyQMK;      // never empty
    bool operator==(const DiscoveredShortcut&) const = default;
};

struct MenuBarScanner {
    // Label key to the label of the first menu item with that shortcut.
    using Labels = std::map<std::string, std::string>;
    using Completion = std::function<void(std::vector<DiscoveredShortcut>)>;

    // Waits of the deep scan: after the activation, after each menu opens, after the last.
    static constexpr double kActivationWait = 0.45;
    static constexpr double kMenuOpenPause = 0.04;
    static constexpr double kSettleWait = 0.15;
    // A quick scan with more records than this is taken as complete.
    static constexpr std::size_t kEnoughRecords = 14;
    // The menu bar is depth 0; deeper elements are not read.
    static constexpr int kMaxDepth = 9;

    // The app's shortcuts, cached; none when the identifier is empty or the app does not run.
    static std::optional<std::vector<DiscoveredShortcut>> quickScan(const std::string& bundleId);
    // The app's label map, cached; none when `quickScan` gives none.
    static std::optional<Labels> quickLabels(const std::string& bundleId);
    // A fresh scan of that process's menus, never cached; empty on any failure.
    static std::vector<DiscoveredShortcut> scanMenuBar(pid_t pid);
    // The quick list at once when it holds more than 14 records or the app may not be brought
    // forward; else the deep list merged with the quick one, later on the main queue. The
    // completion runs exactly once.
    static void discover(const std::string& bundleId, bool allowActivate, Completion completion);

    // "keyCode|flags" of a hotkey the key-code map reads; else the hotkey lower-cased.
    static std::string labelKey(std::string_view hotkey);

private:
    static void walk(const platform::AxElement& element, const std::vector<std::string>& path,
                     int depth, std::vector<DiscoveredShortcut>& into);
    static void pokeEachTopLevelMenu(pid_t pid);
};

}  // namespace kestramond
