// The least of the forms the sheet hosts, until the editor forms bring their own: the swatch
// chevron and grid, the safeguards, the folder's open
// styles, the window commands and the search over an app's menus.

#include <algorithm>
#include <filesystem>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/editor/TintField.h"
#include "Kestramond/view/ContrastColor.h"
#include "Kestramond/windows/WindowCommand.h"
#include "KestramondCore/model/MacroSteps.h"
#include "Platform/foundation/Text.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

namespace ui = platform::ui;
using Sheet = AddShortcutSheet::Sheet;
using StateCell = AddShortcutSheet::StateCell;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;

// The chevron points down when closed and is turned 180 degrees when open. The rotation is read
// while building, so it changes when the view is built again after the binding is set.
ui::View AddShortcutSheet::swatchChevron(ui::Binding<bool> open) {
    return ui::Button(ui::Symbol("chevron.down")
                          .font(Font::system(10, FontWeight::semibold))
                          .foreground(Color::secondary)
                          .rotationEffect(open.get() ? 180 : 0),
                      [open] {
                          // The flag is read again at click time instead of reusing the value seen
                          // while building, so each click inverts the current state. Setting it
                          // inside withAnimation lets the views that depend on it animate with the
                          // sheet's spring.
                          ui::withAnimation(sheetAnimation(), [&] { open.set(!open.get()); });
                      })
        .buttonStyle(ui::ButtonStyle::plain)
        .help("Show colors");
}

// Returns loose cells instead of a finished grid, leaving columns and padding to the caller. The
// first cell clears the colour, and one cell per preset follows, so the result is never empty.
std::vector<ui::View> AddShortcutSheet::swatchGrid(ui::Binding<std::optional<std::string>> hex) {
    // An empty optional means no colour is set, and then no preset gets the accent ring.
    const std::optional<std::string> current = hex.get();
    std::vector<ui::View> cells;
    // Choosing this cell stores an empty optional, not an empty string, so "no colour" stays
    // distinct from any hex text.
    cells.push_back(
        ui::Button(ui::ZStack({strokeBorder(ui::Circle{}, Color::primary.opacity(0.25),
                                            ui::strokeWidth(1)),
                               ui::Symbol("slash.circle")
                                   .font(Font::system(11))
                                   .foreground(Color::tertiary)})
                       .frame(22, 22),
                   [hex] { hex.set(std::nullopt); })
            .buttonStyle(ui::ButtonStyle::plain)
            .tag("swatch:none"));
    for (std::string_view preset : TintField::kPresets) {
        // An owned string is needed for the comparison, the click handler and the tag, since the
        // preset itself is only a string view.
        const std::string value(preset);
        // The match is on exact text. A stored colour that differs from the preset only in letter
        // case is drawn with the thin edge, even though both name the same colour.
        const bool chosen = current && *current == value;
        cells.push_back(
            ui::Button(fill(ui::Circle{}, colorFromHex(value))
                           .overlay(strokeBorder(ui::Circle{},
                                                 chosen ? Color::accent
                                                        : Color::primary.opacity(0.15),
                                                 ui::strokeWidth(chosen ? 2 : 0.5)))
                           .frame(22, 22),
                       [hex, value] { hex.set(value); })
                .buttonStyle(ui::ButtonStyle::plain)
                .tag("swatch:" + value));
    }
    return cells;
}

// Three plain switches bound directly to the edit state, then the undo slider, whose availability
// depends on the action type and on how many further steps follow it.
ui::View AddShortcutSheet::safeguardsSection(const Sheet& sheet, const StateCell& cell) const {
    const EditState& s = cell.get();
    // Decided once here and used three times below: for the text beside the slider, for disabling
    // the slider, and for the explanatory note. All three therefore agree.
    const bool mayWait =
        PillUndo::mayWait(ActionType::from(s.actionType), s.thenSteps.size());
    std::vector<ui::View> rows{
        ui::Toggle("Ask before running", field(sheet, cell, &EditState::requireConfirm)),
        ui::Toggle("Needs a firm press", field(sheet, cell, &EditState::hardPress)),
        ui::Toggle("Click only", field(sheet, cell, &EditState::clickOnly))};
    // When waiting is not allowed the text reads "Off" whatever is stored. With waiting allowed, a
    // stored 3 reads "3 s" and 0 reads "Off". The stored value itself is not cleared, so it comes
    // back if the action type later allows waiting again.
    const int seconds = static_cast<int>(std::lround(mayWait ? s.undoSeconds : 0));
    rows.push_back(
        ui::LabeledContent(
            "Undo window",
            ui::HStack({ui::Slider(ui::Binding<double>(
                                       [cell] { return cell.get().undoSeconds; },
                                       [sheet, cell](double v) {
                                           // Rounding keeps whole seconds in the state: 4.6 from
                                           // the slider is stored as 5. The slider runs from 0 to
                                           // 10 in steps of 1.
                                           edit(sheet, cell, [v](auto& e) {
                                               e.undoSeconds = std::round(v);
                                           });
                                       }),
                                   ui::SliderOptions{0, 10, 1, {}})
                            .frame(140, std::nullopt)
                            .disabled(!mayWait),
                        ui::Text(seconds == 0 ? std::string("Off")
                                              : std::to_string(seconds) + " s")
                            .font(Font::system(12))
                            .foreground(Color::secondary)},
                       8))
            .tag("undoSeconds"));
    // The note appears only while the slider is disabled, to tell the user why it cannot be moved.
    if (!mayWait)
        rows.push_back(ui::Text("Off for this pill type — a delayed action would land on "
                                "whatever has focus when it fires.")
                           .font(Font::system(11))
                           .foreground(Color::secondary));
    return ui::VStack(std::move(rows), 8, ui::HorizontalAlignment::leading);
}

