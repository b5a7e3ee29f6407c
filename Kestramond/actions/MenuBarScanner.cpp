/*
 * Reads an application's menu bar through Accessibility and turns each item that has a usable
 * shortcut into a record. `walk` does the reading for `scanMenuBar`; `quickScan` keeps its result
 * per bundle id, and `quickLabels` builds a shortcut-to-title map from that. `discover` goes past
 * the caches: it scans afresh and, if that finds little and it may activate the application, opens
 * the menus and scans again. One mutex guards both caches and is released while an application is
 * being read.
 */
#include "Kestramond/actions/MenuBarScanner.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <set>

#include "Kestramond/log/DebugLog.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "KestramondCore/input/ModifierFlags.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Text.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

using platform::AxElement;
using Shortcuts = std::vector<DiscoveredShortcut>;

// The Accessibility modifier bits of a menu item's shortcut.
constexpr int kMenuShift = 1, kMenuOption = 2, kMenuControl = 4, kMenuNoCommand = 8;

// A `labels` entry is derived from the `scans` entry of the same bundle id. Both stay for the run,
// so menus that change later are not seen by the quick calls until a reset.
struct MenuScanCaches {
    std::mutex lock;
    std::map<std::string, Shortcuts> scans;
    std::map<std::string, MenuBarScanner::Labels> labels;
};

MenuScanCaches& menuScanCaches() {
    static auto& caches = *[] {
        auto* made = new MenuScanCaches;
        platform::ResetHooks::add("MenuBarScanner", [made] {
            std::lock_guard guard(made->lock);
            made->scans.clear();
            made->labels.clear();
        });
        return made;
    }();
    return caches;
}

// A missing attribute and one of another type both read as empty text, so callers need only test
// for that.
std::string menuScanText(const AxElement& element, const char* attribute) {
    return element.copyAttribute(attribute).as<std::string>().value_or("");
}

// A whole number, else 0.
long menuScanInteger(const AxElement& element, const char* attribute) {
    auto number = element.copyAttribute(attribute).as<double>();
    // A fraction, a NaN and an infinity all end as 0, and the bound keeps the cast below within
    // the range of a 64-bit long. A missing modifiers attribute therefore reads as 0.
    if (!number || std::trunc(*number) != *number || std::abs(*number) > 1e15) return 0;
    return static_cast<long>(*number);
}

// The first record of each shortcut-and-label pair, in order.
Shortcuts menuScanDeduplicated(Shortcuts all) {
    // The path is not part of the key: the same shortcut and label found under two menus keeps
    // only the first path. One shortcut with two different labels keeps both records.
    std::set<std::string> seen;
    Shortcuts kept;
    for (auto& record : all)
        if (seen.insert(record.hotkeyNatural + "|" + record.label).second)
            kept.push_back(std::move(record));
    return kept;
}

std::optional<platform::RunningApplication> menuScanApp(const std::string& bundleId) {
    if (bundleId.empty()) return std::nullopt;
    auto running = platform::Workspace::shared().runningApplications(bundleId);
    if (running.empty()) return std::nullopt;
    // With several running copies, the first one listed is used.
    return running.front();
}

}  // namespace

// Builds the key from the parsed chord, so two spellings of one shortcut meet in one entry: key
// code 9 with modifiers 1048576 gives "9|1048576". A text that does not parse is its own key in
// lower case. Lookups in the map from `quickLabels` must use this function too.
std::string MenuBarScanner::labelKey(std::string_view hotkey) {
    if (auto parsed = KeyCodeMap::parse(hotkey))
        return std::to_string(parsed->keyCode) + "|" + std::to_string(parsed->modifiers);
    return platform::text::lowercased(hotkey);
}

std::vector<DiscoveredShortcut> MenuBarScanner::scanMenuBar(pid_t pid) {
    const AxElement app = AxElement::application(pid);
    auto bar = app.copyAttribute("AXMenuBar").as<AxElement>();
    if (!bar) return {};
    Shortcuts found;
    walk(*bar, {}, 0, found);
    return menuScanDeduplicated(std::move(found));
}

