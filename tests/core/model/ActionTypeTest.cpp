/*
 * Pins down the tables and rules behind a pill's action. Each kind is checked with its stored
 * name, texts, flags and places in the two lists, and then with what the user still has to fill
 * in. The number reader and the system toggles are tested on their own too, because the wait and
 * switch+system kinds follow the same rules for their script text. The last test covers when a
 * step is promoted on saving. Most tests are tables, so a new kind or toggle needs a new row in
 * the right place.
 */
#include "KestramondCore/model/ActionType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "KestramondCore/model/PillSave.h"
#include "KestramondCore/model/ScriptNumber.h"
#include "KestramondCore/model/SystemToggle.h"

namespace kestramond {
namespace {

using A = ActionType;

// 1-based place in a list, 0 when absent.
int placeIn(std::span<const ActionType> list, ActionType t) {
    auto it = std::find(list.begin(), list.end(), t);
    // The added 1 leaves 0 free to mean absent; the first item gives 1.
    return it == list.end() ? 0 : static_cast<int>(it - list.begin()) + 1;
}

// The rows follow allCases() in order, so a kind inserted in the middle needs its row at the same
// position. Stored names are matched exactly, and a changed one would no longer find data saved
// under the old name.
TEST(ActionType, EveryKindWithItsProperties) {
    struct Row {
        const char* raw;
        const char* displayName;
        const char* symbol;
        const char* stepLabel;
        // Written as 0 and 1 in the rows. takesSteps is 1 in just those rows whose step place is
        // not 0, so a kind that becomes usable as a step needs both columns changed.
        bool undo, carriesBundleId, inScript, takesSteps;
        // Places in pickerList() and stepList(). Wait, type text and run pill have a step place
        // but no picker place, since they make sense inside a macro. Folder and dial are the other
        // way round.
        int picker, step;
        const char* blurb;
    };
    // The user-facing texts byte for byte, in case order.
    const Row rows[] = {
        {"hotkey", "Hotkey", "keyboard", "Key press", 1, 0, 0, 1, 1, 1,
         "Press a keyboard shortcut in whatever app is active"},
        {"paste", "Text", "doc.on.clipboard", "Paste text", 0, 0, 1, 1, 2, 2, "Paste a saved text"},
        {"launch", "App", "arrow.up.forward.app", "Open app", 1, 1, 0, 1, 3, 3,
         "Open or focus an app"},
        {"url", "URL", "link", "Open link", 1, 0, 1, 1, 7, 6, "Open a link"},
        {"shell", "Shell", "terminal", "Run shell", 1, 0, 1, 1, 8, 7, "Run a terminal command"},
        {"shortcut", "Apple Shortcut", "wand.and.stars", "Run Shortcut", 1, 0, 1, 1, 9, 8,
         "Run a Shortcut from Apple's Shortcuts app"},
        {"applescript", "AppleScript", "curlybraces", "Run AppleScript", 0, 0, 1, 1, 10, 9,
         "Run an AppleScript"},
        {"sequence", "Macro", "list.number", "Macro", 0, 0, 1, 0, 0, 0,
         "Run several steps in a row — keys, text, apps, other pills"},
        {"notion", "Notion", "n.square", "Open Notion", 1, 0, 1, 1, 11, 10, "Open a Notion page"},
        {"file", "File", "folder.circle", "Show file", 1, 0, 1, 1, 12, 11,
         "Show a file or folder in Finder"},
        {"window", "Window", "macwindow", "Move window", 0, 0, 1, 1, 13, 12,
         "Move or resize the active window"},
        {"layout", "Layout", "rectangle.split.2x1", "Layout", 0, 0, 1, 0, 14, 0,
         "Arrange several windows at once"},
        {"submenu", "Folder", "folder", "Folder", 0, 0, 0, 0, 17, 0, "A folder holding more pills"},
        {"appContext", "Switch + Context", "arrow.triangle.branch", "Switch + Context", 0, 1, 1, 0,
         4, 0, "Switch to an app and show its shortcut menu"},
        {"appHotkey", "Switch + Shortcut", "command.square", "Switch + Shortcut", 0, 1, 1, 1, 5, 4,
         "Switch to an app, then press a shortcut inside it"},
        {"appSystem", "Switch + System", "playpause.circle", "Switch + System", 0, 1, 1, 1, 6, 5,
         "Switch to an app, then press one of the keyboard's own keys (play/pause, volume, "
         "brightness…)"},
        {"settings", "Settings", "gearshape", "Settings", 0, 0, 1, 0, 0, 0,
         "Open Kestramond's settings"},
        {"cancelConfirm", "Cancel", "xmark", "Cancel", 0, 0, 1, 0, 0, 0, "Cancel"},
        {"addPill", "Add Pill", "plus", "Add Pill", 0, 0, 1, 0, 0, 0,
         "Add a pill to an empty seat"},
        {"focusWindow", "Go to Window", "macwindow.on.rectangle", "Go to Window", 0, 1, 1, 0, 0, 0,
         "Bring one window of an app to the front"},
        {"system", "System", "switch.2", "System key", 0, 0, 1, 1, 15, 13,
         "Toggle a system setting — mute, dark mode, Wi-Fi…"},
        {"dial", "Dial", "dial.medium", "Dial", 0, 1, 1, 0, 16, 0,
         "Open a dial — circle your pointer clockwise or counter-clockwise to repeat two "
         "opposite actions (volume, brightness, video seeking…)"},
        {"wait", "Wait", "clock", "Wait", 0, 0, 1, 1, 0, 14, "Wait a moment before the next step"},
        {"typeText", "Type text", "character.cursor.ibeam", "Type text", 0, 0, 1, 1, 0, 15,
         "Type a text key by key — for fields that refuse a paste"},
        {"runPill", "Run pill", "circle.grid.2x2", "Run pill", 0, 0, 1, 1, 0, 16,
         "Run another pill's whole action"},
    };
    // Must stop the test on a mismatch, because the loop indexes both lists with the same i and
    // would read past the shorter one.
    ASSERT_EQ(A::allCases().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        A t = A::allCases()[i];
        EXPECT_EQ(t.rawValue(), r.raw);
        // The way back from the stored name has to reach the same kind, so no two kinds can share
        // one.
        EXPECT_EQ(A::fromRawValue(r.raw), t) << r.raw;
        EXPECT_EQ(t.displayName(), r.displayName) << r.raw;
        EXPECT_EQ(t.symbol(), r.symbol) << r.raw;
        EXPECT_EQ(t.stepLabel(), r.stepLabel) << r.raw;
        EXPECT_EQ(t.undoAllowed(), r.undo) << r.raw;
        EXPECT_EQ(t.carriesBundleId(), r.carriesBundleId) << r.raw;
        EXPECT_EQ(t.storesValueInScript(), r.inScript) << r.raw;
        EXPECT_EQ(t.takesSteps(), r.takesSteps) << r.raw;
        // placeIn returns the first match, so a kind listed twice would pass here; the size checks
        // after the loop catch that.
        EXPECT_EQ(placeIn(A::pickerList(), t), r.picker) << r.raw;
        EXPECT_EQ(placeIn(A::stepList(), t), r.step) << r.raw;
        EXPECT_EQ(t.blurb(), r.blurb) << r.raw;
    }
    // 17 rows have a picker place and 16 a step place, so these sizes rule out extra entries.
    EXPECT_EQ(A::pickerList().size(), 17u);
    EXPECT_EQ(A::stepList().size(), 16u);
}

TEST(ActionType, SwitchFamilyAndPickerEntries) {
    // Copied into vectors so that the two sides can be compared with ==, order included.
    EXPECT_EQ(std::vector<A>(A::switchFamily().begin(), A::switchFamily().end()),
              (std::vector<A>{A::appContext, A::appHotkey, A::appSystem}));
    EXPECT_TRUE(A(A::appHotkey).isSwitchFamily());
    EXPECT_FALSE(A(A::hotkey).isSwitchFamily());
    EXPECT_EQ(A(A::appContext).switchSubLabel(), "Context");
    EXPECT_EQ(A(A::appSystem).switchSubLabel(), "System");
    EXPECT_EQ(A(A::appHotkey).switchSubLabel(), "Shortcut");
    // A kind outside the switch family gets "Shortcut" too, so this label does not tell whether a
    // kind belongs to the family.
    EXPECT_EQ(A(A::paste).switchSubLabel(), "Shortcut");

    // The grouped list folds the three switch kinds into one entry: 17 picker kinds less 3 plus 1
    // make 15.
    auto entries = A::groupedEntries();
    std::vector<std::string_view> tags;
    for (const auto& e : entries) tags.push_back(e.tag);
    EXPECT_EQ(tags,
              (std::vector<std::string_view>{"hotkey", "paste", "launch", "switch", "url", "shell",
                                             "shortcut", "applescript", "notion", "file", "window",
                                             "layout", "system", "dial", "submenu"}));
    // The shared entry stands fourth, where the first of its kinds stands in the picker list. Its
    // tag "switch" is not the stored name of any kind, so it cannot be turned back into one
    // directly.
    EXPECT_EQ(entries[3], (A::PickerEntry{"switch", "Switch", "arrow.triangle.branch"}));
    EXPECT_EQ(entries[1], (A::PickerEntry{"paste", "Text", "doc.on.clipboard"}));
}

// Reading a stored kind does not fail: whatever is absent or unknown becomes hotkey. The match is
// exact, so "Macro", which is the shown name of sequence, and " paste" with its space both fall
// back.
TEST(ActionType, UnknownStoredKindsReadAsHotkey) {
    struct Case {
        std::optional<std::string_view> stored;
        A expected;
    };
    const Case cases[] = {
        {std::nullopt, A::hotkey}, {"", A::hotkey},           {"TypeText", A::hotkey},
        {"Macro", A::hotkey},      {"typeText", A::typeText}, {" paste", A::hotkey},
        {"runPill", A::runPill},
    };
    // An absent value has no text to print, so a failure shows "(absent)" in its place.
    for (const auto& c : cases)
        EXPECT_EQ(A::from(c.stored), c.expected) << c.stored.value_or("(absent)");
}

// missing() gives the first prompt the user still has to answer, or nullopt when the pill can run.
// A switch kind asks for the app before its shortcut or toggle, so with everything empty the
// answer is "Choose an app". Folder, settings, cancel, add pill and go to window ask for nothing.
TEST(ActionType, MissingPrompts) {
    // A named null pointer, so that the rows for a complete pill read as "none".
    const char* none = nullptr;
    // Run pill wants text in the form of a UUID; "pill-1" gets the prompt.
    const std::string uuid = "af811933-26ef-5be1-ab55-648c562aa9af";
    struct Case {
        const char* name;
        A kind;
        // Trimming differs by kind. For a pasted text or an app, spaces and tabs alone count as
        // empty, yet a line break or a no-break space in a pasted text counts as filled. A hotkey
        // and a text to type are not trimmed, so a single space is enough there. A dial uses both
        // hotkey and script, one for each direction, and needs both.
        std::string hotkey, bundleId, script;
        // Counts the regions that hold an app; the layout rows turn on it: 0 asks for one and 1 is
        // enough.
        int regions;
        const char* expected;
    };
    const Case cases[] = {
        {"hotkey empty", A::hotkey, "", "", "", 0, "Record a shortcut"},
        {"hotkey never trimmed", A::hotkey, " ", "", "", 0, none},
        {"paste of spaces", A::paste, "", "", " \t ", 0, "Fill in what it does"},
        {"paste of a line break", A::paste, "", "", "\n", 0, none},
        {"paste of a no-break space", A::paste, "", "", "\u00A0", 0, none},
        {"url filled", A::url, "", "", "https://x.org", 0, none},
        {"macro empty", A::sequence, "", "", "", 0, "Fill in what it does"},
        {"system empty", A::system, "", "", "", 0, "Fill in what it does"},
        {"launch without app", A::launch, "", "\t", "", 0, "Choose an app"},
        {"launch with app", A::launch, "", "com.apple.mail", "", 0, none},
        {"context without app", A::appContext, "", "", "x", 0, "Choose an app"},
        {"switch+shortcut asks for the app first", A::appHotkey, "", "", "", 0, "Choose an app"},
        {"switch+shortcut without hotkey", A::appHotkey, "", "com.a", "", 0, "Record a shortcut"},
        {"switch+system focus", A::appSystem, "", "com.a", "focus", 0, none},
        {"switch+system focus prefix", A::appSystem, "", "com.a", "focusWork", 0, none},
        {"switch+system pad taps", A::appSystem, "", "com.a", "padTapOpens:3", 0, none},
        {"switch+system modifier", A::appSystem, "", "com.a", "modifierOpens:option", 0, none},
        {"switch+system toggle", A::appSystem, "", "com.a", "mute", 0, none},
        {"switch+system other case", A::appSystem, "", "com.a", "Mute", 0,
         "Choose what it switches"},
        {"switch+system untrimmed", A::appSystem, "", "com.a", " mute", 0,
         "Choose what it switches"},
        {"switch+system without app", A::appSystem, "", "", "mute", 0, "Choose an app"},
        {"dial without script", A::dial, "volumeUp", "", "", 0, "Choose what the dial turns"},
        {"dial without hotkey", A::dial, "", "", "sys:volumeDown", 0, "Choose what the dial turns"},
        {"dial with both", A::dial, "sys:volumeUp", "", "sys:volumeDown", 0, none},
        {"wait number", A::wait, "", "", "500", 0, none},
        {"wait fraction", A::wait, "", "", "2.5e2", 0, none},
        {"wait hexadecimal", A::wait, "", "", "0x1F4", 0, none},
        {"wait with letters after", A::wait, "", "", "500ms", 0, "Enter how long to wait"},
        {"wait with a space before", A::wait, "", "", " 500", 0, "Enter how long to wait"},
        {"wait with a space after", A::wait, "", "", "500 ", 0, "Enter how long to wait"},
        {"wait empty", A::wait, "", "", "", 0, "Enter how long to wait"},
        {"wait infinite", A::wait, "", "", "inf", 0, "Enter how long to wait"},
        {"wait overflowing", A::wait, "", "", "1e999", 0, "Enter how long to wait"},
        {"wait not a number", A::wait, "", "", "nan", 0, "Enter how long to wait"},
        {"type text of spaces", A::typeText, "", "", "  ", 0, none},
        {"type text empty", A::typeText, "", "", "", 0, "Enter the text to type"},
        {"run pill uuid", A::runPill, "", "", uuid, 0, none},
        {"run pill not a uuid", A::runPill, "", "", "pill-1", 0, "Choose a pill to run"},
        {"layout without regions", A::layout, "", "", "", 0, "Put an app in a region"},
        {"layout with a region", A::layout, "", "", "", 1, none},
        {"folder", A::submenu, "", "", "", 0, none},
        {"settings", A::settings, "", "", "", 0, none},
        {"cancel", A::cancelConfirm, "", "", "", 0, none},
        {"add pill", A::addPill, "", "", "", 0, none},
        {"go to window", A::focusWindow, "", "", "", 0, none},
    };
    for (const auto& c : cases) {
        auto got = c.kind.missing(c.hotkey, c.bundleId, c.script, c.regions);
        // The two cases need separate branches, because a string_view must not be built from a
        // null pointer.
        if (c.expected)
            EXPECT_EQ(got, std::string_view(c.expected)) << c.name;
        else
            EXPECT_EQ(got, std::nullopt) << c.name;
        // isComplete() has to agree with missing() in every row: true exactly when there is no
        // prompt.
        EXPECT_EQ(c.kind.isComplete(c.hotkey, c.bundleId, c.script, c.regions), !c.expected)
            << c.name;
    }
}

// Text after the number, or a space on either side, refuses the whole text instead of giving the
// part that could be read. Signs, exponents and hexadecimal are accepted, so "0x10" is 16. The
// result is finite whenever there is one: infinities, NaN and "1e400", which is too large for a
// double, give nullopt.
TEST(ScriptNumber, ReadsTheWholeTextOrNothing) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"500", 500},
        {"-20", -20},
        {"+1.5", 1.5},
        {".5", 0.5},
        {"1e3", 1000},
        {"0x10", 16},
        {"", std::nullopt},
        {" 1", std::nullopt},
        {"\n1", std::nullopt},
        {"1 ", std::nullopt},
        {"1,5", std::nullopt},
        {"INF", std::nullopt},
        {"-infinity", std::nullopt},
        {"nan(1)", std::nullopt},
        {"1e400", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(scriptNumber(c.text), c.expected) << c.text;
    // The length 4 is passed because a string_view made from the bare pointer would end at the NUL
    // and hold just "12", a valid number. The literal is split in two since "\03" would be read as
    // one octal escape.
    EXPECT_EQ(scriptNumber(std::string_view("12\0"
                                            "3",
                                            4)),
              std::nullopt)
        << "embedded NUL";
}

// As with the action kinds, the rows follow allCases() in order. Stored names mix styles, such as
// "darkmode" beside "volumeUp", and have to stay exactly so to be found again.
TEST(SystemToggle, EveryToggleWithItsTexts) {
    struct Row {
        const char* raw;
        const char* displayName;
        const char* symbol;
    };
    const Row rows[] = {
        {"mute", "Mute", "speaker.slash.fill"},
        {"darkmode", "Dark Mode", "circle.lefthalf.filled"},
        {"lock", "Lock Screen", "lock.fill"},
        {"playpause", "Play / Pause", "playpause.fill"},
        {"wifi", "Wi-Fi", "wifi"},
        {"focus", "Focus", "moon.fill"},
        {"shortcutmap", "Shortcut Map", "keyboard.badge.ellipsis"},
        {"arrange", "Arrange Mode", "arrow.up.and.down.and.arrow.left.and.right"},
        {"next", "Next Track", "forward.fill"},
        {"previous", "Previous Track", "backward.fill"},
        {"volumeUp", "Volume Up", "speaker.wave.3.fill"},
        {"volumeDown", "Volume Down", "speaker.wave.1.fill"},
        {"brightnessUp", "Brightness Up", "sun.max.fill"},
        {"brightnessDown", "Brightness Down", "sun.min.fill"},
        {"keyboardLightUp", "Keyboard Light Up", "light.max"},
        {"keyboardLightDown", "Keyboard Light Down", "light.min"},
        {"launchpad", "Apps (Launchpad)", "square.grid.3x3.fill"},
        {"missionControl", "Mission Control", "rectangle.3.group.fill"},
        {"confetti", "Confetti", "party.popper.fill"},
        {"layerFocus", "Focus Mode", "scope"},
        {"modifierOpens", "Modifier opens", "control"},
    };
    auto all = SystemToggle::allCases();
    // Stops the test before the loop can index past the shorter list.
    ASSERT_EQ(all.size(), std::size(rows));
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].rawValue(), rows[i].raw);
        EXPECT_EQ(all[i].displayName(), rows[i].displayName) << rows[i].raw;
        EXPECT_EQ(all[i].symbol(), rows[i].symbol) << rows[i].raw;
        EXPECT_EQ(SystemToggle::fromRawValue(rows[i].raw), all[i]) << rows[i].raw;
        // Arrange is the one toggle expected to act in the ring; the others must answer false.
        EXPECT_EQ(all[i].actsInRing(), all[i] == SystemToggle::arrange) << rows[i].raw;
    }
    auto offered = SystemToggle::offered();
    // 21 toggles less modifierOpens make 20. That one can be read from a script but is not offered
    // as a choice.
    EXPECT_EQ(offered.size(), 20u);
    EXPECT_EQ(std::find(offered.begin(), offered.end(), SystemToggle::modifierOpens),
              offered.end());
}

