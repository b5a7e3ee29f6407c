#pragma once

// The pill editor: one view that edits a single pill and hands the finished pill back through
// `onCommit`. It never writes the configuration. The inputs are fixed when a host creates it; the
// edit state (`EditState`) is view-owned and starts from the edited pill (`original`). A new pill
// is one whose `original` is absent or faceless.
//
// The rules are members that read (or change) an `EditState` given to them, so the view and the
// tests share them: assembly, previews, loading actions and templates, naming, validity, commit.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/actions/MenuBarScanner.h"
#include "Kestramond/config/SettingsEnums.h"
#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/kinds/DialDirectionNames.h"
#include "Kestramond/windows/WindowCommand.h"
#include "KestramondCore/model/SystemToggle.h"
#include "KestramondCore/editor/ListCursor.h"
#include "KestramondCore/layout/FaceEngine.h"
#include "Platform/drawing/Color.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/ui/Animation.h"
#include "Platform/ui/ControlTypes.h"
#include "Platform/ui/State.h"
#include "Platform/ui/View.h"

namespace platform::ui {
class ScrollViewProxy;
}

namespace kestramond {

struct AddShortcutSheet {
    using AppChosen = std::function<void(const std::string& bundleId, const std::string& name)>;
    using PillChosen = std::function<void(const SliceConfig&)>;

    // The follow-up step whose step editor is open; `step` absent for a new step.
    struct StepEdit {
        platform::Uuid id = platform::Uuid::random();
        std::optional<SliceConfig> step;
        bool operator==(const StepEdit&) const = default;
    };

    // One row of the start screen's results; `applyStartResult` performs it.
    struct StartResult {
        enum class Kind { guess, pill, app, type, paste };
        enum class Face { symbol, app, pill };
        std::string id;  // "guess", "pill:<id>", "app:<bundle id>", "type:<tag>", "paste"
        Kind kind = Kind::guess;
        Face face = Face::symbol;
        std::string faceName;  // a symbol name, or the app's bundle id
        std::optional<SliceConfig> pill;
        std::string title;
        std::string subtitle;
        std::string actionType;  // guess: its kind; type: the tag
        std::string value;       // guess: its value; app: the bundle id; paste: the text
    };

    // The edit state, every field with its starting value set by `initialState()`.
    struct EditState {
        std::optional<StepEdit> stepEditing;
        bool stepMovedUp = false;
        bool shortcutPicked = false;
        platform::Uuid mainRowID = platform::Uuid::random();
        std::string name;
        std::optional<std::string> autoNamed;
        bool nameTouched = false;
        SliceConfig newBase = SliceConfig::blank(platform::Uuid::random());
        int appsTick = 0;
        bool started = false;
        std::string startText;
        ListCursor startCursor;
        bool labelTouched = false;
        bool startDropTargeted = false;
        bool typesOpen = false;
        std::optional<bool> moreOpen;
        std::string hotkey;
        std::string icon;
        std::string actionType = "hotkey";
        std::string script;
        double dialSens = 1.0;
        double dialStep = 0;
        std::string dialTurnFace = "auto";
        std::string dialCorner;
        bool appVolumeSpecific = false;
        std::string bundleId;
        std::optional<std::string> tint;
        std::optional<std::string> glyphColor;
        bool requireConfirm = false;
        bool hardPress = false;
        bool clickOnly = false;
        double undoSeconds = 0;
        bool undoCardHovered = false;
        bool glyphPill = false;
        std::optional<FaceSize> faceSize;
        std::string menuQuery;
        std::vector<DiscoveredShortcut> menuShortcuts;
        bool menuScanRequested = false;
        bool menuDeepScanned = false;
        bool fileDropTargeted = false;
        bool iconDropTargeted = false;
        bool windowGridOpen = false;
        NotionOpenIn notionOpenIn = NotionOpenIn::appTab;
        bool moveIntoFolder = false;
        FolderOpenStyle openAs = FolderOpenStyle::submenu;
        std::optional<FolderOpenStyle> openAsHovered;
        std::string moveFolderName;
        bool hideLabel = false;
        std::string notes;
        bool useFavicon = false;
        bool pasteThenReturn = false;
        std::vector<SequenceStep> steps;
        std::vector<SliceConfig> thenSteps;
        std::optional<std::string> stepCondition;
        std::vector<LayoutPlacement> placements;
        bool showGlyphPopover = false;
        bool tintSwatchesOpen = false;
        bool glyphSwatchesOpen = false;
        bool showLibrary = false;
        bool savedToLibrary = false;
        std::optional<SliceConfig> altAction;
        std::optional<std::vector<SliceConfig>> templateChildren;

