/*
 * Draws one pill as a card with its icon, title, summary, type badge and buttons. The static
 * helpers turn the pill into plain texts, a badge and a size, mostly by the string in
 * `actionType`, where a missing one counts as "hotkey". `body` copies the pill out of the binding,
 * runs the helpers on the copy and builds the row from the results. Hovering and the open remove
 * question are the card's own view state; toggling, duplicating and removing are left to the
 * host's callbacks.
 */
#include "Kestramond/editor/SliceEditorCard.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <vector>

#include "Kestramond/config/AppName.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/view/faces/PillChip.h"
#include "Kestramond/windows/WindowCommand.h"
#include "KestramondCore/kinds/DialDirectionNames.h"
#include "KestramondCore/model/ActionType.h"
#include "KestramondCore/model/SystemToggle.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {

// One badge: the `actionType` it stands for, its text, its symbol name and its colour as parts
// from 0 to 1.
struct SliceCardBadgeRow {
    std::string_view kind;
    std::string_view label;
    std::string_view symbol;
    double r, g, b;
};

// `badgeInfo` searches this table by exact kind. The array size must be changed along with the
// rows: too small does not compile, and too large leaves blank rows at the end whose empty kind
// would match an empty `actionType`.
constexpr std::array<SliceCardBadgeRow, 16> kSliceCardBadges{{
    {"submenu", "Folder", "folder.fill", 0.85, 0.46, 0.02},
    {"launch", "App", "arrow.up.forward.app", 0.15, 0.39, 0.92},
    {"appContext", "Switch", "arrow.triangle.branch", 0.06, 0.55, 0.84},
    {"appHotkey", "Switch + ⌘", "command.square", 0.06, 0.55, 0.84},
    {"appSystem", "Switch + Key", "playpause.circle", 0.06, 0.55, 0.84},
    {"dial", "Dial", "dial.medium", 0.45, 0.35, 0.85},
    {"url", "URL", "globe", 0.09, 0.64, 0.29},
    {"paste", "Text", "doc.on.clipboard", 0.86, 0.15, 0.47},
    {"shell", "Shell", "terminal", 0.78, 0.36, 0.10},
    {"shortcut", "Shortcut", "square.stack.3d.up", 0.34, 0.31, 0.78},
    {"applescript", "Script", "curlybraces", 0.05, 0.55, 0.55},
    {"file", "File", "folder.circle", 0.20, 0.55, 0.95},
    {"layout", "Layout", "rectangle.split.2x1", 0.15, 0.60, 0.45},
    {"window", "Window", "macwindow", 0.35, 0.42, 0.85},
    {"sequence", "Macro", "list.number", 0.55, 0.27, 0.68},
    {"notion", "Notion", "n.square", 0.20, 0.20, 0.22},
}};

// A pill without a list of children counts as 0, giving "0 items"; one child gives "1 item".
std::string sliceCardItems(const SliceConfig& pill) {
    const std::size_t n = pill.children ? pill.children->size() : 0;
    return std::to_string(n) + " item" + (n == 1 ? "" : "s");
}

}  // namespace

// The first text that isn't empty wins: the name, then the label, then the app's name. An empty
// name counts as no name, so it doesn't hide the label.
std::string SliceEditorCard::displayTitle(const SliceConfig& pill) {
    if (pill.name && !pill.name->empty()) return *pill.name;
    if (!pill.label.empty()) return pill.label;
    const ActionType kind = ActionType::from(pill.actionType);
    // The bundle identifier gives a title just for these kinds. A pill of another kind that
    // carries one still reads "Unnamed".
    const bool namesApp = kind == ActionType::launch || kind == ActionType::appContext ||
                          kind == ActionType::appHotkey || kind == ActionType::appSystem ||
                          kind == ActionType::focusWindow || kind == ActionType::dial;
    if (namesApp && pill.bundleId && !pill.bundleId->empty())
        return AppName::display(*pill.bundleId);
    return "Unnamed";
}

