// The picker grids of the value forms: the window commands in titled groups, the system actions
// as chips (with Focus's Shortcut name), and the shortcut recorder row.

#include <limits>

#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/editor/FieldChrome.h"
#include "Kestramond/view/kit/HotkeyRecorderField.h"
#include "Kestramond/windows/WindowGlyph.h"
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
using platform::drawing::FontWeight;

namespace {

// Passed as the maximum width of chips, tiles and grid columns, so they stretch to share whatever
// width the container has left.
constexpr double kGridsInfinity = std::numeric_limits<double>::infinity();
// The text before a Focus script's Shortcut name. It is written by pickSystemToggle and by the
// name field in systemChipGrid, and that field strips it again for display, so all three must
// agree on the same spelling, colon included.
constexpr std::string_view kGridsFocusScript = "focus:";

}  // namespace

// Builds one selectable chip and keeps no state of its own: the caller decides chosen and supplies
// the action. The tag on the fill, "chosen" or "unchosen", records the selection apart from the
// colours.
ui::View AddShortcutSheet::choiceChip(const std::string& symbol, const std::string& label,
                                      bool chosen, std::function<void()> action) {
    // One shape serves the fill, the border and the hit area, so a click anywhere inside the
    // rounded outline counts, including the empty space to the right of a short label.
    const ui::RoundedRectangle shape{7, ui::Corners::continuous};
    return ui::Button(
               ui::HStack({ui::Symbol(symbol).font(Font::system(12, FontWeight::medium)),
                           ui::Text(label).font(Font::system(12, FontWeight::medium)).lineLimit(1)},
                          5)
                   .padding(platform::EdgeInsets{6, 8, 6, 8})
                   .flexFrame(std::nullopt, std::nullopt, kGridsInfinity, std::nullopt,
                              std::nullopt, std::nullopt,
                              ui::Alignment{ui::HorizontalAlignment::leading})
                   .background(fill(shape, chosen ? Color::accent.opacity(0.22)
                                                  : Color::primary.opacity(0.06))
                                   .tag(chosen ? "chosen" : "unchosen"))
                   .overlay(strokeBorder(shape, chosen ? Color::accent : Color::clear,
                                         ui::strokeWidth(1)))
                   .contentShape(ui::AnyShape(shape)),
               std::move(action))
        .buttonStyle(ui::ButtonStyle::plain)
        .focusEffectDisabled();
}

// ---- Window commands ----

void AddShortcutSheet::pickWindowCommand(WindowCommand command, EditState& s) {
    // The raw value is what windowCommandGrid later compares with the script to highlight a tile,
    // so both must go through WindowCommands::rawValue.
    s.script = WindowCommands::rawValue(command);
    // The name is replaced even if the user had typed one, unlike pickSystemToggle, which keeps a
    // typed name.
    s.name = WindowCommands::label(command);
    s.windowGridOpen = false;
}

// Stacks a heading and a four-column grid for each command group in one column. A tile's click
// goes through edit and pickWindowCommand, which also closes the grid.
ui::View AddShortcutSheet::windowCommandGrid(const Sheet& sheet, const StateCell& cell) const {
    // Copied out of the state so that the tile builder below can hold its own value instead of a
    // reference into the cell.
    const std::string script = cell.get().script;
    std::vector<ui::View> column;
    for (const WindowCommands::Group& group : WindowCommands::groups()) {
        column.push_back(ui::Text(platform::text::uppercased(group.title))
                             .font(Font::system(10, FontWeight::semibold))
                             .foreground(Color::secondary));
        // Each group's grid captures its own copy of the commands, because the builder is handed
        // to the grid and must not depend on the loop variable.
        const std::vector<WindowCommand> commands = group.commands;
        const std::vector<ui::GridItem> columns(4, ui::GridItem::flexible(10, kGridsInfinity, 8));
        column.push_back(ui::LazyVGrid(
            columns, static_cast<int>(commands.size()),
            [sheet, cell, commands, script](int i) {
                const WindowCommand command = commands[static_cast<std::size_t>(i)];
                const std::string raw = WindowCommands::rawValue(command);
                // The comparison is on the whole script text. A script that is empty or belongs to
                // another kind of action matches no command's raw value, and then no tile is
                // highlighted.
                const bool chosen = raw == script;
                const ui::RoundedRectangle shape{8, ui::Corners::continuous};
                return ui::Button(ui::VStack({ui::View(WindowGlyph{command}).frame(34, 26),
                                              ui::Text(WindowCommands::label(command))
                                                  .font(Font::system(9, FontWeight::medium))
                                                  .multilineTextAlignment(ui::TextAlignment::center)
                                                  .lineLimit(2)
                                                  .frame(std::nullopt, 22)},
                                             4)
                                      .flexFrame(std::nullopt, std::nullopt, kGridsInfinity,
                                                 std::nullopt, std::nullopt, std::nullopt)
                                      .padding(platform::EdgeInsets{6, 0, 6, 0})
                                      .background(fill(shape, chosen ? Color::accent.opacity(0.22)
                                                                     : Color::primary.opacity(0.05))
                                                      .tag(chosen ? "chosen" : "unchosen"))
                                      .contentShape(ui::AnyShape(shape)),
                                  [sheet, cell, command] {
                                      // Only the command is captured for the change itself. The
                                      // state to modify arrives as e when the click happens, so
                                      // edits made since the grid was built are not overwritten.
                                      edit(sheet, cell,
                                           [command](auto& e) { pickWindowCommand(command, e); });
                                  })
                    .buttonStyle(ui::ButtonStyle::plain)
                    .focusEffectDisabled()
                    .tag("window:" + raw);
            },
            8));
    }
    return ui::VStack(std::move(column), 12, ui::HorizontalAlignment::leading)
        .tag("windowCommandGrid");
}

