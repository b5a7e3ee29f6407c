// The pill editor's views: the frame (window chrome, library sheet, watches), the pill layout
// with its identity pane and action form, the step layout, and the start screen.

#include <algorithm>

#include "Kestramond/actions/InstalledApps.h"
#include "Kestramond/config/ConfigNotifications.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/editor/FieldChrome.h"
#include "Kestramond/editor/FileDropTarget.h"
#include "Kestramond/editor/StepAddRow.h"
#include "Kestramond/editor/StepList.h"
#include "Kestramond/editor/SymbolPicker.h"
#include "Kestramond/library/view/PillLibrarySheet.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/view/kit/HotkeyRecorderField.h"
#include "Kestramond/view/kit/SettingsLook.h"
#include "Kestramond/view/kit/SettingsTile.h"
#include "Kestramond/view/kit/SidebarVisualEffect.h"
#include "Kestramond/windows/AppPicker.h"
#include "Platform/appkit/Application.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Animation.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {

using Sheet = AddShortcutSheet::Sheet;
using StateCell = AddShortcutSheet::StateCell;

const ui::Animation kSheetFold = ui::Animation::easeInOut(0.18);

ui::View sheetCaption(const std::string& text) {
    return ui::Text(text).font(Font::system(13, FontWeight::semibold));
}

}  // namespace

void AddShortcutSheet::edit(const Sheet& sheet, const StateCell& cell, const EditFn& change) {
    // Every write to the edit state goes through here, so the editor's watches see each change
    // once, after it is made (never for the values the editor opens with).
    const EditState before = cell.get();
    // The change is made on a copy, and `reactToEdit` may adjust that copy further. The edit and
    // its follow-ups are therefore stored together by one `set`.
    EditState after = before;
    change(after);
    sheet->reactToEdit(before, after);
    // `showGlyphPopover` acts as a one-time request. It is cleared before the state is stored and
    // the picker opens only after that, so a later edit doesn't open the picker again.
    const bool pickGlyph = after.showGlyphPopover;
    after.showGlyphPopover = false;
    cell.set(after);
    // Both sides are compared as built pills, so an edit that only touches the editor's own state,
    // such as opening the library, sends nothing unless it alters the pill.
    if (sheet->onLiveChange) {
        const SliceConfig now = sheet->liveSlice(after);
        if (sheet->liveSlice(before) != now) sheet->onLiveChange(now);
    }
    if (pickGlyph)
        SymbolPickerWindowController::shared().show(
            after.icon, platform::Application::shared().keyWindow(),
            [sheet, cell](const std::string& picked) {
                // The pick goes through `edit` like any other change. The outer callback holds
                // `sheet` and `cell` by value because it can run after this call has returned;
                // `picked` can be held by reference because `edit` applies the change before it
                // returns.
                edit(sheet, cell, [&picked](auto& s) { s.icon = picked; });
            });
}

ui::View AddShortcutSheet::largeField(ui::Binding<std::string> text, const std::string& prompt,
                                      const std::optional<std::string>& icon) {
    std::vector<ui::View> row;
    if (icon) row.push_back(ui::Symbol(*icon).font(Font::system(14)).foreground(Color::secondary));
    row.push_back(ui::TextField(prompt, std::move(text))
                      .labelsHidden()
                      .textFieldStyle(ui::TextFieldStyle::plain)
                      .textFieldFont(Font::system(15)));
    return ui::HStack(std::move(row), 8)
        .padding(platform::EdgeInsets{0, 12, 0, 12})
        .frame(std::nullopt, 40)
        .modifier(FieldChrome{8});
}

// Runs the follow-ups of one edit on the state about to be stored. Order matters: the name is
// compared first, so a name written by a later step here is not taken for one the user typed.
void AddShortcutSheet::reactToEdit(const EditState& before, EditState& s) const {
    if (s.name != before.name) nameChanged(s);
    if (s.script != before.script || s.actionType != before.actionType) refreshAutoName(s);
    if (s.startText != before.startText) startTextChanged(before.startText, s);
    if (s.started != before.started)
        DebugLog::write([&] {
            const auto flag = [](bool b) { return b ? std::string("true") : std::string("false"); };
            return "[BACKPROBE] started " + flag(before.started) + " → " + flag(s.started) +
                   " (isNew=" + flag(isNewPill()) + " type=" + s.actionType + ")";
        });
    const auto ids = [](const std::vector<SliceConfig>& steps) {
        std::vector<platform::Uuid> out;
        for (const SliceConfig& step : steps) out.push_back(step.id);
        return out;
    };
    // Only the ids are compared, so changing a step in place passes unnoticed while adding,
    // removing or reordering steps is seen. The counts tell the callee which it was: 1 and 2 for
    // an added step, 2 and 2 for a reorder.
    if (ids(s.thenSteps) != ids(before.thenSteps))
        promoteArrivingStep(static_cast<int>(before.thenSteps.size()),
                            static_cast<int>(s.thenSteps.size()), s);
}

