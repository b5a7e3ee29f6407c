/*
 * Keeps the fixed facts about each kind of pill action in one table, and judges whether a pill's
 * fields are filled in for its kind. Stored text becomes a kind by a search of the table; a kind
 * finds its texts and flags by using its enum value as the row index, so rows must stand in enum
 * order. Separate lists say which kinds can be picked, used as macro steps or grouped as switches.
 * The data is constant, so the views and spans handed out do not expire.
 */
#include "KestramondCore/model/ActionType.h"

#include <algorithm>

#include "KestramondCore/model/ScriptNumber.h"
#include "KestramondCore/model/SystemToggle.h"
#include "Platform/foundation/Text.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

namespace {

// Rows are filled by position, so the three flags in a row must keep this order; two of them
// swapped would still compile.
struct Row {
    ActionType::Case kind;
    std::string_view raw;
    std::string_view displayName;
    std::string_view symbol;
    std::string_view stepLabel;  // empty: the display name
    bool undoAllowed;
    bool carriesBundleId;
    bool storesValueInScript;
    std::string_view blurb;
};

using A = ActionType;

// In case order.
constexpr std::array<Row, ActionType::caseCount> kRows{{
    {A::hotkey, "hotkey", "Hotkey", "keyboard", "Key press", true, false, false,
     "Press a keyboard shortcut in whatever app is active"},
    {A::paste, "paste", "Text", "doc.on.clipboard", "Paste text", false, false, true,
     "Paste a saved text"},
    {A::launch, "launch", "App", "arrow.up.forward.app", "Open app", true, true, false,
     "Open or focus an app"},
    {A::url, "url", "URL", "link", "Open link", true, false, true, "Open a link"},
    {A::shell, "shell", "Shell", "terminal", "Run shell", true, false, true,
     "Run a terminal command"},
    {A::shortcut, "shortcut", "Apple Shortcut", "wand.and.stars", "Run Shortcut", true, false, true,
     "Run a Shortcut from Apple's Shortcuts app"},
    {A::applescript, "applescript", "AppleScript", "curlybraces", "Run AppleScript", false, false,
     true, "Run an AppleScript"},
    {A::sequence, "sequence", "Macro", "list.number", "", false, false, true,
     "Run several steps in a row — keys, text, apps, other pills"},
    {A::notion, "notion", "Notion", "n.square", "Open Notion", true, false, true,
     "Open a Notion page"},
    {A::file, "file", "File", "folder.circle", "Show file", true, false, true,
     "Show a file or folder in Finder"},
    {A::window, "window", "Window", "macwindow", "Move window", false, false, true,
     "Move or resize the active window"},
    {A::layout, "layout", "Layout", "rectangle.split.2x1", "", false, false, true,
     "Arrange several windows at once"},
    {A::submenu, "submenu", "Folder", "folder", "", false, false, false,
     "A folder holding more pills"},
    {A::appContext, "appContext", "Switch + Context", "arrow.triangle.branch", "", false, true,
     true, "Switch to an app and show its shortcut menu"},
    {A::appHotkey, "appHotkey", "Switch + Shortcut", "command.square", "", false, true, true,
     "Switch to an app, then press a shortcut inside it"},
    {A::appSystem, "appSystem", "Switch + System", "playpause.circle", "", false, true, true,
     "Switch to an app, then press one of the keyboard's own keys (play/pause, volume, "
     "brightness…)"},
    {A::settings, "settings", "Settings", "gearshape", "", false, false, true,
     "Open Kestramond's settings"},
    {A::cancelConfirm, "cancelConfirm", "Cancel", "xmark", "", false, false, true, "Cancel"},
    {A::addPill, "addPill", "Add Pill", "plus", "", false, false, true,
     "Add a pill to an empty seat"},
    {A::focusWindow, "focusWindow", "Go to Window", "macwindow.on.rectangle", "", false, true, true,
     "Bring one window of an app to the front"},
    {A::system, "system", "System", "switch.2", "System key", false, false, true,
     "Toggle a system setting — mute, dark mode, Wi-Fi…"},
    {A::dial, "dial", "Dial", "dial.medium", "", false, true, true,
     "Open a dial — circle your pointer clockwise or counter-clockwise to repeat two opposite "
     "actions (volume, brightness, video seeking…)"},
    {A::wait, "wait", "Wait", "clock", "Wait", false, false, true,
     "Wait a moment before the next step"},
    {A::typeText, "typeText", "Type text", "character.cursor.ibeam", "Type text", false, false,
     true, "Type a text key by key — for fields that refuse a paste"},
    {A::runPill, "runPill", "Run pill", "circle.grid.2x2", "Run pill", false, false, true,
     "Run another pill's whole action"},
}};

// Compares each row's kind with its index at compile time. A row left out at the end is caught
// too: the array zero-fills it, so its kind reads as hotkey, which fits only index 0.
constexpr bool rowsInCaseOrder() {
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (static_cast<std::size_t>(kRows[i].kind) != i) return false;
    return true;
}
static_assert(rowsInCaseOrder());

// The assertion above looks only at the table, so the order here is kept by hand. Too few entries
// do not compile, since an ActionType has no default constructor.
constexpr std::array<ActionType, ActionType::caseCount> kAllCases{
    A::hotkey,    A::paste,       A::launch,        A::url,        A::shell,
    A::shortcut,  A::applescript, A::sequence,      A::notion,     A::file,
    A::window,    A::layout,      A::submenu,       A::appContext, A::appHotkey,
    A::appSystem, A::settings,    A::cancelConfirm, A::addPill,    A::focusWindow,
    A::system,    A::dial,        A::wait,          A::typeText,   A::runPill};

constexpr std::array<ActionType, 3> kSwitchFamily{A::appContext, A::appHotkey, A::appSystem};

// The first switch kind stands right after launch, which is where groupedEntries puts the entry
// shared by all three.
constexpr std::array<ActionType, 17> kPickerList{
    A::hotkey, A::paste,  A::launch,   A::appContext,  A::appHotkey, A::appSystem,
    A::url,    A::shell,  A::shortcut, A::applescript, A::notion,    A::file,
    A::window, A::layout, A::system,   A::dial,        A::submenu};

// Leaves out sequence, so a macro step cannot itself be a macro; a runPill step names another pill
// by its id instead.
constexpr std::array<ActionType, 16> kStepList{A::hotkey,      A::paste,  A::launch,   A::appHotkey,
                                               A::appSystem,   A::url,    A::shell,    A::shortcut,
                                               A::applescript, A::notion, A::file,     A::window,
                                               A::system,      A::wait,   A::typeText, A::runPill};

// The index is not checked, so the value must be one of the enumerators.
const Row& row(ActionType t) {
    return kRows[static_cast<std::size_t>(static_cast<A::Case>(t))];
}

// Spaces and tabs alone count as blank, while a text holding just a line break counts as filled.
bool blankTrimmed(std::string_view s) {
    return platform::text::trimSpacesAndTabs(s).empty();
}

constexpr std::string_view kFillIn = "Fill in what it does";
constexpr std::string_view kChooseApp = "Choose an app";
constexpr std::string_view kRecordShortcut = "Record a shortcut";

}  // namespace