// Offers the three ways a folder can open as a segmented picker that writes EditState::openAs
// directly.
ui::View AddShortcutSheet::openAsCards(const Sheet& sheet, const StateCell& cell) const {
    // The order of the entries is the order of the segments. Each pairs the value to store with
    // its title, text key and symbol, so a new style needs its own entry here to be selectable.
    std::vector<std::pair<FolderOpenStyle, ui::PickerOption>> styles{
        {FolderOpenStyle::submenu, ui::PickerOption{"Ring", "submenu", "circle.circle", {}}},
        {FolderOpenStyle::menu, ui::PickerOption{"Menu", "menu", "list.bullet", {}}},
        {FolderOpenStyle::strip, ui::PickerOption{"Strip", "strip", "rectangle.split.3x1", {}}}};
    return ui::Picker<FolderOpenStyle>("Opens as", field(sheet, cell, &EditState::openAs),
                                       std::move(styles))
        .pickerStyle(ui::PickerStyle::segmented)
        .tag("openAs");
}

// A flat grid of every window command, in which no button is marked as the current choice. Columns
// are at least 120 wide, and their number follows from the available width.
ui::View AddShortcutSheet::windowCommandGrid(const Sheet& sheet, const StateCell& cell) const {
    const auto& commands = WindowCommands::allCases();
    return ui::LazyVGrid({ui::GridItem::adaptive(120)}, static_cast<int>(commands.size()),
                         [sheet, cell, &commands](int i) {
                             const WindowCommand command = commands[static_cast<std::size_t>(i)];
                             // Raw value and label are taken as strings here, so the click handler
                             // can carry its own copies and need not look the command up again.
                             const std::string raw = WindowCommands::rawValue(command);
                             const std::string label = WindowCommands::label(command);
                             return ui::Button(label,
                                               [sheet, cell, raw, label] {
                                                   // Capturing by reference is fine for this inner
                                                   // function because edit receives it while the click
                                                   // handler's raw and label still exist. All three
                                                   // fields change in one edit, so the script, the name
                                                   // and the closed grid belong together.
                                                   edit(sheet, cell, [&](auto& e) {
                                                       e.script = raw;
                                                       e.name = label;
                                                       e.windowGridOpen = false;
                                                   });
                                               })
                                 .buttonStyle(ui::ButtonStyle::bordered)
                                 .tag("window:" + raw);
                         })
        .tag("windowCommandGrid");
}

// Lists the menu items already held in menuShortcuts, filtered by the search text. It does not
// read the app's menus itself, and bundleId serves only to tag the section.
ui::View AddShortcutSheet::menuSearchSection(const Sheet& sheet, const StateCell& cell,
                                             const std::string& bundleId) const {
    const EditState& s = cell.get();
    std::vector<ui::View> rows{ui::TextField("Search the app's menus",
                                             field(sheet, cell, &EditState::menuQuery))};
    // Lowered once before the loop. Each label is lowered in turn, which makes the search ignore
    // case: "SAVE" finds "Save As".
    const std::string query = platform::text::lowercased(s.menuQuery);
    for (const DiscoveredShortcut& hit : s.menuShortcuts) {
        // An empty query lets every item through. Otherwise the query must occur somewhere in the
        // label, not only at its start, so "as" also finds "Save As".
        if (!query.empty() &&
            platform::text::lowercased(hit.label).find(query) == std::string::npos)
            continue;
        rows.push_back(ui::Button(hit.label,
                                  [sheet, cell, hit] {
                                      // Takes over the item's name and shortcut and turns on the
                                      // hotkey display in one edit. The handler holds its own copy
                                      // of the item, so it does not depend on the list staying
                                      // unchanged until the click.
                                      edit(sheet, cell, [&](auto& e) {
                                          e.name = hit.label;
                                          e.hotkey = hit.hotkeyNatural;
                                          e.glyphPill = true;
                                          // With the query empty again, the next build shows the
                                          // full list instead of the filtered one.
                                          e.menuQuery.clear();
                                      });
                                  })
                           .tag("menuHit:" + hit.label));
    }
    return ui::VStack(std::move(rows), 6, ui::HorizontalAlignment::leading)
        .tag("menuSearch:" + bundleId);
}

}  // namespace kestramond