// What `script` and `hotkey` mean depends on the kind, so each kind reads its own fields. An empty
// result makes `body` leave out the second line.
std::string SliceEditorCard::summaryText(const SliceConfig& pill) {
    const std::string kind = pill.actionType.value_or("hotkey");
    const std::string script = pill.script.value_or("");
    if (kind == "submenu") return sliceCardItems(pill);
    if (kind == "launch" || kind == "appContext" || kind == "applescript") return "";
    // Here `script` holds the name of a system toggle and not a script; a name that isn't known
    // gives no summary.
    if (kind == "appSystem") {
        const auto toggle = SystemToggle::from(script);
        return toggle ? std::string(toggle->displayName()) : std::string();
    }
    if (kind == "dial") {
        // A dial keeps its raising action in `hotkey` and its lowering action in `script`. Both
        // are shown with a glyph in front, and two spaces part them. A dial with a corner set gets
        // the glyphs for the parked state.
        const bool parked = pill.dialCorner.has_value();
        return DialDirectionNames::raise(parked).glyph + " " +
               AddShortcutSheet::dialTokenLabel(pill.hotkey) + "  " +
               DialDirectionNames::lower(parked).glyph + " " +
               AddShortcutSheet::dialTokenLabel(script);
    }
    // The stored text is shown unchanged, however long it is; the one-line limit in `body` does
    // the cutting.
    if (kind == "url" || kind == "paste" || kind == "shell" || kind == "shortcut" || kind == "file")
        return script;
    if (kind == "window") {
        if (!pill.script) return "";
        const auto command = WindowCommands::fromRawValue(*pill.script);
        return command ? WindowCommands::label(*command) : std::string();
    }
    // Besides "hotkey" and "appHotkey", every kind not handled above ends here, for example
    // "layout" or "sequence".
    return HotkeyDisplay::format(pill.hotkey);
}

SliceEditorCard::TypeBadgeInfo SliceEditorCard::badgeInfo(
    const std::optional<std::string>& actionType) {
    const std::string kind = actionType.value_or("hotkey");
    for (const SliceCardBadgeRow& row : kSliceCardBadges)
        if (row.kind == kind)
            return {std::string(row.label), std::string(row.symbol),
                    Color::rgb(row.r, row.g, row.b)};
    // Reached for "hotkey", for a missing type and for any kind without a row in the table, so
    // there is a badge for every pill.
    return {"Hotkey", "keyboard", Color::rgb(0.49, 0.23, 0.93)};
}

// Only a stored false for "previewFullSize" gives the fixed 32; an unset value counts as true. At
// full size the configured pill size is used up to 56, so 40 stays 40 and 72 becomes 56.
double SliceEditorCard::previewSize() {
    const std::optional<bool> full = platform::UserDefaults::standard().boolean("previewFullSize");
    if (full && !*full) return 32;
    return std::min(ConfigManager::shared().config().appearance.pillSize, 56.0);
}

// The count covers the folder's direct children: a folder of three pills, one of them a folder
// itself, says 3.
std::string SliceEditorCard::removeMessage(const SliceConfig& pill) {
    // Comparing two optionals makes a missing type simply unequal, so it needs no test of its own.
    if (pill.actionType == std::optional<std::string>("submenu"))
        return "This folder and the " + std::to_string(pill.children ? pill.children->size() : 0) +
               " pill(s) inside are removed.";
    return "This pill is removed from the menu.";
}