// Some toggles carry extra text in the script, so they are matched by how it begins. Any text
// starting with "focus" reads as focus, even "focusWindow". "layerFocus" has the word at its end
// and is found by its full name. "padTapOpens" counts as modifierOpens when a colon follows, while
// "modifierOpens" also stands alone. Other names must match whole and in the same case.
TEST(SystemToggle, FromScript) {
    using T = SystemToggle;
    struct Case {
        const char* script;
        std::optional<T> expected;
    };
    const Case cases[] = {
        {"focus", T::focus},
        {"focusWindow", T::focus},
        {"focus:Work", T::focus},
        {"modifierOpens", T::modifierOpens},
        {"modifierOpens:option", T::modifierOpens},
        {"padTapOpens:2", T::modifierOpens},
        {"padTapOpens", std::nullopt},
        {"mute", T::mute},
        {"Mute", std::nullopt},
        {"", std::nullopt},
        {"layerFocus", T::layerFocus},
    };
    for (const auto& c : cases) EXPECT_EQ(T::from(c.script), c.expected) << c.script;
}

// Two separate rules, each with flags that can block it.
TEST(PillSave, PromotionRules) {
    // An empty list must not promote, although a bare "all of them are true" test would hold for
    // it.
    EXPECT_FALSE(PillSave::promotesFirstStep(false, {}));
    EXPECT_TRUE(PillSave::promotesFirstStep(false, {true, true}));
    // One false among the steps is enough to refuse.
    EXPECT_FALSE(PillSave::promotesFirstStep(false, {true, false, true}));
    // The leading flag refuses even when each step would allow it.
    EXPECT_FALSE(PillSave::promotesFirstStep(true, {true}));

    // Going from 0 to 1 promotes. The next two lines keep the 1 and start from 1 and 2, which must
    // not; the last two set one flag each, and either blocks the promotion.
    EXPECT_TRUE(PillSave::stepArrivalPromotes(false, 0, 1, false));
    EXPECT_FALSE(PillSave::stepArrivalPromotes(false, 1, 1, false));
    EXPECT_FALSE(PillSave::stepArrivalPromotes(false, 2, 1, false));
    EXPECT_FALSE(PillSave::stepArrivalPromotes(true, 0, 1, false));
    EXPECT_FALSE(PillSave::stepArrivalPromotes(false, 0, 1, true));
}

}  // namespace
}  // namespace kestramond
