// The search over the target app's own menu shortcuts: a quick read of its menu bar when the
// section first shows, a deep read on request, groups by top menu, and a pick that makes the
// pill send that item's shortcut under its name.

#include <algorithm>
#include <limits>

#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/editor/FieldChrome.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Text.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

namespace ui = platform::ui;
using Sheet = AddShortcutSheet::Sheet;
using StateCell = AddShortcutSheet::StateCell;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontDesign;
using platform::drawing::FontWeight;

namespace {

// Turns the shortcuts found in the target app's menu bar into a filtered list whose rows fill in
// the pill being edited. The section is drawn from the edit state alone: its first appearance runs
// the quick scan, a button under the list starts the deep one, and both write to the same
// menuShortcuts list. That list stays flat and unfiltered; filter and groups are worked out anew
// on each build. Two flags in the state, one for each kind of scan, are raised before the scan
// starts and keep it from starting again. A pick changes the state through edit, as the scans'
// results do.
std::string menuSearchPath(const DiscoveredShortcut& hit) {
    std::string joined;
    for (const std::string& part : hit.path) {
        if (!joined.empty()) joined += " \u203A ";
        joined += part;
    }
    return joined;
}

// The caller's text must end in a space, because the bundle id follows it directly: "scan " with
// 12 hits gives "editor scan <id> → 12 shortcuts".
void menuSearchLogCount(const char* what, const std::string& bundleId, std::size_t count) {
    DebugLog::write(std::string("[MENUSCAN] editor ") + what + bundleId + " \u2192 " +
                    std::to_string(count) + " shortcuts");
}

}  // namespace

// Groups stand in the order in which their titles first turn up, and hits keep their scan order
// inside a group. Top menus File, Edit, File thus give two groups: File with two items, then Edit
// with one. An empty query keeps all hits.
std::vector<AddShortcutSheet::MenuGroup> AddShortcutSheet::menuGroups(const EditState& s) {
    // Lower-cased but not trimmed: a trailing space is part of what is looked for.
    const std::string query = platform::text::lowercased(s.menuQuery);
    std::vector<MenuGroup> groups;
    for (const DiscoveredShortcut& hit : s.menuShortcuts) {
        // Label and path are tested separately, so a query that matches only a top menu's name
        // still keeps the hits under that menu. The path is searched in its joined form, which
        // lets a query run across the separator.
        if (!query.empty() &&
            platform::text::lowercased(hit.label).find(query) == std::string::npos &&
            platform::text::lowercased(menuSearchPath(hit)).find(query) == std::string::npos)
            continue;
        // Hits without a path gather under "Menu", together with those of a real top menu of that
        // title.
        const std::string title = hit.path.empty() ? std::string("Menu") : hit.path.front();
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const MenuGroup& g) { return g.title == title; });
        // Growing the vector can invalidate iterators into it, so the group is taken from what
        // insert returns and not from the earlier search.
        if (group == groups.end()) group = groups.insert(groups.end(), MenuGroup{title, {}});
        group->items.push_back(hit);
    }
    return groups;
}

// Works inside the caller's edit and has the result before it returns. The flag goes up first and
// stays up even if nothing is found, so later calls return at once. An empty bundle id is handled
// like an app that is not running: the list is cleared and a count of 0 is logged.
void AddShortcutSheet::requestMenuScan(const std::string& bundleId, EditState& s) {
    if (s.menuScanRequested) return;
    s.menuScanRequested = true;
    DebugLog::write("[MENUSCAN] editor scan requested for " + bundleId);
    std::vector<platform::RunningApplication> running;
    if (!bundleId.empty()) running = platform::Workspace::shared().runningApplications(bundleId);
    if (running.empty()) {
        s.menuShortcuts.clear();
        menuSearchLogCount("scan ", bundleId, 0);
        return;
    }
    // Read where it stands: the app is not brought forward.
    std::vector<DiscoveredShortcut> found =
        MenuBarScanner::scanMenuBar(running.front().processIdentifier);
    // The count has to be logged before the move below, after which the size of found can no
    // longer be relied on.
    menuSearchLogCount("scan ", bundleId, found.size());
    s.menuShortcuts = std::move(found);
}

// The flag is raised before the scan begins, so a second press does nothing and the button, which
// is drawn only while the flag is down, goes away. The result arrives in a callback that holds its
// own copies of sheet and cell, so it can reach the state even after this method has returned.
void AddShortcutSheet::requestDeepScan(const Sheet& sheet, const StateCell& cell,
                                       const std::string& bundleId) {
    if (cell.get().menuDeepScanned) return;
    edit(sheet, cell, [](auto& e) { e.menuDeepScanned = true; });
    DebugLog::write("[MENUSCAN] editor DEEP scan requested for " + bundleId);
    MenuBarScanner::discover(
        bundleId, true, [sheet, cell, bundleId](std::vector<DiscoveredShortcut> found) {
            menuSearchLogCount("deep scan ", bundleId, found.size());
            // The deep result replaces the list only when it is strictly longer. With 12 hits
            // listed, a result of 12 or of 0 changes nothing, so an empty deep scan can't wipe
            // what the quick one found. The size is read when the result arrives, not when the
            // scan was asked for.
            if (found.size() <= cell.get().menuShortcuts.size()) return;
            edit(sheet, cell, [&](auto& e) { e.menuShortcuts = std::move(found); });
        });
}