        bool operator==(const EditState&) const = default;
    };

    // ---- Inputs, fixed at creation ----
    std::optional<SliceConfig> original;
    std::function<void(AppChosen)> onPickApp;
    std::function<void()> onConfigureChildren;
    std::function<void()> onBack;  // empty: the host has no back step
    std::function<void()> onCancel;
    std::function<void(const SliceConfig&)> onCommit;
    std::optional<std::string> defaultType;  // read only by `initialState()`
    std::function<void(const SliceConfig&)> onLiveChange;
    std::function<void(PillChosen)> onPickPreset;
    bool allowAltAction = true;
    // Absent: the kinds the pill's place allows (`PillTypePolicy`), see `effectiveAllowedTypes`.
    std::optional<std::vector<std::string>> allowedTypes;
    std::optional<std::string> menuSearchBundleId;
    std::optional<std::vector<SliceConfig>> pendingChildren;
    bool acceptsLibraryClicks = false;
    bool usesWindowChrome = false;
    bool stepMode = false;

    // Set only by the developer snapshot probe: new editors open with their swatches shown.
    static bool probeOpensSwatches;

    // ---- State and assembly ----
    // The allowed kinds as given, or the policy's list for the edited pill.
    std::optional<std::vector<std::string>> effectiveAllowedTypes() const;
    bool isNewPill() const;  // `original` absent or faceless
    bool isEditing() const { return original.has_value(); }
    // The starting edit state; writes the "[DIALOG] open …" line.
    EditState initialState() const;
    SliceConfig assembleSlice(const SliceConfig& base, const EditState& s) const;
    // What the live change watch and the dirty check assemble: `original`, else `newBase`.
    SliceConfig liveSlice(const EditState& s) const;
    SliceConfig previewSlice(const EditState& s) const;
    SliceConfig facePreviewSlice(const EditState& s) const;
    bool isLauncherEditor() const;
    static const std::vector<ActionType::PickerEntry>& typeNames();
    std::vector<ActionType::PickerEntry> availableTypes() const;
    // A kind that carries no follow-up steps (sequence, layout, submenu, …).
    static bool withoutThenSteps(std::string_view actionType);

    // ---- Loading actions, picked apps and templates ----
    void loadAction(const SliceConfig& pill, EditState& s) const;
    std::vector<SliceConfig> actionRows(const EditState& s) const;
    void setActionRows(std::vector<SliceConfig> rows, EditState& s) const;
    void applyTemplate(const SliceConfig& tpl, EditState& s) const;
    void adoptPickedApp(const std::string& bundleId, const std::string& appName,
                        EditState& s) const;
    bool mainActionComplete(const EditState& s) const;

    // ---- Naming, templates and shared rules ----
    std::string titleText() const;
    // "Back" returns a new pill that left the start screen to it (`returnToStart`); otherwise
    // it is the host's `onBack`, and without one there is no back button.
    bool backReturnsToStart(const EditState& s) const;
    bool hasBackAction(const EditState& s) const;
    static void returnToStart(EditState& s);
    // Loads an allowed template whole; refuses another kind with a log line. True when taken.
    bool receiveTemplate(const SliceConfig& tpl, EditState& s) const;
    void refreshAutoName(EditState& s) const;
    static bool moreHasValues(const EditState& s);
    bool showsFirstGrid(const EditState& s) const;
    bool listsActions(const EditState& s) const;
    bool promotesFirstStep(const EditState& s) const;
    static void adoptFile(const std::string& path, EditState& s);
    // The watch on `name`: a name other than the last automatic one is the user's own.
    static void nameChanged(EditState& s);

    // ---- Commit and validation ----
    static bool sequenceStepValid(const SequenceStep& step);
    bool isValid(const EditState& s) const;
    std::optional<std::string> saveBlockedReason(const EditState& s) const;
    bool isDirty(const EditState& s) const;
    bool saveEnabled(const EditState& s) const;
    std::string saveTitle() const;
    // The pill handed to `onCommit` (a normal commit records it in the library history first).
    SliceConfig committedPill(const EditState& s) const;
    void commit(const EditState& s) const;
    // A pill's step action part: its action fields on a blank pill with its own id.
    static SliceConfig stepActionPart(const SliceConfig& pill);