ui::View AddShortcutSheet::body(ui::Context& ctx) const {
    // The callbacks built below outlive this call, so they hold a shared copy of the sheet instead
    // of `this`.
    const Sheet sheet = std::make_shared<const AddShortcutSheet>(*this);
    const StateCell cell = ctx.stateMade<EditState>("edit", [this] { return initialState(); });
    const StateCell& st = cell;
    const EditState& s = st.get();

    // Values the editor opens with are not changes: the first appearance only sets `moreOpen`.
    ui::View root =
        (stepMode ? stepBody(sheet, cell) : pillBody(sheet, cell)).focusEffectDisabled();
    // Stores with `cell.set` rather than `edit`, so neither `reactToEdit` nor `onLiveChange` runs
    // merely because the editor appeared.
    root = root.onAppear([sheet, cell] {
        if (cell.get().moreOpen) return;
        EditState first = cell.get();
        first.moreOpen = moreHasValues(first);
        cell.set(first);
    });
    // A template sent by notification is taken only while this sheet accepts library clicks, and a
    // note from which no pill can be read is dropped.
    root = root.onReceive(std::string(ConfigNotifications::editorApplyTemplate),
                          [sheet, cell](const platform::Notification& note) {
                              if (!sheet->acceptsLibraryClicks) return;
                              const auto pill = templateOf(note);
                              if (!pill) return;
                              edit(sheet, cell, [&](auto& e) { sheet->receiveTemplate(*pill, e); });
                          });
    // The installed apps can become ready after the editor is already open. Raising the counter
    // makes the stored state differ, though no field of the pill has been edited.
    root = root.onReceive(InstalledApps::kReady, [sheet, cell](const platform::Notification&) {
        edit(sheet, cell, [](auto& e) { ++e.appsTick; });
    });
    // The setter also goes through `edit`, so a sheet closed by the interface itself clears
    // `showLibrary` just as a pick or a cancel does.
    root = root.sheet(
        ui::Binding<bool>(
            [cell] { return cell.get().showLibrary; },
            [sheet, cell](bool on) { edit(sheet, cell, [on](auto& e) { e.showLibrary = on; }); }),
        [sheet, cell] {
            PillLibrarySheet picker;
            picker.onPick = [sheet, cell](const SliceConfig& picked) {
                // Taking the pill and closing the library are one edit, so the watches compare the
                // state before the pick with the finished result and never see a half-way state.
                edit(sheet, cell, [&](auto& e) {
                    sheet->receiveTemplate(picked, e);
                    e.showLibrary = false;
                });
            };
            picker.onCancel = [sheet, cell] {
                edit(sheet, cell, [](auto& e) { e.showLibrary = false; });
            };
            return ui::View(picker);
        });
    // Without window chrome the Back, library and save-to-library buttons come from `titleBar`,
    // which the pill and step layouts place themselves.
    if (!usesWindowChrome) return root;
    std::vector<ui::View> items;
    if (hasBackAction(s))
        items.push_back(
            ui::Button("Back", "chevron.left", backRunner(sheet, cell)).help("Back").tag("back"));
    items.push_back(libraryButton(sheet, cell, false));
    items.push_back(saveToLibraryButton(sheet, cell, false));
    return root.navigationTitle(titleText())
        .navigationSubtitle(isEditing() && isDirty(s) ? "Unsaved" : "")
        .toolbar(std::move(items))
        .toolbarBackgroundHidden();
}

// Returning to the start screen goes before the host's `onBack`. The choice is made when the
// button is built, from the state at that moment. Callers ask `hasBackAction` first, so the button
// appears only when there is somewhere to go.
std::function<void()> AddShortcutSheet::backRunner(const Sheet& sheet,
                                                   const StateCell& cell) const {
    if (backReturnsToStart(cell.get()))
        return [sheet, cell] {
            ui::withAnimation(kSheetFold, [&] { edit(sheet, cell, returnToStart); });
        };
    return onBack;
}