ui::View SliceEditorCard::body(ui::Context& ctx) const {
    // Ties the card to the favicon cache, when the host gives one, so that a change there can
    // redraw it.
    if (faviconCache) ctx.observe(*faviconCache);
    const ui::StateRef<bool> rowHovered = ctx.state<bool>("rowHovered", false);
    const ui::StateRef<bool> confirmingRemove = ctx.state<bool>("confirmingRemove", false);
    // One copy feeds the title, the summary, the badge and the remove question, so they describe
    // the same state of the pill.
    const SliceConfig pill = slice.get();
    const std::string title = displayTitle(pill);
    const std::string summary = summaryText(pill);
    const TypeBadgeInfo info = badgeInfo(pill.actionType);

    PillChip chip;
    chip.slice = pill;
    chip.size = previewSize();
    chip.appIconFace = true;
    const ui::View iconTile = ui::View(chip).tag("iconTile");

    const Font labelFont = Font::system(10, FontWeight::semibold);
    const ui::View typePill = ui::HStack({ui::Symbol(info.symbol).font(labelFont),
                                          ui::Text(info.label).font(labelFont).lineLimit(1)},
                                         4)
                                  .foreground(Color::white(1))
                                  .padding(platform::EdgeInsets{3, 7, 3, 7})
                                  .background(ui::fill(ui::Capsule{}, info.color))
                                  .help(info.label)
                                  .tag("typePill");

    // The click removes nothing; it raises the flag that opens the confirmation dialog at the end
    // of `body`. Hovering anywhere on the row turns the symbol red.
    const ui::View remove =
        ui::Button(
            ui::Symbol("minus.circle.fill")
                .font(Font::system(13))
                .foreground(rowHovered.get() ? Color::red.opacity(0.9) : Color::tertiary),
            [confirmingRemove] { confirmingRemove.set(true); }, ui::ButtonRole::destructive)
            .buttonStyle(ui::ButtonStyle::plain)
            .help("Remove this pill")
            .tag("removePill");

    // A card without a chevron gets a clear box of the same 20 by 20, which keeps its badge and
    // remove button in line with those of cards that have one.
    ui::View chevron = ui::ColorView(Color::clear).frame(20, 20);
    if (onChevron)
        chevron = ui::Button(ui::Symbol(chevronDown ? "chevron.down" : "chevron.right")
                                 .font(Font::system(11, FontWeight::semibold))
                                 .foreground(Color::secondary)
                                 .frame(20, 20)
                                 .contentShape(ui::Rectangle{}),
                             onChevron)
                      .buttonStyle(ui::ButtonStyle::plain)
                      .focusable(false)
                      .tag("chevron");

    // The texts are collected in a list so that a pill without a summary has one line, not a blank
    // second one with its spacing.
    std::vector<ui::View> texts{
        ui::Text(title).font(Font::system(13, FontWeight::medium)).lineLimit(1)};
    if (!summary.empty())
        texts.push_back(
            ui::Text(summary).font(Font::system(10)).foreground(Color::secondary).lineLimit(1));

    // The tap handler outlives this call, so it takes a copy of the callback, not the card.
    const auto toggle = onToggle;
    // The texts take the room left, at least 8 points short of the badge.
    const ui::View textBlock =
        ui::VStack(std::move(texts), 2, ui::HorizontalAlignment::leading)
            .flexFrame(0, std::nullopt, std::numeric_limits<double>::infinity(), std::nullopt,
                       std::nullopt, std::nullopt, ui::Alignment::leading())
            .padding(platform::EdgeInsets{0, 0, 0, 8});
    ui::View row = ui::HStack({iconTile, textBlock, typePill, remove, chevron}, 12)
                       .padding(platform::EdgeInsets{12, 14, 12, 14})
                       // The whole row takes clicks; the buttons in front keep theirs.
                       .background(ui::ColorView(Color::clear).contentShape(ui::Rectangle{}))
                       .onHover([rowHovered](bool inside) { rowHovered.set(inside); })
                       .onTapGesture([toggle] {
                           if (toggle) toggle();
                       });
    // Without a callback from the host the row gets no context menu at all, instead of an entry
    // that does nothing.
    if (onDuplicate)
        row = row.contextMenu({ui::MenuItem::button("Duplicate", onDuplicate)});

    // A card nested in a container makes its fills and border fully transparent, so the
    // container's background shows through. The shape stays in use for clipping.
    const ui::RoundedRectangle card{12, ui::Corners::continuous};
    const auto removed = onRemove;
    // The width may range from 0 to whatever is offered, so the card fills its column. The border
    // lies over the row and has to let clicks through, or it would take them from the buttons.
    return ui::VStack({row}, 0)
        .flexFrame(0, std::nullopt, std::numeric_limits<double>::infinity(), std::nullopt,
                   std::nullopt, std::nullopt)
        .background(
            ui::ZStack({ui::fill(card, nestedInContainer ? Color::clear : Color::windowBackground),
                        ui::fill(card, Color::primary.opacity(nestedInContainer ? 0 : 0.05))}))
        .overlay(ui::strokeBorder(card, Color::primary.opacity(nestedInContainer ? 0 : 0.04),
                                  ui::strokeWidth(0.5))
                     .allowsHitTesting(false))
        .clipShape(card)
        .confirmationDialog("Remove “" + title + "”?", confirmingRemove.binding(),
                            {ui::AlertButton{"Remove", ui::ButtonRole::destructive,
                                             [removed] {
                                                 // This is the one place where the host's removal
                                                 // runs, after the user has confirmed. With no
                                                 // callback set, confirming changes nothing.
                                                 if (removed) removed();
                                             }},
                             ui::AlertButton{"Cancel", ui::ButtonRole::cancel, [] {}}},
                            removeMessage(pill));
}

}  // namespace kestramond