    // ---- Value forms ----
    // The bundle identifier and the name of the application bundle at a path or file URL
    // ("CFBundleDisplayName", else "CFBundleName", else the file name); none without one.
    struct AppInfo {
        std::string bundleId;
        std::string name;
        bool operator==(const AppInfo&) const = default;
    };
    static std::optional<AppInfo> appInfo(const std::string& urlOrPath);
    // Copies an image (png, jpg, jpeg, gif, tiff, heic, icns, pdf or webp that decodes) into the
    // configuration's "icons/" as "<name>-<bytes>.<extension>", reusing a copy of that name, and
    // gives the copy's path; none otherwise. Off the main thread: the caller sets `icon` on it.
    static std::optional<std::string> adoptIconFile(const std::string& urlOrPath);

    // ---- Start search and type choice ----
    // A tag of `availableTypes`: "switch" stands for the three switch kinds, never they.
    bool typeAllowed(std::string_view tag) const;
    void chooseType(const std::string& type, const std::optional<std::string>& value,
                    EditState& s) const;
    // The label of the type entry with this tag, else the tag.
    static std::string typeLabel(std::string_view tag);
    std::vector<StartResult> startResults(const EditState& s) const;
    void applyStartResult(const StartResult& result, EditState& s) const;
    // Moves the highlight; false (the field handles the key) when there are no results.
    bool startArrow(ListCursor::Step step, EditState& s) const;
    // Return in the search field: the highlighted result, else the first.
    bool startSubmit(EditState& s) const;
    // A pasted or dropped text that guesses an allowed kind makes the pill at once.
    bool adoptGuessedText(const std::string& text, EditState& s) const;
    void startTextChanged(const std::string& before, EditState& s) const;

    // ---- Actions form ----
    std::vector<ActionType> firstGridKinds() const;
    // A first-grid pick; "launch" is left to the view, which asks the host for an app.
    void pickFirst(ActionType kind, EditState& s) const;
    std::string valueCaption(const EditState& s) const;
    static std::string scriptPrompt(std::string_view actionType);

    // ---- Look: the face preview and its size ----
    // The preview tile shows labels as the ring would, never for a pill of the app switcher
    // (`isLauncherEditor`), and always for a pill without an icon.
    bool tileShowsLabels(const EditState& s) const;
    // A launcher editor previews at the switcher's icon scale while the switcher hides labels.
    std::optional<SwitcherIconScale> tileSwitcher() const;
    // The configured pill size, kept between 62 and 90 pt.
    static double previewPillSize();
    // The surface every face question of the editor is asked on.
    FaceSurface faceSurface(const EditState& s) const;
    FacePlan facePlan(const EditState& s) const;
    FaceSize iconSizeNow(const EditState& s) const;
    // Medium and big hide the label; the automatic size of the pill stores no size.
    void chooseIconSize(FaceSize size, EditState& s) const;
    // The one animation of the swatch grids and of scrolling to them.
    static platform::ui::Animation sheetAnimation();

    // ---- Step editor ----
    // A saved step replaces the first step with its id, or is appended.
    static void keepStep(const SliceConfig& step, EditState& s);
    // A step arriving at a pill with an incomplete main action moves the first step up, once
    // per type choice. True when it did.
    bool promoteArrivingStep(int before, int after, EditState& s) const;

    // ---- Dial form ----
    // A preset of what the two directions turn.
    struct DialTarget {
        const char* label;
        const char* icon;
        const char* cw;
        const char* ccw;
    };
    static const std::array<DialTarget, 6>& dialTargets();
    // Either token turns a volume (an app's or the system's).
    static bool isVolumeDial(std::string_view cw, std::string_view ccw);
    // Either token turns a level: a volume, the brightness or the keyboard light.
    static bool isLevelDial(std::string_view cw, std::string_view ccw);
    static std::string dialTokenLabel(std::string_view token);
    // Selected in either order of the two directions.
    static bool dialTargetSelected(const DialTarget& target, const EditState& s);
    // Writes both tokens and the icon; the name only while it is empty or a preset label.
    static void chooseDialTarget(const DialTarget& target, EditState& s);
    static void setAppVolumeSpecific(bool specific, EditState& s);
    // The chip a "sys:" or "app:" token shows (symbol, text); none: the token is a key.
    static std::optional<std::pair<std::string, std::string>> dialTokenChipFace(
        std::string_view token);

    // ---- Safeguards and the folder's open styles ----
    enum class Safeguard { confirm, hardPress, clickOnly, undo };
    // Turning one on turns the other three off; turning one off touches nothing else.
    static void tapSafeguard(Safeguard guard, EditState& s);
    // The undo window is offered for the kind and "then" steps the preview pill has.
    bool undoAvailable(const EditState& s) const;
    static std::string undoTitle(double seconds);
    static constexpr const char* kUndoOffHint =
        "Off for this pill type — a delayed action would land on whatever has focus when it "
        "fires.";
    // Entering a card shows its style; leaving clears only that card's own style.
    static void hoverOpenAs(FolderOpenStyle style, bool hovering, EditState& s);
    static FolderOpenStyle shownOpenAs(const EditState& s);
    // The key the folder films show: the first modifier bound to a menu, else "control".
    static std::string openAsFilmKey();

