// The action form: the start screen (hero, search, quick rows, types) and the editing screen
// (type hero, change of type, first grid or list of actions or value field, Then steps, the
// kinds' own sections, More), and the value field per kind.

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/actions/InstalledApps.h"
#include "Kestramond/config/AppName.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/editor/FieldChrome.h"
#include "Kestramond/editor/LayoutEditorSection.h"
#include "Kestramond/editor/StepAddRow.h"
#include "Kestramond/editor/StepList.h"
#include "Kestramond/editor/SwitchRedraw.h"
#include "Kestramond/view/faces/PillChip.h"
#include "Kestramond/view/kit/HotkeyRecorderField.h"
#include "Kestramond/view/kit/SettingsLook.h"
#include "Kestramond/view/kit/SettingsTile.h"
#include "Kestramond/windows/WindowCommand.h"
#include "Kestramond/windows/WindowGlyph.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Text.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Animation.h"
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

// An absent value and text that can't be decoded both give an empty result, so the caller has one
// case to handle and a bad template doesn't throw a std::exception out of here.
std::optional<SliceConfig> AddShortcutSheet::templateOf(const platform::Notification& note) {
    const auto text = note.value<std::string>(kTemplatePillKey);
    if (!text) return std::nullopt;
    try {
        return SliceConfig::decode(*text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// One row of the type list, used on both screens. The switch types share a single row under a
// group tag, which isn't treated as a type of its own: the tick and the help text handle it
// separately.
ui::View AddShortcutSheet::typeRow(const Sheet& sheet, const StateCell& cell,
                                   const ActionType::PickerEntry& entry) const {
    const EditState& s = cell.get();
    const std::string tag(entry.tag);
    bool chosen = false;
    // On the start screen no row is ticked, even if the state already holds a type, since the user
    // hasn't chosen yet. After that the group row is ticked for any member of the switch family,
    // and other rows need an exact match.
    if (!(isNewPill() && !s.started))
        chosen = tag == ActionType::switchGroupTag ? ActionType::from(s.actionType).isSwitchFamily()
                                                   : s.actionType == tag;
    return ui::View(SettingsLinkRow{
                        std::string(entry.icon), SettingsLook::hue(tag), std::string(entry.label),
                        std::nullopt, SettingsTrailing::check(chosen),
                        [sheet, cell, tag] {
                            edit(sheet, cell,
                                 [&](auto& e) { sheet->chooseType(tag, std::nullopt, e); });
                        }})
        .help(tag == ActionType::switchGroupTag
                  ? std::string("Switch to an app — with its shortcut menu or a keystroke")
                  : std::string(ActionType::from(tag).blurb()))
        .tag("type:" + tag);
}

std::vector<ui::View> AddShortcutSheet::typeRows(const Sheet& sheet, const StateCell& cell) const {
    std::vector<ui::View> rows;
    // Keeps the order of availableTypes, so what may be chosen and where it stands are decided
    // there.
    for (const auto& entry : availableTypes()) rows.push_back(typeRow(sheet, cell, entry));
    return rows;
}

// The row that folds the type list. The caller supplies the wording, but the flag is the same
// typesOpen on both screens, and the first grid's More button flips it too.
ui::View AddShortcutSheet::typesToggleRow(const Sheet& sheet, const StateCell& cell,
                                          const std::string& symbol, const std::string& open,
                                          const std::string& closed) const {
    const bool isOpen = cell.get().typesOpen;
    return ui::View(SettingsLinkRow{symbol, Color::gray, isOpen ? open : closed, std::nullopt,
                                    SettingsTrailing::disclosure(isOpen),
                                    [sheet, cell] {
                                        ui::withAnimation(ui::Animation::easeInOut(0.18), [&] {
                                            edit(sheet, cell,
                                                 [](auto& e) { e.typesOpen = !e.typesOpen; });
                                        });
                                    }})
        .tag("typesRow");
}

// Draws one search result without any action; startSection wraps it in a button. When lit, the
// texts turn white because the background becomes the accent colour.
ui::View AddShortcutSheet::startRow(const StartResult& r, bool lit) const {
    ui::View face;
    switch (r.face) {
        case StartResult::Face::symbol:
            face = ui::Symbol(r.faceName).font(Font::system(14, FontWeight::medium));
            break;
        case StartResult::Face::app:
            // The lookup can come back empty, in which case a general app symbol takes the icon's
            // place.
            if (const auto icon = AppIconCache::icon(r.faceName))
                face = ui::Picture(*icon).resizable();
            else
                face = ui::Symbol("app").font(Font::system(14, FontWeight::medium));
            break;
        case StartResult::Face::pill:
            // A pill result without its pill gets an empty view instead of dereferencing nothing.
            face = r.pill ? ui::View(PillChip{*r.pill, 22, false, true, std::nullopt, false})
                          : ui::View{};
            break;
    }
    // The face is framed at 22 by 22 whatever it holds, so titles line up even beside an empty
    // one. The rectangular content shape makes the gap between title and subtitle clickable too.
    return ui::HStack({face.frame(22, 22), ui::Text(r.title).font(Font::system(13)).lineLimit(1),
                       ui::Spacer(8),
                       ui::Text(r.subtitle)
                           .font(Font::system(11))
                           .foreground(lit ? Color::white(1) : Color::tertiary)
                           .lineLimit(1)},
                      10)
        .foreground(lit ? Color::white(1) : Color::primary)
        .padding(platform::EdgeInsets{6, 10, 6, 10})
        .background(fill(ui::RoundedRectangle{6, ui::Corners::continuous},
                         Color::accent.opacity(lit ? 0.85 : 0)))
        .contentShape(ui::AnyShape(ui::Rectangle{}));
}

// The search field, its results and the drop area. Typing, arrows, Return, clicks and drops all
// change the state through edit, while the method itself just reads it to build the view.
ui::View AddShortcutSheet::startSection(const Sheet& sheet, const StateCell& cell) const {
    const EditState& s = cell.get();
    ui::TextFieldOptions options;
    ui::View search =
        largeField(ui::Binding<std::string>([cell] { return cell.get().startText; },
                                            [sheet, cell](std::string t) {
                                                edit(sheet, cell,
                                                     [&](auto& e) { e.startText = std::move(t); });
                                            }),
                   stepMode ? "Paste a link, drop a file, or type to search"
                            : "Paste a link, drop an app or file, or type to search",
                   "magnifyingglass")
            .onKeyPress([sheet, cell](const ui::KeyPress& key) {
                // Keys other than the two arrows are passed on, so typing and moving sideways in
                // the field work as usual.
                if (key.keyCode != ui::keys::downArrow && key.keyCode != ui::keys::upArrow)
                    return ui::KeyPressResult::ignored;
                // Carries the answer of startArrow out of the edit call. This relies on edit
                // running its function before it returns; if that were deferred, the key would be
                // reported as ignored and the local variable would be gone.
                bool handled = false;
                edit(sheet, cell, [&](auto& e) {
                    handled = sheet->startArrow(key.keyCode == ui::keys::downArrow
                                                    ? ListCursor::Step::down
                                                    : ListCursor::Step::up,
                                                e);
                });
                // When startArrow reports that it did nothing, the arrow goes back to the text
                // field.
                return handled ? ui::KeyPressResult::handled : ui::KeyPressResult::ignored;
            })
            .onSubmit([sheet, cell] { edit(sheet, cell, [&](auto& e) { sheet->startSubmit(e); }); })
            .tag("startField");
    std::vector<ui::View> rows{search};
    const auto results = startResults(s);
    // Without results no list is added, so the stack has no empty child taking up spacing.
    if (!results.empty()) {
        std::vector<ui::View> list;
        for (const StartResult& r : results) {
            // The cursor remembers a result's id rather than its position, so the highlight stays
            // with the same result when the list around it changes.
            const bool lit = s.startCursor.id == r.id;
            // The action keeps its own copy of the result, because the results vector ends with
            // this call. The button can't take focus, so focus stays in the search field, where
            // the arrows and Return are handled.
            list.push_back(ui::Button(startRow(r, lit),
                                      [sheet, cell, r] {
                                          edit(sheet, cell,
                                               [&](auto& e) { sheet->applyStartResult(r, e); });
                                      })
                               .focusable(false)
                               .tag(r.id));
        }
        rows.push_back(ui::VStack(std::move(list), 2, ui::HorizontalAlignment::leading));
    }
    return ui::VStack(std::move(rows), 10, ui::HorizontalAlignment::leading)
        .overlay(strokeBorder(ui::RoundedRectangle{8, ui::Corners::continuous},
                              Color::accent.opacity(s.startDropTargeted ? 1 : 0),
                              ui::strokeWidth(2)))
        .onDrop({ui::DropItem::Kind::fileURL, ui::DropItem::Kind::text},
                field(sheet, cell, &EditState::startDropTargeted),
                [sheet, cell](const std::vector<ui::DropItem>& items, platform::Point) {
                    // An empty drop is refused. When several items are dropped, just the first is
                    // used.
                    if (items.empty()) return false;
                    const ui::DropItem first = items.front();
                    // Adoption is queued on the main queue and happens after the handler has
                    // returned, so the item is copied first. The drop is reported as accepted
                    // before its content has been looked at.
                    platform::MainQueue::async([sheet, cell, first] {
                        edit(sheet, cell, [&](auto& e) { sheet->adoptDropped(first, e); });
                    });
                    return true;
                })
        .onAppear([] { InstalledApps::warm(); });
}

// The quick rows under the search field, each present only if its type is allowed. The result can
// be empty, and actionsForm then leaves out the section.
std::vector<ui::View> AddShortcutSheet::startActions(const Sheet& sheet,
                                                     const StateCell& cell) const {
    std::vector<ui::View> rows;
    // The kind serves twice, as the source of the row's colour and as the end of its tag.
    const auto row = [&](const char* symbol, const char* kind, const char* title,
                         std::function<void()> action) {
        rows.push_back(
            ui::View(SettingsLinkRow{symbol, SettingsLook::hue(kind), title, std::nullopt,
                                     SettingsTrailing::chevron(), std::move(action)})
                .tag(std::string("start:") + kind));
    };
    if (typeAllowed("hotkey"))
        row("keyboard", "hotkey", "Macro", [sheet, cell] {
            edit(sheet, cell, [&](auto& e) { sheet->chooseType("hotkey", std::nullopt, e); });
        });
    // This row also needs a picker callback, because pickApp does nothing without one.
    if (typeAllowed("launch") && onPickApp)
        row("square.grid.2x2", "launch", "Choose an app…", [sheet, cell] { pickApp(sheet, cell); });
    if (typeAllowed("submenu"))
        row("folder", "submenu", "Folder", [sheet, cell] {
            edit(sheet, cell, [&](auto& e) { sheet->chooseType("submenu", std::nullopt, e); });
        });
    return rows;
}

// The result arrives through a callback, so sheet and cell are captured by value and remain usable
// until then. The state changes just when the callback is called; until that moment the type stays
// as it was.
void AddShortcutSheet::pickApp(const Sheet& sheet, const StateCell& cell) {
    if (!sheet->onPickApp) return;
    sheet->onPickApp([sheet, cell](const std::string& bundleId, const std::string& name) {
        edit(sheet, cell, [&](auto& e) {
            // The type is set before the app is adopted, in the same order as in adoptDropped.
            sheet->chooseType("launch", std::nullopt, e);
            sheet->adoptPickedApp(bundleId, name, e);
        });
    });
}

// The heading for the current type. Members of the switch family are shown as the one group,
// matching the row that typeRow ticks, so the heading doesn't change when the user moves between
// the segments.
ui::View AddShortcutSheet::typeHero(const EditState& s) const {
    const ActionType kind = ActionType::from(s.actionType);
    const std::string key =
        kind.isSwitchFamily() ? std::string(ActionType::switchGroupTag) : s.actionType;
    // These values from the type itself are the fallback; an entry in typeNames with the same tag
    // replaces both, so the heading agrees with the name the type has in that list.
    std::string title(kind.displayName()), symbol(kind.symbol());
    for (const auto& entry : typeNames())
        if (entry.tag == key) {
            title = entry.label;
            symbol = entry.icon;
        }
    const std::string blurb = key == ActionType::switchGroupTag
                                  ? "Switch to an app — with its shortcut menu or a keystroke"
                                  : std::string(kind.blurb());
    return ui::View(SettingsHero{symbol, SettingsLook::hue(key), title, blurb, {}}).tag("typeHero");
}

// Builds one of two screens. A new pill that hasn't been started gets the start screen and returns
// early; everything below that belongs to the editing screen, whose sections depend on the type
// and on what is already filled in.
ui::View AddShortcutSheet::actionsForm(const Sheet& sheet, const StateCell& cell) const {
    const EditState& s = cell.get();
    std::vector<ui::View> sections;
    // Choosing nothing yet is tracked by started and not by the type, since actionType may hold a
    // value before the user has picked one.
    if (isNewPill() && !s.started) {
        sections.push_back(ui::Section(
            {ui::View(SettingsHero{"wand.and.stars",
                                   Color::purple,
                                   stepMode ? "What should it do next?" : "What should it do?",
                                   stepMode ? "Paste a link, drop a file, type to search — or "
                                              "pick one below."
                                            : "Paste a link, drop an app or a file, or type to "
                                              "search — the pill names itself.",
                                   {}})}));
        sections.push_back(ui::Section({startSection(sheet, cell)}));
        auto quick = startActions(sheet, cell);
        if (!quick.empty()) sections.push_back(ui::Section(std::move(quick)));
        std::vector<ui::View> types{
            typesToggleRow(sheet, cell, "list.bullet", "Hide types", "Or pick a type")};
        // The rows are built just while the list is open; otherwise the section consists of the
        // toggle alone.
        if (s.typesOpen)
            for (ui::View& row : typeRows(sheet, cell)) types.push_back(std::move(row));
        sections.push_back(ui::Section(std::move(types)));
        return ui::Form(std::move(sections)).tag("actionsForm");
    }

    std::vector<ui::View> header{typeHero(s)};
    if (ActionType::from(s.actionType).isSwitchFamily()) {
        // An empty optional means there is no restriction. If there is a list, segments for types
        // outside it are skipped.
        const auto allowed = effectiveAllowedTypes();
        std::vector<std::pair<std::string, ui::PickerOption>> segments;
        for (ActionType k : ActionType::switchFamily()) {
            const std::string raw(k.rawValue());
            if (allowed && std::find(allowed->begin(), allowed->end(), raw) == allowed->end())
                continue;
            segments.push_back(
                {raw, ui::PickerOption{std::string(k.switchSubLabel()), raw, "", {}}});
        }
        // The segments write actionType through a field binding instead of calling chooseType,
        // unlike the rows of the type list. A change that must happen on each choice of type can't
        // be placed in chooseType alone.
        header.push_back(ui::Picker<std::string>("", field(sheet, cell, &EditState::actionType),
                                                 std::move(segments))
                             .labelsHidden()
                             .pickerStyle(ui::PickerStyle::segmented)
                             .tag("switchSegments"));
    }
    sections.push_back(ui::Section(std::move(header)));
    // Offered for an existing pill. A new one has no such row here, and shows its type list below
    // the first grid instead.
    if (!isNewPill()) {
        std::vector<ui::View> change{typesToggleRow(sheet, cell, "arrow.triangle.2.circlepath",
                                                    "Keep this type", "Change type")};
        if (s.typesOpen)
            for (ui::View& row : typeRows(sheet, cell)) change.push_back(std::move(row));
        sections.push_back(ui::Section(std::move(change)));
    }
    // Shared by the Actions and Then lists. Each opening gets a fresh id, so opening the same step
    // twice in a row still produces a different StepEdit value.
    const auto openStep = [sheet, cell](std::optional<SliceConfig> step) {
        edit(sheet, cell, [&](auto& e) {
            e.stepEditing = StepEdit{platform::Uuid::random(), step};
        });
    };
    // Stays empty when there is no original pill, as there is no stored id to pass to the step
    // lists.
    const std::optional<platform::Uuid> editingID =
        original ? std::optional<platform::Uuid>(original->id) : std::nullopt;
    // Exactly one of three editors is shown: the first grid, the list of actions or a single value
    // field. saveBlockedReason asks the same two questions in the same order, so its hint fits the
    // editor on screen; change both together.
    if (showsFirstGrid(s)) {
        StepAddRow grid;
        grid.kinds = firstGridKinds();
        grid.label = [](ActionType k) { return std::string(StepSeed::firstLabel(k)); };
        grid.onAdd = [sheet, cell](ActionType k) {
            // An app has to be picked before there is anything to add, so this kind goes through
            // pickApp and returns. The other kinds go straight to pickFirst.
            if (k == ActionType::launch) {
                pickApp(sheet, cell);
                return;
            }
            edit(sheet, cell, [&](auto& e) { sheet->pickFirst(k, e); });
        };
        grid.onMore = [sheet, cell] {
            ui::withAnimation(ui::Animation::easeInOut(0.18), [&] {
                edit(sheet, cell, [](auto& e) { e.typesOpen = !e.typesOpen; });
            });
        };
        grid.columns = StepAddRow::adaptiveColumns();
        sections.push_back(ui::Section({ui::View(grid)}));
        // For an existing pill the same flag already opens the rows in the Change type section
        // above, so showing them here as well would list the types twice.
        if (s.typesOpen && isNewPill()) sections.push_back(ui::Section(typeRows(sheet, cell)));
    } else if (listsActions(s)) {
        StepList list;
        // The list isn't bound to a stored field. Its rows are worked out by actionRows on each
        // read, and an edited list is handed to setActionRows to be put back into the state.
        list.steps = ui::Binding<std::vector<SliceConfig>>(
            [sheet, cell] { return sheet->actionRows(cell.get()); },
            [sheet, cell](std::vector<SliceConfig> rows) {
                edit(sheet, cell, [&](auto& e) { sheet->setActionRows(std::move(rows), e); });
            });
        list.editingID = editingID;
        list.openEditor = openStep;
        sections.push_back(ui::Section({ui::View(list)}, ui::Text("Actions")));
    } else {
        sections.push_back(
            ui::Section({valueField(sheet, cell)}, ui::Text(valueCaption(s)).tag("valueCaption")));
    }
    // Shown beside a value field, for types that can have further steps. The step mode and type
    // conditions match those in isValid, so steps that are checked there aren't checked for a type
    // that can't have them.
    if (!stepMode && !showsFirstGrid(s) && !listsActions(s) && !withoutThenSteps(s.actionType)) {
        StepList list;
        // Unlike the Actions list, this one is bound directly to the stored steps.
        list.steps = field(sheet, cell, &EditState::thenSteps);
        list.editingID = editingID;
        list.openEditor = openStep;
        sections.push_back(ui::Section({ui::View(list)}, ui::Text("Then")).tag("thenSection"));
    }
    if (s.actionType == "window" && s.windowGridOpen)
        sections.push_back(ui::Section({windowCommandGrid(sheet, cell)}));
    if (s.actionType == "layout") {
        LayoutEditorSection layout;
        layout.placements = field(sheet, cell, &EditState::placements);
        // Handed on as it is, so it may be empty when the sheet was given no way to pick apps.
        layout.onPickApp = onPickApp;
        sections.push_back(ui::Section({ui::View(layout)}).tag("layoutSection"));
    }
    if (s.actionType == "sequence")
        sections.push_back(ui::Section({ui::Text(std::to_string(s.steps.size()) + " steps")}));
    for (ui::View& more : moreSections(sheet, cell)) sections.push_back(std::move(more));
    // The section needs a macro and a known app. The optional is tested before it is read, and an
    // empty bundle id counts as having no app.
    if (s.actionType == "hotkey" && menuSearchBundleId && !menuSearchBundleId->empty())
        sections.push_back(ui::Section({menuSearchSection(sheet, cell, *menuSearchBundleId)},
                                       ui::Text("From the app's menus"))
                               .tag("menuSearchSection"));
    return ui::Form(std::move(sections)).tag("actionsForm");
}

// Returns the closing sections: nothing, the More row alone, or the row followed by its contents.
// Steps skip the row and show their options directly.
std::vector<ui::View> AddShortcutSheet::moreSections(const Sheet& sheet,
                                                     const StateCell& cell) const {
    const EditState& s = cell.get();
    std::vector<ui::View> out;
    if (stepMode) {
        // A step has no safeguards of its own; only a paste or Notion step has options.
        if (hasStepOptions(s))
            out.push_back(
                ui::Section(optionsRows(sheet, cell), ui::Text("Options")).tag("optionsSection"));
        return out;
    }
    // A new pill shows nothing here until it could be saved, which keeps the form short while the
    // main action is still being filled in.
    if (isNewPill() && !isValid(s)) return out;
    // Until the user has touched the row, it is open if something in it has a value. After that
    // the user's choice wins: a pill with safeguards opens unfolded, and once closed it stays
    // closed although the safeguards are still set.
    const bool open = s.moreOpen.value_or(moreHasValues(s));
    const bool options = hasOptions(s);
    out.push_back(ui::Section(
        {ui::View(SettingsLinkRow{"ellipsis", Color::gray, "More",
                                  open ? std::nullopt
                                       : std::optional<std::string>(options ? "Safeguards, options"
                                                                            : "Safeguards"),
                                  SettingsTrailing::disclosure(open),
                                  [sheet, cell, open] {
                                      ui::withAnimation(ui::Animation::easeInOut(0.18), [&] {
                                          // Stores the opposite of what was shown, not of moreOpen
                                          // itself, which may still be unset. A row that was open
                                          // by default is thus closed by the first click.
                                          edit(sheet, cell,
                                               [open](auto& e) { e.moreOpen = !open; });
                                      });
                                  }})
             .tag("moreRow")}));
    if (!open) return out;
    out.push_back(
        ui::Section({safeguardsSection(sheet, cell)}, ui::Text("Safeguards"))
            .tag("safeguards"));
    if (options)
        out.push_back(
            ui::Section(optionsRows(sheet, cell), ui::Text("Options")).tag("optionsSection"));
    return out;
}

// Collects the rows that apply to the current type. hasOptions and hasStepOptions decide whether
// the section appears at all, so a row added here for another type needs a matching case there, or
// it may never be shown.
std::vector<ui::View> AddShortcutSheet::optionsRows(const Sheet& sheet,
                                                    const StateCell& cell) const {
    const EditState& s = cell.get();
    std::vector<ui::View> rows;
    if (s.actionType == "submenu")
        rows.push_back(ui::VStack({openAsCards(sheet, cell, shownOpenAs(s))}, 8,
                                  ui::HorizontalAlignment::leading));
    // Moving needs a pill that already exists, and a folder isn't moved into another one.
    // committedPill makes the same exception for submenus when it saves.
    if (!isNewPill() && s.actionType != "submenu" && !stepMode) {
        std::vector<ui::View> move;
        // The name field appears in front of the switch while it is on. The name may be left
        // blank, as committedPill then uses "Folder".
        if (s.moveIntoFolder)
            move.push_back(ui::TextField("Folder name", field(sheet, cell, &EditState::moveFolderName))
                               .textFieldStyle(ui::TextFieldStyle::roundedBorder)
                               .frame(140, std::nullopt)
                               .tag("moveFolderName"));
        move.push_back(ui::Toggle("", field(sheet, cell, &EditState::moveIntoFolder))
                           .labelsHidden()
                           .toggleStyle(ui::ToggleStyle::switch_)
                           .modifier(SwitchRedraw{})
                           .tag("moveIntoFolder"));
        rows.push_back(ui::LabeledContent("Move into a new folder",
                                          ui::HStack(std::move(move), 8)));
    }
    // The choice is stored as a NotionOpenIn value; the strings beside each title belong to the
    // menu option and aren't written to the state.
    if (s.actionType == "notion") {
        std::vector<std::pair<NotionOpenIn, ui::PickerOption>> places{
            {NotionOpenIn::appTab, ui::PickerOption{"App — new tab", "appTab", "", {}}},
            {NotionOpenIn::appReplace, ui::PickerOption{"App — replace page", "appReplace", "", {}}},
            {NotionOpenIn::browser, ui::PickerOption{"Browser", "browser", "", {}}}};
        rows.push_back(
            ui::Picker<NotionOpenIn>("Opens in", field(sheet, cell, &EditState::notionOpenIn),
                                     std::move(places))
                .help("New tab keeps what you had open. Replace page reuses the current tab. "
                      "Browser is for Notion-in-the-browser setups. (A new WINDOW is a Notion "
                      "UI gesture, not a link — it can't be done from a URL.)")
                .tag("notionOpenIn"));
    }
    if (s.actionType == "paste")
        rows.push_back(sheetSwitch("Press Return after inserting",
                                   field(sheet, cell, &EditState::pasteThenReturn),
                                   "pasteThenReturn"));
    return rows;
}

// True for any existing pill, because optionsRows then has either the move row or, for a folder,
// the cards for how it opens. A new pill needs a type with rows of its own.
bool AddShortcutSheet::hasOptions(const EditState& s) const {
    return !isNewPill() || hasStepOptions(s) || s.actionType == "submenu";
}

// The types whose options also make sense for a step. It needs nothing but the state, so
// moreSections can use it in step mode, where moving into a folder isn't offered.
bool AddShortcutSheet::hasStepOptions(const EditState& s) {
    return s.actionType == "notion" || s.actionType == "paste";
}

// Sorts a dropped item into an app to launch or a text to be guessed at. It runs inside the edit
// that startSection queues, and changes the state it is given.
void AddShortcutSheet::adoptDropped(const ui::DropItem& item, EditState& s) const {
    if (item.kind == ui::DropItem::Kind::fileURL) {
        const std::string path = item.path();
        if (path.ends_with(".app") && typeAllowed("launch")) {
            const auto bundleId = platform::Workspace::shared().bundleIdentifierAt(path);
            // A bundle without a readable identifier can't be launched by id, so it isn't adopted
            // as an app.
            if (bundleId && !bundleId->empty()) {
                chooseType("launch", std::nullopt, s);
                adoptPickedApp(*bundleId, AppName::display(*bundleId), s);
                return;
            }
        }
        // Reached by ordinary files, by apps when launching isn't allowed, and by bundles without
        // an identifier. The path is then handled like typed text.
        adoptGuessedText(path, s);
        return;
    }
    // An item that isn't a file carries its text in value, so it needs no path lookup.
    adoptGuessedText(item.value, s);
}

}  // namespace kestramond