ui::View AddShortcutSheet::libraryButton(const Sheet& sheet, const StateCell& cell,
                                         bool iconOnly) const {
    const ui::View label =
        iconOnly ? ui::Symbol("books.vertical")
                 : ui::HStack({ui::Symbol("books.vertical"), ui::Text("Add from library")}, 4);
    return ui::Button(label,
                      [sheet, cell] {
                          // A host that supplies `onPickPreset` shows its own picker and hands the
                          // pill back through the callback; the sheet's own library then stays
                          // closed. Either way the pill arrives through `receiveTemplate` inside
                          // an `edit`.
                          if (sheet->onPickPreset) {
                              sheet->onPickPreset([sheet, cell](const SliceConfig& picked) {
                                  edit(sheet, cell,
                                       [&](auto& e) { sheet->receiveTemplate(picked, e); });
                              });
                              return;
                          }
                          edit(sheet, cell, [](auto& e) { e.showLibrary = true; });
                      })
        .focusable(false)
        .help("Add from library")
        .tag("libraryButton");
}

// While `savedToLibrary` is set the button shows a checkmark and is disabled, so repeated clicks
// during that time can't add the same pill again.
ui::View AddShortcutSheet::saveToLibraryButton(const Sheet& sheet, const StateCell& cell,
                                               bool iconOnly) const {
    const bool saved = cell.get().savedToLibrary;
    const std::string symbol = saved ? "checkmark" : "square.and.arrow.down";
    const ui::View label = iconOnly
                               ? ui::Symbol(symbol)
                               : ui::HStack({ui::Symbol(symbol), ui::Text("Save to library")}, 4);
    return ui::Button(label,
                      [sheet, cell] {
                          // The pill is built from the state at the moment of the click, so
                          // unsaved edits go into the library copy.
                          PillLibrary::shared().add(sheet->previewSlice(cell.get()));
                          edit(sheet, cell, [](auto& e) { e.savedToLibrary = true; });
                          // Takes the checkmark away after 1.6 seconds and enables the button
                          // again. The delayed call holds its own `sheet` and `cell`, so both stay
                          // alive until it has run.
                          platform::MainQueue::asyncAfter(1.6, [sheet, cell] {
                              edit(sheet, cell, [](auto& e) { e.savedToLibrary = false; });
                          });
                      })
        .disabled(saved)
        .focusable(false)
        .help("Save this pill to the library")
        .tag("saveToLibrary");
}

// Builds the title row for hosts without window chrome. The items before the spacer sit at the
// leading side, the library buttons after it; a step gets no library buttons.
std::vector<ui::View> AddShortcutSheet::titleBar(const Sheet& sheet, const StateCell& cell) const {
    const EditState& s = cell.get();
    std::vector<ui::View> items;
    if (hasBackAction(s))
        items.push_back(ui::Button(ui::Symbol("chevron.left"), backRunner(sheet, cell))
                            .buttonStyle(ui::ButtonStyle::glass)
                            .focusable(false)
                            .help("Back")
                            .tag("back"));
    items.push_back(
        ui::Text(titleText()).font(Font::system(15, FontWeight::semibold)).lineLimit(1));
    // A new pill is never marked "Unsaved"; the mark needs an existing pill whose state differs
    // from what was opened.
    if (isEditing() && isDirty(s))
        items.push_back(ui::Text("Unsaved")
                            .font(Font::system(11, FontWeight::semibold))
                            .foreground(Color::accent)
                            .tag("unsaved"));
    items.push_back(ui::Spacer(8));
    if (!stepMode) {
        items.push_back(libraryButton(sheet, cell, true).buttonStyle(ui::ButtonStyle::glass));
        items.push_back(saveToLibraryButton(sheet, cell, true).buttonStyle(ui::ButtonStyle::glass));
    }
    return items;
}

ui::View AddShortcutSheet::saveButton(const Sheet& sheet, const StateCell& cell) const {
    ui::View label = ui::HStack({ui::Symbol("checkmark"), ui::Text(saveTitle())}, 5);
    // In the pill layout the label takes the whole width; a step's button keeps its own.
    if (!stepMode)
        label = label.flexFrame(std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(),
                                std::nullopt, std::nullopt, std::nullopt);
    // The state is read when the button is pressed, so `commit` gets the latest edits, whereas the
    // enabled state is worked out when the view is built. As the default action the button also
    // answers Return, which is held to the same enabled state.
    return ui::Button(label, [sheet, cell] { sheet->commit(cell.get()); })
        .buttonStyle(ui::ButtonStyle::borderedProminent)
        .controlSize(ui::ControlSize::large)
        .keyboardShortcut(ui::KeyboardShortcut::defaultAction)
        .disabled(!saveEnabled(cell.get()))
        .tag("save");
}