// Goes depth first and adds an item before anything below it, so records come in menu order.
// `path` holds the titles above `element`.
void MenuBarScanner::walk(const AxElement& element, const std::vector<std::string>& path, int depth,
                          std::vector<DiscoveredShortcut>& into) {
    // Bounds the recursion, whatever tree the other application reports.
    if (depth > kMaxDepth) return;
    auto children = element.copyAttribute("AXChildren").as<std::vector<AxElement>>();
    if (!children) return;
    for (const AxElement& child : *children) {
        const std::string title = menuScanText(child, "AXTitle");
        const std::string character = menuScanText(child, "AXMenuItemCmdChar");
        const long virtualKey = menuScanInteger(child, "AXMenuItemCmdVirtualKey");
        const long modifiers = menuScanInteger(child, "AXMenuItemCmdModifiers");
        if (!character.empty() || virtualKey != 0) {
            std::uint64_t flags = 0;
            if (modifiers & kMenuShift) flags |= ModifierFlags::shift;
            if (modifiers & kMenuOption) flags |= ModifierFlags::option;
            if (modifiers & kMenuControl) flags |= ModifierFlags::control;
            // Command is the one inverted bit: it is implied unless bit 8 is set. So 0 means
            // Command alone, 1 means Shift and Command, and 12 (4 + 8) means Control alone.
            if (!(modifiers & kMenuNoCommand)) flags |= ModifierFlags::command;
            // The character goes before the virtual key, which serves keys that have no character.
            // Its range is tested before the cast, since 65536 would wrap to key code 0.
            std::optional<std::string> key;
            if (!character.empty())
                key = platform::text::lowercased(character);
            else if (virtualKey >= 0 && virtualKey <= 65535)
                key = KeyCodeMap::keyName(static_cast<std::uint16_t>(virtualKey));
            if (key) {
                std::string natural = KeyCodeMap::chord(*key, flags);
                auto qmk = KeyCodeMap::naturalToQMK(natural);
                // A chord without a QMK form gives no record, but the item's children are still
                // walked.
                if (qmk && !qmk->empty()) {
                    std::vector<std::string> itemPath = path;
                    itemPath.push_back(title);
                    // The id is new for every record on every scan, so it cannot be used to match
                    // records of two scans.
                    into.push_back({platform::Uuid::random(), std::move(itemPath), title,
                                    std::move(natural), std::move(*qmk)});
                }
            }
        }
        // An untitled element adds no step to the path, though it does use up a level of depth. A
        // File item, its untitled menu and the Save item in it give the path File, Save.
        if (title.empty()) {
            walk(child, path, depth + 1, into);
        } else {
            std::vector<std::string> below = path;
            below.push_back(title);
            walk(child, below, depth + 1, into);
        }
    }
}

std::optional<std::vector<DiscoveredShortcut>> MenuBarScanner::quickScan(
    const std::string& bundleId) {
    auto& caches = menuScanCaches();
    {
        std::lock_guard guard(caches.lock);
        if (auto it = caches.scans.find(bundleId); it != caches.scans.end()) return it->second;
    }
    auto app = menuScanApp(bundleId);
    // No value means that the application is not running, and nothing is cached, so a later call
    // can succeed. A running application without a readable menu bar gives an empty list instead,
    // which is cached.
    if (!app) return std::nullopt;
    Shortcuts scanned = scanMenuBar(app->processIdentifier);  // outside the lock
    Shortcuts result;
    {
        std::lock_guard guard(caches.lock);
        // Another thread that finished first keeps its list.
        result = caches.scans.try_emplace(bundleId, std::move(scanned)).first->second;
    }
    DebugLog::write([&] {
        return "[MENUSCAN] quickScan " + bundleId + ": " + std::to_string(result.size()) +
               " shortcuts";
    });
    return result;
}