// ---- The shortcut recorder ----

ui::View AddShortcutSheet::shortcutRecorder(const Sheet& sheet, const StateCell& cell) const {
    HotkeyRecorderField recorder;
    // The recorder reads and writes EditState::hotkey straight through this binding, so no
    // separate commit step is needed here.
    recorder.value = field(sheet, cell, &EditState::hotkey);
    recorder.placeholder = "Click to record a shortcut";
    recorder.allowsClear = true;
    // Goes together with the frame below, whose minimum and maximum height are both 40: the frame
    // fixes the row's height and the recorder fills it.
    recorder.fillHeight = true;
    recorder.accepts = HotkeyRecorderField::Accepts::chordOrBare;
    recorder.allowsDoubleTap = false;
    recorder.formRow = true;
    return ui::View(recorder)
        .flexFrame(std::nullopt, std::nullopt, kGridsInfinity, 40, std::nullopt, 40)
        .modifier(FieldChrome{8})
        .tag("shortcutRecorder");
}

// ---- System actions ----

std::optional<SystemToggle> AddShortcutSheet::chosenSystemToggle(const EditState& s) {
    // Two cases give no chosen chip: a script that is no system toggle, and modifierOpens, which
    // is recognised but deliberately not reported as a choice.
    const auto toggle = SystemToggle::from(s.script);
    if (!toggle || *toggle == SystemToggle::modifierOpens) return std::nullopt;
    return toggle;
}

// Rewrites script, icon and possibly name for the picked toggle. The icon is replaced on every
// pick, while the name is replaced only if it is empty or was itself a toggle's display name.
void AddShortcutSheet::pickSystemToggle(SystemToggle toggle, EditState& s) {
    // Focus starts as the bare prefix with an empty Shortcut name, which makes systemChipGrid show
    // the name field. Other toggles store their raw value and need nothing more.
    s.script = toggle == SystemToggle::focus ? std::string(kGridsFocusScript)
                                             : std::string(toggle.rawValue());
    // Tells a typed name from one left by an earlier pick. "My pill" equals no offered display
    // name and is kept. A name equal to the display name of any offered toggle counts as
    // automatic, so moving from one chip to another renames the pill along with it.
    bool ownName = !s.name.empty();
    for (SystemToggle offered : SystemToggle::offered())
        if (s.name == offered.displayName()) ownName = false;
    s.icon = std::string(toggle.symbol());
    if (!ownName) s.name = std::string(toggle.displayName());
}

// Lays out the offered toggles as chips and, while the script is a Focus one, adds a text field
// for the Shortcut name beneath them.
ui::View AddShortcutSheet::systemChipGrid(const Sheet& sheet, const StateCell& cell) const {
    const EditState& s = cell.get();
    const std::optional<SystemToggle> chosen = chosenSystemToggle(s);
    const auto offered = SystemToggle::offered();
    // Copied into a vector so the builder can index it and own it after this call returns.
    const std::vector<SystemToggle> toggles(offered.begin(), offered.end());
    std::vector<ui::View> column{
        ui::LazyVGrid(
            {ui::GridItem::adaptive(104, kGridsInfinity, 6)}, static_cast<int>(toggles.size()),
            [sheet, cell, toggles, chosen](int i) {
                const SystemToggle toggle = toggles[static_cast<std::size_t>(i)];
                return choiceChip(std::string(toggle.symbol()), std::string(toggle.displayName()),
                                  chosen && *chosen == toggle,
                                  [sheet, cell, toggle] {
                                      edit(sheet, cell,
                                           [toggle](auto& e) { pickSystemToggle(toggle, e); });
                                  })
                    .tag("system:" + std::string(toggle.rawValue()));
            },
            6)
            .frame(340, std::nullopt)
            .tag("systemChipGrid")};
    // The test omits the colon, so the field also appears for a plain "focus" script. In that case
    // the getter below shows an empty name, and the first edit writes the full prefix.
    if (s.script.starts_with("focus")) {
        // The Shortcut's name is stored as typed, spaces and all.
        ui::Binding<std::string> name(
            [cell] {
                // Drops the six characters of the prefix: "focus:Work" shows as "Work", and
                // "focus:" shows as an empty field.
                const std::string& script = cell.get().script;
                return script.starts_with(kGridsFocusScript)
                           ? script.substr(kGridsFocusScript.size())
                           : std::string();
            },
            [sheet, cell](std::string typed) {
                // The prefix is put back on every keystroke, so clearing the text leaves "focus:"
                // rather than an empty script, and the field stays visible while the user types a
                // new name.
                edit(sheet, cell,
                     [&](auto& e) { e.script = std::string(kGridsFocusScript) + typed; });
            });
        column.push_back(ui::TextField("Shortcut name (create it once in the Shortcuts app)", name)
                             .textFieldStyle(ui::TextFieldStyle::roundedBorder)
                             .frame(340, std::nullopt)
                             .tag("focusName"));
    }
    return ui::VStack(std::move(column), 8, ui::HorizontalAlignment::leading);
}

}  // namespace kestramond