ActionType ActionType::from(std::optional<std::string_view> stored) {
    if (!stored) return hotkey;
    return fromRawValue(*stored).value_or(hotkey);
}

std::optional<ActionType> ActionType::fromRawValue(std::string_view raw) {
    for (const auto& r : kRows)
        if (r.raw == raw) return r.kind;
    return std::nullopt;
}

std::span<const ActionType> ActionType::allCases() {
    return kAllCases;
}

std::string_view ActionType::rawValue() const {
    return row(*this).raw;
}
std::string_view ActionType::displayName() const {
    return row(*this).displayName;
}
std::string_view ActionType::symbol() const {
    return row(*this).symbol;
}
std::string_view ActionType::blurb() const {
    return row(*this).blurb;
}

std::string_view ActionType::stepLabel() const {
    const Row& r = row(*this);
    // For paste this gives "Paste text"; for sequence, which has no label of its own, it gives
    // "Macro".
    return r.stepLabel.empty() ? r.displayName : r.stepLabel;
}

bool ActionType::undoAllowed() const {
    return row(*this).undoAllowed;
}
bool ActionType::carriesBundleId() const {
    return row(*this).carriesBundleId;
}
bool ActionType::storesValueInScript() const {
    return row(*this).storesValueInScript;
}

bool ActionType::takesSteps() const {
    return std::find(kStepList.begin(), kStepList.end(), *this) != kStepList.end();
}