// Stacks Save, the reason it is blocked when there is one, and Cancel. `stepBody` uses
// `saveButton` alone, so a step shows no reason line.
ui::View AddShortcutSheet::saveButtons(const Sheet& sheet, const StateCell& cell) const {
    std::vector<ui::View> rows{saveButton(sheet, cell)};
    if (const auto reason = saveBlockedReason(cell.get()))
        rows.push_back(ui::Text(*reason)
                           .font(Font::system(12))
                           .foreground(Color::secondary)
                           .multilineTextAlignment(ui::TextAlignment::center)
                           .tag("blockedReason"));
    // Copied so that the button's callback doesn't depend on `this`, which may be gone by the time
    // it is pressed. A host may leave it empty, hence the check before the call.
    const auto cancel = onCancel;
    rows.push_back(ui::Button("Cancel",
                              [cancel] {
                                  if (cancel) cancel();
                              })
                       .foreground(Color::secondary)
                       .keyboardShortcut(ui::KeyboardShortcut::cancelAction)
                       .focusable(false)
                       .tag("cancel"));
    return ui::VStack(std::move(rows), 10);
}

// Lays the identity pane beside the action form. The widths have to add up: 340 and 560 fill the
// fixed 900 of the whole editor, so changing one pane means changing the others. Both panes are
// 640 high so that their backgrounds end level.
ui::View AddShortcutSheet::pillBody(const Sheet& sheet, const StateCell& cell) const {
    const EditState& s = cell.get();
    std::vector<ui::View> column;
    if (!usesWindowChrome)
        column.push_back(ui::HStack(titleBar(sheet, cell), 10)
                             .padding(platform::EdgeInsets{0, 16, 0, 16})
                             .frame(std::nullopt, 52));
    ui::View identity =
        ui::VStack(identityPane(sheet, cell), 0)
            .frame(340, 640)
            .background(ui::View(SidebarVisualEffect{}));
    ui::View actions = actionsForm(sheet, cell)
                           .frame(560, 640)
                           .background(fill(ui::Rectangle{}, SettingsLook::contentTone()));
    actions = fileDropTarget(sheet, cell, actions);
    // The step editor is shown for as long as `stepEditing` holds a request. The setter acts only
    // on closing, because opening needs a step that a plain true can't supply.
    actions = actions.sheet(ui::Binding<bool>([cell] { return cell.get().stepEditing.has_value(); },
                                              [sheet, cell](bool on) {
                                                  if (!on)
                                                      edit(sheet, cell,
                                                           [](auto& e) { e.stepEditing.reset(); });
                                              }),
                            [sheet, cell] {
                                const auto request = cell.get().stepEditing;
                                // The request is read again when the content is built; if it has
                                // been cleared by then, an empty view is returned instead of
                                // reading an empty optional.
                                if (!request) return ui::View{};
                                return sheet->stepSheet(sheet, cell, *request);
                            });
    column.push_back(
        ui::HStack({identity, actions}, 0, ui::VerticalAlignment::top).fixedSize(false, true));
    (void)s;
    return ui::VStack(std::move(column), 0).frame(900, std::nullopt);
}

// Edits one step with a second `AddShortcutSheet` that has an edit state of its own. Its changes
// reach the outer pill only through `onCommit`; cancelling just drops the request and leaves the
// outer steps as they were.
ui::View AddShortcutSheet::stepSheet(const Sheet& sheet, const StateCell& cell,
                                     const StepEdit& request) const {
    AddShortcutSheet nested;
    nested.original = request.step;
    // Passes on the host's app picker when there is one, so a step picks apps the same way as its
    // pill. Otherwise the standard picker is used.
    if (onPickApp)
        nested.onPickApp = onPickApp;
    else
        nested.onPickApp = [](AppChosen chosen) {
            AppPicker::present("Choose an Application", std::move(chosen));
        };
    nested.onCancel = [sheet, cell] { edit(sheet, cell, [](auto& e) { e.stepEditing.reset(); }); };
    nested.onCommit = [sheet, cell](const SliceConfig& step) {
        // Keeping the step and dropping the request are one edit, so the sheet closes in the same
        // update that shows the changed step.
        edit(sheet, cell, [&](auto& e) {
            keepStep(step, e);
            e.stepEditing.reset();
        });
    };
    // A step is narrower than a pill: it has no alternative action and offers only the kinds in
    // `StepSeed::editorKinds`. `stepMode` also selects `stepBody` and leaves out the library
    // buttons.
    nested.allowAltAction = false;
    std::vector<std::string> kinds;
    for (ActionType k : StepSeed::editorKinds()) kinds.emplace_back(k.rawValue());
    nested.allowedTypes = kinds;
    nested.stepMode = true;
    // The request's id identifies the view, so the editor for one request is told apart from the
    // editor for another.
    return ui::View(nested).id(request.id);
}

