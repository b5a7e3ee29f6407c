#pragma once

// The content of the shortcut map window: a checker that tells whether a recorded chord is taken
// (by this program's own hotkeys or the system's shortcuts) and which scanned apps use it in
// their menus, above collapsible cards of the own hotkeys, each scanned app's menus, the system's
// shortcuts, the press detective's sightings and the chords tested so far. One model for the life
// of the process, so what is expanded and the last chord tested survive closing the window.
// Main thread, but for the menu scan of `rescan`.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Kestramond/usage/MappedShortcut.h"
#include "Kestramond/usage/ShortcutMapStore.h"
#include "Platform/ui/View.h"

namespace kestramond {

class ShortcutMapModel : public std::enable_shared_from_this<ShortcutMapModel> {
public:
    struct Verdict {
        struct App {
            std::string bid;
            std::string name;
            std::string label;
            bool operator==(const App&) const = default;
        };
        std::vector<std::string> globals;  // at most one own owner, then one system owner
        std::vector<App> apps;             // one per scanned app whose menus use the chord
        bool isFree() const { return globals.empty(); }
        bool operator==(const Verdict&) const = default;
    };

    // Loads the store.
    ShortcutMapModel();

    std::string probe;
    ShortcutMapStore store;
    std::vector<MappedShortcut> kestramondRows;
    std::vector<MappedShortcut> systemRows;
    bool expKestramond = false;
    std::set<std::string> expandedApps;
    bool expSystem = false;
    bool expTested = false;
    // Bare menu titles: one name expands that group in every app card.
    std::set<std::string> expandedCategories;
    bool expDetective = true;
    // Called after every change the view shows.
    std::function<void()> changed;

    // Reloads the own and system rows and rescans the app the map was opened over.
    void openScan();
    // Scans the app's menus off the main thread; a scan that finds rows replaces its stored one.
    void rescan(const std::string& bid, const std::string& name);
    Verdict verdict(const std::string& chord) const;
    // "taken: …", or "free" with how many apps' menus it would override.
    static std::string verdictText(const Verdict& verdict);
    // The recorder's value; each new chord is judged and remembered in the tested list.
    void setProbe(const std::string& chord);
    // Inside the cards' short ease-out.
    void toggle(const std::function<void()>& flip);

private:
    void notify() {
        if (changed) changed();
    }
};

struct ShortcutMapView {
    std::shared_ptr<ShortcutMapModel> model;

    static constexpr double kMinWidth = 480;
    static constexpr double kMinHeight = 520;

    platform::ui::View body(platform::ui::Context& ctx) const;
    bool operator==(const ShortcutMapView&) const = default;
};

}  // namespace kestramond