bool ActionType::isSwitchFamily() const {
    return std::find(kSwitchFamily.begin(), kSwitchFamily.end(), *this) != kSwitchFamily.end();
}

std::string_view ActionType::switchSubLabel() const {
    switch (value_) {
        case appContext:
            return "Context";
        case appSystem:
            return "System";
        // Covers appHotkey and also each kind outside the switch family, so the answer is
        // meaningful only when isSwitchFamily is true.
        default:
            return "Shortcut";
    }
}

std::span<const ActionType> ActionType::switchFamily() {
    return kSwitchFamily;
}
std::span<const ActionType> ActionType::pickerList() {
    return kPickerList;
}
std::span<const ActionType> ActionType::stepList() {
    return kStepList;
}

// Walks the picker order and lets the first switch kind stand for all three: appContext adds the
// entry, appHotkey and appSystem add nothing. The 17 kinds thus give 15 entries.
std::vector<ActionType::PickerEntry> ActionType::groupedEntries() {
    std::vector<PickerEntry> out;
    bool switchListed = false;
    for (ActionType t : kPickerList) {
        if (!t.isSwitchFamily()) {
            out.push_back({t.rawValue(), t.displayName(), t.symbol()});
        } else if (!switchListed) {
            // This tag is not a raw value: ActionType::from would read it as a hotkey, so a caller
            // has to handle it before turning a tag into a kind.
            out.push_back({switchGroupTag, "Switch", "arrow.triangle.branch"});
            switchListed = true;
        }
    }
    return out;
}

// Returns the first gap found, so the order of the checks picks the message when several fields
// are empty. Fields the kind does not need are ignored.
std::optional<std::string_view> ActionType::missing(std::string_view hotkey,
                                                    std::string_view bundleId,
                                                    std::string_view script,
                                                    int filledRegions) const {
    switch (value_) {
        // Qualified because the parameter named hotkey hides the enumerator here.
        case ActionType::hotkey:
            if (hotkey.empty()) return kRecordShortcut;
            return std::nullopt;
        case paste:
        case url:
        case shell:
        case shortcut:
        case applescript:
        case sequence:
        case notion:
        case file:
        case window:
        case system:
            // For system, too, any text that is not blank will do, whereas appSystem below looks
            // its script up as a toggle.
            if (blankTrimmed(script)) return kFillIn;
            return std::nullopt;
        case launch:
        case appContext:
            if (blankTrimmed(bundleId)) return kChooseApp;
            return std::nullopt;
        case layout:
            if (filledRegions < 1) return "Put an app in a region";
            return std::nullopt;
        case submenu:
        case settings:
        case cancelConfirm:
        case addPill:
        case focusWindow:
            // These kinds never report a gap, whatever the fields contain; focusWindow is among
            // them although it carries a bundle id.
            return std::nullopt;
        case appHotkey:
            if (blankTrimmed(bundleId)) return kChooseApp;
            if (hotkey.empty()) return kRecordShortcut;
            return std::nullopt;
        case appSystem:
            if (blankTrimmed(bundleId)) return kChooseApp;
            // Scripts that start this way are accepted before the toggle lookup and never reach
            // it. Only the start is compared; what follows it is not examined.
            if (script.starts_with("focus") || script.starts_with("modifierOpens:") ||
                script.starts_with("padTapOpens:"))
                return std::nullopt;
            if (!SystemToggle::fromRawValue(script)) return "Choose what it switches";
            return std::nullopt;
        case dial:
            // Both fields are required, neither is trimmed, and the bundle id is not asked for.
            if (hotkey.empty() || script.empty()) return "Choose what the dial turns";
            return std::nullopt;
        case wait:
            if (!scriptNumber(script)) return "Enter how long to wait";
            return std::nullopt;
        case typeText:
            // Not trimmed: a single space is text to type, though the same script would leave
            // paste incomplete.
            if (script.empty()) return "Enter the text to type";
            return std::nullopt;
        case runPill:
            // Tests only that the script parses as a UUID; whether a pill with that id exists is
            // not looked up.
            if (!platform::Uuid::parse(script)) return "Choose a pill to run";
            return std::nullopt;
    }
    return std::nullopt;
}

bool ActionType::isComplete(std::string_view hotkey, std::string_view bundleId,
                            std::string_view script, int filledRegions) const {
    return !missing(hotkey, bundleId, script, filledRegions);
}

}  // namespace kestramond