// The pill stores the hotkeyQMK form, while the row displays hotkeyNatural; the two are not
// interchangeable. Clearing the query brings the whole list back the next time the section is
// built.
void AddShortcutSheet::pickMenuHit(const DiscoveredShortcut& hit, EditState& s) {
    s.name = hit.label;
    s.hotkey = hit.hotkeyQMK;
    s.glyphPill = true;
    s.menuQuery.clear();
}

// The tap closure owns a copy of the hit, so a row stays valid when a scan replaces the list it
// came from. The rectangular content shape makes the empty stretch between path and shortcut part
// of the button.
ui::View AddShortcutSheet::menuHitRow(const Sheet& sheet, const StateCell& cell,
                                      const DiscoveredShortcut& hit) {
    return ui::Button(
               ui::HStack({ui::Text(hit.label).font(Font::system(12, FontWeight::medium)),
                           ui::Text(menuSearchPath(hit))
                               .font(Font::system(10))
                               .foreground(Color::secondary),
                           ui::Spacer(),
                           ui::Text(HotkeyDisplay::format(hit.hotkeyNatural))
                               .font(Font::system(11, FontWeight::semibold, FontDesign::rounded))
                               .foreground(Color::secondary)},
                          8)
                   .padding(platform::EdgeInsets{6, 10, 6, 10})
                   .flexFrame(std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(),
                              std::nullopt, std::nullopt, std::nullopt,
                              ui::Alignment{ui::HorizontalAlignment::leading})
                   .background(fill(ui::RoundedRectangle{8, ui::Corners::continuous},
                                    Color::primary.opacity(0.05)))
                   .contentShape(ui::AnyShape(ui::Rectangle{})),
               [sheet, cell, hit] { edit(sheet, cell, [&](auto& e) { pickMenuHit(hit, e); }); })
        .buttonStyle(ui::ButtonStyle::plain)
        .tag("menuHit:" + hit.label);
}

ui::View AddShortcutSheet::menuSearchSection(const Sheet& sheet, const StateCell& cell,
                                             const std::string& bundleId) const {
    const EditState& s = cell.get();
    std::vector<ui::View> parts{
        ui::HStack(
            {ui::Symbol("magnifyingglass").foreground(Color::secondary),
             ui::TextField("Search the app's shortcuts…", field(sheet, cell, &EditState::menuQuery))
                 .textFieldStyle(ui::TextFieldStyle::plain)},
            8)
            .padding(8)
            .modifier(FieldChrome{8})
            .tag("menuQuery")};
    const auto caption = [](const std::string& text, const std::string& tag) {
        return ui::Text(text).font(Font::system(10)).foreground(Color::secondary).tag(tag);
    };
    if (s.menuShortcuts.empty()) {
        parts.push_back(caption(s.menuScanRequested ? "Scanning the app's menus…" : "Loading…",
                                "menuScanning"));
    } else {
        const std::vector<MenuGroup> groups = menuGroups(s);
        if (groups.empty()) parts.push_back(caption("No matching menu action.", "menuNoMatch"));
        std::vector<ui::LazySection> sections;
        for (const MenuGroup& group : groups) {
            ui::LazySection section;
            section.header = ui::Text(group.title)
                                 .font(Font::system(10, FontWeight::semibold))
                                 .foreground(Color::secondary)
                                 .padding(platform::EdgeInsets{6, 0, 0, 0})
                                 .tag("menuGroup:" + group.title);
            section.count = static_cast<int>(group.items.size());
            // The groups are local to this call, but the lazy stack may ask for rows later. The
            // section's closure therefore carries its own copy of the items, which also keeps the
            // index in step with the count set above.
            const std::vector<DiscoveredShortcut> items = group.items;
            section.make = [sheet, cell, items](int i) {
                return menuHitRow(sheet, cell, items[static_cast<std::size_t>(i)]);
            };
            sections.push_back(std::move(section));
        }
        parts.push_back(
            ui::ScrollView(ui::LazyVStack(std::move(sections), 3, ui::HorizontalAlignment::leading)
                               .padding(platform::EdgeInsets{0, 0, 0, 4}))
                .flexFrame(std::nullopt, std::nullopt, std::nullopt, 180, std::nullopt, 250)
                .tag("menuHits"));
        // The size tested is that of the unfiltered list, so typing a query doesn't make the offer
        // come and go.
        if (s.menuShortcuts.size() <= kDeepScanOfferMax && !s.menuDeepScanned)
            parts.push_back(
                ui::Button(ui::HStack({ui::Symbol("sparkles").font(Font::system(10)),
                                       ui::Text("Scan the app's full menus (switches to it "
                                                "briefly)")
                                           .font(Font::system(10))},
                                      4)
                               .foreground(Color::accent),
                           [sheet, cell, bundleId] { requestDeepScan(sheet, cell, bundleId); })
                    .buttonStyle(ui::ButtonStyle::plain)
                    .focusEffectDisabled()
                    .tag("menuDeepScan"));
    }
    return ui::VStack(std::move(parts), 8, ui::HorizontalAlignment::leading)
        .onAppear([sheet, cell, bundleId] {
            // Tested here as well as in requestMenuScan, so that a section which appears again
            // doesn't open an edit that would change nothing.
            if (cell.get().menuScanRequested) return;
            edit(sheet, cell, [&](auto& e) { requestMenuScan(bundleId, e); });
        })
        .tag("menuSearch:" + bundleId);
}

}  // namespace kestramond