    // ---- Window commands and system actions ----
    static void pickWindowCommand(WindowCommand command, EditState& s);
    static std::optional<SystemToggle> chosenSystemToggle(const EditState& s);
    // Renames only a pill still named after a system action (or unnamed).
    static void pickSystemToggle(SystemToggle toggle, EditState& s);

    // ---- Menu search ----
    struct MenuGroup {
        std::string title;
        std::vector<DiscoveredShortcut> items;
        bool operator==(const MenuGroup&) const = default;
    };
    static std::vector<MenuGroup> menuGroups(const EditState& s);
    // The quick read, once per editor.
    static void requestMenuScan(const std::string& bundleId, EditState& s);
    static void pickMenuHit(const DiscoveredShortcut& hit, EditState& s);
    // A deep read offered under a list this short.
    static constexpr std::size_t kDeepScanOfferMax = 14;

    // ---- Developer snapshot probe ----
    static constexpr const char* kSnapshotNotification = "com.kestramond.dev.pillEditorSnapshot";
    // In a developer build, renders the editor in five states into the caches folder on each
    // post of `kSnapshotNotification`.
    static void observeSnapshotProbe();

    // ---- The view ----
    platform::ui::View body(platform::ui::Context& ctx) const;

    // The ring sends a library pill clicked while the editor window is open under this key of
    // "KestramondEditorApplyTemplate", as the pill's JSON.
    static constexpr const char* kTemplatePillKey = "pill";
    static std::optional<SliceConfig> templateOf(const platform::Notification& note);
    // The watches on the edit state, run after each change the user makes: a typed name, the
    // automatic name, a pasted start text, the start screen line and an arriving Then step.
    void reactToEdit(const EditState& before, EditState& after) const;
    // The "Options" section shows for an existing pill and for folders, Notion and paste pills;
    // in step mode only for Notion and paste steps.
    bool hasOptions(const EditState& s) const;
    static bool hasStepOptions(const EditState& s);
    void adoptDropped(const platform::ui::DropItem& item, EditState& s) const;
    // The editor's large single-line field: an optional symbol and a plain 15 pt field, 40 pt
    // high in the field chrome.
    static platform::ui::View largeField(platform::ui::Binding<std::string> text,
                                         const std::string& prompt,
                                         const std::optional<std::string>& icon);

    // ---- Forms the sheet hosts ----