// Dropping is enabled only while the action type is "file". The bound `fileDropTargeted` lets the
// target report a hovering file into the edit state, and a dropped path goes through `edit` so
// that the watches see it.
ui::View AddShortcutSheet::fileDropTarget(const Sheet& sheet, const StateCell& cell,
                                          ui::View content) const {
    return content.modifier(FileDropTarget{
        cell.get().actionType == "file", field(sheet, cell, &EditState::fileDropTargeted),
        [sheet, cell](const std::string& path) {
            edit(sheet, cell, [&](auto& e) { adoptFile(path, e); });
        }});
}

// The step layout is a title bar, the action form and a button row, without an identity pane,
// since a step keeps only its action. Its width of 560 matches the action pane of the pill layout,
// so the same form fits both.
ui::View AddShortcutSheet::stepBody(const Sheet& sheet, const StateCell& cell) const {
    const auto cancel = onCancel;
    ui::View form = fileDropTarget(sheet, cell, actionsForm(sheet, cell).frame(std::nullopt, 440));
    ui::View bottom = ui::HStack({ui::Spacer(),
                                  ui::Button("Cancel",
                                             [cancel] {
                                                 if (cancel) cancel();
                                             })
                                      .controlSize(ui::ControlSize::large)
                                      .keyboardShortcut(ui::KeyboardShortcut::cancelAction)
                                      .focusable(false)
                                      .tag("cancel"),
                                  saveButton(sheet, cell)},
                                 10)
                          .padding(platform::EdgeInsets{14, 20, 14, 20});
    return ui::VStack({ui::HStack(titleBar(sheet, cell), 10)
                           .padding(platform::EdgeInsets{0, 16, 0, 16})
                           .frame(std::nullopt, 52),
                       form, bottom},
                      0)
        .frame(560, std::nullopt)
        .background(fill(ui::Rectangle{}, SettingsLook::contentTone()));
}

// Returns the pane from top to bottom: icon, label, design form, save buttons. `pillBody` stacks
// them without spacing, so the gaps come from the padding given here.
std::vector<ui::View> AddShortcutSheet::identityPane(const Sheet& sheet,
                                                     const StateCell& cell) const {
    const EditState& s = cell.get();
    ui::View icon = iconButton(sheet, cell).padding(platform::EdgeInsets{24, 0, 0, 0});
    ui::View label =
        ui::VStack(
            {sheetCaption("Label").padding(platform::EdgeInsets{0, 10, 0, 0}),
             largeField(field(sheet, cell, &EditState::name), "Text under the icon", std::nullopt)},
            8, ui::HorizontalAlignment::leading)
            .padding(platform::EdgeInsets{24, 20, 0, 20});
    ui::View notes =
        ui::TextEditor(field(sheet, cell, &EditState::notes))
            .font(Font::system(13))
            .flexFrame(std::nullopt, std::nullopt, std::nullopt, 72, std::nullopt, std::nullopt)
            .tag("notes");
    // These copies are what `onChange` compares between builds. The callbacks read the cell again
    // instead, so they act on the value that holds when they run.
    const bool tintOpen = s.tintSwatchesOpen, glyphOpen = s.glyphSwatchesOpen;
    // The form takes whatever height the other parts leave of the 640 pane, so opening a swatch
    // grid scrolls inside it and doesn't push the save buttons down.
    ui::View form = ui::ScrollViewReader([sheet, cell, notes, tintOpen,
                                          glyphOpen](const ui::ScrollViewProxy& proxy) {
        // A swatch grid that opens is scrolled into view; one that closes is left alone.
        return ui::Form({ui::Section("Design", sheet->designRows(sheet, cell)),
                         ui::Section({notes}, ui::Text("Notes"),
                                     ui::Text("Only you see these — tips, required apps, "
                                              "instructions."))})
            .onChange(tintOpen,
                      [cell, proxy] {
                          if (cell.get().tintSwatchesOpen) reveal("tintSwatches", proxy);
                      })
            .onChange(glyphOpen, [cell, proxy] {
                if (cell.get().glyphSwatchesOpen) reveal("glyphSwatches", proxy);
            });
    })
                        .flexFrame(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                   std::nullopt, std::numeric_limits<double>::infinity())
                        .tag("designForm");
    ui::View save = saveButtons(sheet, cell).padding(platform::EdgeInsets{0, 20, 20, 20});
    return {icon, label, form, save};
}

}  // namespace kestramond