std::optional<MenuBarScanner::Labels> MenuBarScanner::quickLabels(const std::string& bundleId) {
    auto& caches = menuScanCaches();
    {
        std::lock_guard guard(caches.lock);
        if (auto it = caches.labels.find(bundleId); it != caches.labels.end()) return it->second;
    }
    // Must run with the lock released: `quickScan` takes the same mutex, which is not recursive.
    auto scan = quickScan(bundleId);
    if (!scan) return std::nullopt;
    Labels labels;
    // The first label of a shortcut wins, in menu order; untitled items are passed over.
    for (const auto& record : *scan)
        if (!record.label.empty()) labels.try_emplace(labelKey(record.hotkeyNatural), record.label);
    {
        std::lock_guard guard(caches.lock);
        caches.labels[bundleId] = labels;
    }
    DebugLog::write([&] {
        return "[MENUSCAN] quickLabels " + bundleId + ": " + std::to_string(labels.size()) +
               " named";
    });
    if (!labels.empty()) {
        DebugLog::write([&] {
            std::vector<std::string> titles;
            for (const auto& entry : labels) titles.push_back(entry.second);
            // The map is ordered by key code, so the titles are sorted to make the log line
            // readable.
            std::sort(titles.begin(), titles.end());
            std::string joined;
            for (const auto& title : titles) joined += (joined.empty() ? "" : " | ") + title;
            return "[MENUSCAN]   titles: " + joined;
        });
    }
    return labels;
}

// Some applications fill a menu only when it opens, so each one is opened, given a moment and
// closed before the next. The pauses block the calling thread, for `discover` the main one.
void MenuBarScanner::pokeEachTopLevelMenu(pid_t pid) {
    auto bar = AxElement::application(pid).copyAttribute("AXMenuBar").as<AxElement>();
    if (!bar) return;
    auto menus = bar->copyAttribute("AXChildren").as<std::vector<AxElement>>();
    if (!menus) return;
    for (const AxElement& menu : *menus) {
        menu.performAction("AXPress");
        platform::Clock::shared().sleep(kMenuOpenPause);
        menu.performAction("AXCancel");
    }
}

// Calls the completion once on each path: before returning when the application is not running or
// the first scan is enough, otherwise later from the main queue.
void MenuBarScanner::discover(const std::string& bundleId, bool allowActivate,
                              Completion completion) {
    auto app = menuScanApp(bundleId);
    if (!app) {
        completion({});
        return;
    }
    Shortcuts quick = scanMenuBar(app->processIdentifier);
    // Exactly `kEnoughRecords` records do not count as enough; it takes one more to skip the deep
    // scan.
    if (quick.size() > kEnoughRecords || !allowActivate) {
        completion(std::move(quick));
        return;
    }
    auto& workspace = platform::Workspace::shared();
    // Must be read before the activation below, which changes the frontmost application.
    const auto front = workspace.frontmostApplication();
    workspace.activate(*app);
    const pid_t pid = app->processIdentifier;
    // Both delayed closures capture by copy; the shared pointer lets them pass on one completion
    // instead of copying it.
    auto shared = std::make_shared<Completion>(std::move(completion));
    // The presses wait until the application has had time to come forward, and the second scan
    // waits again for the menus to settle. Neither wait blocks the main queue.
    platform::MainQueue::asyncAfter(kActivationWait, [=, quick = std::move(quick)]() mutable {
        pokeEachTopLevelMenu(pid);
        platform::MainQueue::asyncAfter(kSettleWait, [=, quick = std::move(quick)]() mutable {
            Shortcuts deep = scanMenuBar(pid);
            // The earlier application gets the front back as soon as the menus are read, before
            // the completion runs.
            if (front) platform::Workspace::shared().activate(*front);
            // Counted before the lists are moved from, as the log line below needs both sizes.
            const std::size_t quickCount = quick.size(), deepCount = deep.size();
            // Deep records go first, so where both scans found the same pair the deep one is kept.
            // With 4 quick and 10 deep records, 3 of them shared, the merged list has 11.
            Shortcuts merged = std::move(deep);
            merged.insert(merged.end(), std::make_move_iterator(quick.begin()),
                          std::make_move_iterator(quick.end()));
            merged = menuScanDeduplicated(std::move(merged));
            DebugLog::write([&] {
                return "[MENUSCAN] deep scan " + bundleId +
                       ": quick=" + std::to_string(quickCount) +
                       " deep=" + std::to_string(deepCount) +
                       " merged=" + std::to_string(merged.size());
            });
            (*shared)(std::move(merged));
        });
    });
}

}  // namespace kestramond