    using Sheet = std::shared_ptr<const AddShortcutSheet>;
    using StateCell = platform::ui::StateRef<EditState>;
    using EditFn = std::function<void(EditState&)>;

private:
    static void edit(const Sheet& sheet, const StateCell& cell, const EditFn& change);
    template <class T>
    static platform::ui::Binding<T> field(const Sheet& sheet, const StateCell& cell,
                                          T EditState::*member) {
        return {[cell, member] { return cell.get().*member; },
                [sheet, cell, member](T value) {
                    edit(sheet, cell, [&](EditState& s) { s.*member = std::move(value); });
                }};
    }
    static void pickApp(const Sheet& sheet, const StateCell& cell);
    std::function<void()> backRunner(const Sheet& sheet, const StateCell& cell) const;
    platform::ui::View libraryButton(const Sheet& sheet, const StateCell& cell,
                                     bool iconOnly) const;
    platform::ui::View saveToLibraryButton(const Sheet& sheet, const StateCell& cell,
                                           bool iconOnly) const;
    std::vector<platform::ui::View> titleBar(const Sheet& sheet, const StateCell& cell) const;
    platform::ui::View saveButton(const Sheet& sheet, const StateCell& cell) const;
    platform::ui::View saveButtons(const Sheet& sheet, const StateCell& cell) const;
    platform::ui::View pillBody(const Sheet& sheet, const StateCell& cell) const;
    platform::ui::View stepBody(const Sheet& sheet, const StateCell& cell) const;
    platform::ui::View stepSheet(const Sheet& sheet, const StateCell& cell,
                                 const StepEdit& request) const;
    platform::ui::View fileDropTarget(const Sheet& sheet, const StateCell& cell,
                                      platform::ui::View content) const;
    std::vector<platform::ui::View> identityPane(const Sheet& sheet, const StateCell& cell) const;
    std::vector<platform::ui::View> designRows(const Sheet& sheet, const StateCell& cell) const;
    platform::ui::View typeRow(const Sheet& sheet, const StateCell& cell,
                               const ActionType::PickerEntry& entry) const;
    std::vector<platform::ui::View> typeRows(const Sheet& sheet, const StateCell& cell) const;
    platform::ui::View typesToggleRow(const Sheet& sheet, const StateCell& cell,
                                      const std::string& symbol, const std::string& open,
                                      const std::string& closed) const;
    platform::ui::View startRow(const StartResult& result, bool lit) const;
    platform::ui::View startSection(const Sheet& sheet, const StateCell& cell) const;
    std::vector<platform::ui::View> startActions(const Sheet& sheet, const StateCell& cell) const;
    platform::ui::View typeHero(const EditState& s) const;
    platform::ui::View valueField(const Sheet& sheet, const StateCell& cell) const;
    platform::ui::View appBrowseRow(const Sheet& sheet, const StateCell& cell) const;
    platform::ui::View scriptEditor(const Sheet& sheet, const StateCell& cell) const;
    static void chooseFile(const Sheet& sheet, const StateCell& cell);
    platform::ui::View actionsForm(const Sheet& sheet, const StateCell& cell) const;
    std::vector<platform::ui::View> moreSections(const Sheet& sheet, const StateCell& cell) const;
    std::vector<platform::ui::View> optionsRows(const Sheet& sheet, const StateCell& cell) const;
    platform::ui::View iconButton(const Sheet& sheet, const StateCell& cell) const;
    // A form switch that keeps its title on one line, wearing `SwitchRedraw`.
    static platform::ui::View sheetSwitch(const std::string& title,
                                          platform::ui::Binding<bool> isOn,
                                          const std::string& tag);
    // Scrolls the form to the view with that id, on the next main-queue turn.
    static void reveal(const std::string& id, const platform::ui::ScrollViewProxy& proxy);
    // The hosted forms: the swatch chevron and grid, the safeguards, the folder's open-as
    // cards, the window command grid, the shortcut recorder, the system chips, the dial form
    // and the search over an app's menus.
    static platform::ui::View swatchChevron(platform::ui::Binding<bool> open);
    static std::vector<platform::ui::View> swatchGrid(
        platform::ui::Binding<std::optional<std::string>> hex);
    platform::ui::View safeguardsSection(const Sheet& sheet, const StateCell& cell) const;
    static platform::ui::View safeguardCard(const std::string& icon, platform::drawing::Color tint,
                                            const std::string& title, bool on, bool disabled,
                                            const std::optional<std::string>& disabledHint,
                                            std::optional<platform::ui::View> accessory,
                                            double accessoryWidth, bool revealAccessory,
                                            std::function<void(bool)> onHover,
                                            std::function<void()> tap);
    platform::ui::View openAsCards(const Sheet& sheet, const StateCell& cell,
                                   FolderOpenStyle shown) const;
    platform::ui::View windowCommandGrid(const Sheet& sheet, const StateCell& cell) const;
    platform::ui::View shortcutRecorder(const Sheet& sheet, const StateCell& cell) const;
    platform::ui::View systemChipGrid(const Sheet& sheet, const StateCell& cell) const;
    platform::ui::View dialForm(const Sheet& sheet, const StateCell& cell) const;
    static platform::ui::View dialSettingRow(const std::string& title, const std::string& symbol,
                                             const std::optional<std::string>& detail,
                                             platform::ui::View value);
    static platform::ui::View dialDirectionRow(const DialDirectionNames::Name& name,
                                               platform::ui::Binding<std::string> token);
    // A chip of the system actions and dial targets: a symbol and a one-line label on a tile,
    // ringed in the accent colour while chosen.
    static platform::ui::View choiceChip(const std::string& symbol, const std::string& label,
                                         bool chosen, std::function<void()> action);
    static platform::ui::View dialTokenChip(const std::string& symbol, const std::string& text);
    platform::ui::View menuSearchSection(const Sheet& sheet, const StateCell& cell,
                                         const std::string& bundleId) const;
    static void requestDeepScan(const Sheet& sheet, const StateCell& cell,
                                const std::string& bundleId);
    static platform::ui::View menuHitRow(const Sheet& sheet, const StateCell& cell,
                                         const DiscoveredShortcut& hit);

    // The policy's answer, asked once per sheet value.
    mutable std::optional<std::optional<std::vector<std::string>>> allowedCache_;
};

}  // namespace kestramond
