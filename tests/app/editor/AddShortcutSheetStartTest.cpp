// The pill editor's type choice and start search: the kind stored for "switch", carried values,
// label visibility and placements; results from a guess, library pills, types and the paste
// offer, with their order, cap and refusals; the first grid; arriving steps.

#include <gtest/gtest.h>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond::testing {
namespace {

using platform::Uuid;
using State = AddShortcutSheet::EditState;
using Types = std::optional<std::vector<std::string>>;

// Each test builds a sheet holding what the host decides (the allowed types, the edited pill, the
// app picker), takes a fresh edit state from `initialState`, changes its fields as a user would,
// then calls one of the sheet's methods and checks the state. The sheet keeps no editing progress
// itself, so one sheet can serve several states. Searches also read the shared configuration and
// the shared pill library, which the search tests change as they go, so the order of the steps
// within a test matters.
class AddShortcutSheetStartTest : public platform::testing::PlatformFixture {
protected:
    // The configuration must be loaded before a test body runs: StartResultsFollowChanges copies
    // it and needs its "universal" menu to have at least one layer.
    void SetUp() override {
        PlatformFixture::SetUp();
        ConfigManager::shared().load();
    }
    // An absent list means every type may be chosen, and an absent original means a new pill. The
    // defaults therefore give an unrestricted sheet for a new pill.
    static AddShortcutSheet sheetFor(Types allowed = std::nullopt,
                                     std::optional<SliceConfig> original = std::nullopt) {
        AddShortcutSheet s;
        s.allowedTypes = std::move(allowed);
        s.original = std::move(original);
        return s;
    }
    // Each call takes a random id, so two pills with the same label are still different pills. The
    // script is a link whatever the kind, which is why tests that need a real command overwrite
    // it.
    static SliceConfig libraryPill(const std::string& label, const std::string& kind) {
        SliceConfig p = SliceConfig::blank(Uuid::random());
        p.label = label;
        p.icon = "star";
        p.actionType = kind;
        p.script = "https://example.org/" + label;
        return p;
    }
    static std::vector<std::string> ids(const std::vector<AddShortcutSheet::StartResult>& list) {
        std::vector<std::string> out;
        for (const auto& r : list) out.push_back(r.id);
        return out;
    }
};

// This test verifies `chooseType`: the switch kind stored, the values carried or not, the
// favicon, label visibility on new pills only, and placements made once.
TEST_F(AddShortcutSheetStartTest, ChoosingAType) {
    // `from` is the kind held before the choice and `storedType` the kind expected after it. They
    // are kept apart from `type` because "switch" is an entry of the chooser and never the stored
    // kind. An absent `carried` means no value came along, which differs from an empty one.
    struct Case {
        Types allowed;
        std::string from;
        std::string type;
        std::optional<std::string> carried;
        std::string storedType;
        std::string script;
    };
    // The first four rows resolve "switch": a pill already of a switch kind keeps it, otherwise an
    // allowed switch kind is taken (appHotkey in the second row), otherwise appContext, even where
    // the list names no switch kind. The others carry a value: paste takes "hello" as its script,
    // while launch, submenu and an unknown kind drop it.
    const Case cases[] = {
        {std::nullopt, "appSystem", "switch", std::nullopt, "appSystem", ""},
        {Types{{"launch", "appHotkey"}}, "url", "switch", std::nullopt, "appHotkey", ""},
        {Types{{"url"}}, "url", "switch", std::nullopt, "appContext", ""},
        {std::nullopt, "url", "switch", std::nullopt, "appContext", ""},
        {std::nullopt, "hotkey", "paste", "hello", "paste", "hello"},
        {std::nullopt, "hotkey", "launch", "hello", "launch", ""},
        {std::nullopt, "hotkey", "submenu", "hello", "submenu", ""},
        {std::nullopt, "hotkey", "nonsense", "hello", "nonsense", ""},
        {std::nullopt, "hotkey", "paste", "", "paste", ""},
    };
    for (const Case& c : cases) {
        const AddShortcutSheet s = sheetFor(c.allowed);
        State st = s.initialState();
        st.actionType = c.from;
        // These three fields are set away from their resting values so that the checks after the
        // call prove a reset. With the defaults left in place they would pass even if `chooseType`
        // touched nothing.
        st.startText = "x";
        st.typesOpen = true;
        st.stepMovedUp = true;
        s.chooseType(c.type, c.carried, st);
        SCOPED_TRACE(c.type + " from " + c.from);
        EXPECT_EQ(st.actionType, c.storedType);
        EXPECT_EQ(st.script, c.script);
        EXPECT_TRUE(st.started);
        EXPECT_EQ(st.startText, "");
        EXPECT_FALSE(st.typesOpen);
        EXPECT_FALSE(st.stepMovedUp);
    }

    const AddShortcutSheet fresh = sheetFor();
    State st = fresh.initialState();
    fresh.chooseType("url", std::nullopt, st);
    EXPECT_TRUE(st.useFavicon);
    // The state is already a url pill here, so the second call changes no kind and must not turn
    // the favicon on again.
    st.useFavicon = false;
    fresh.chooseType("url", std::nullopt, st);
    EXPECT_FALSE(st.useFavicon) << "choosing url again keeps the user's choice";
    fresh.chooseType("launch", std::nullopt, st);
    EXPECT_TRUE(st.hideLabel);
    // Hiding follows the kind in both directions while `labelTouched` is false: launch hid the
    // label, switch shows it again. Once the flag is set, the same launch choice leaves the label
    // alone.
    fresh.chooseType("switch", std::nullopt, st);
    EXPECT_FALSE(st.hideLabel);
    st.labelTouched = true;
    fresh.chooseType("launch", std::nullopt, st);
    EXPECT_FALSE(st.hideLabel) << "a label set by hand stays";

    fresh.chooseType("layout", std::nullopt, st);
    const auto placements = st.placements;
    // Without this guard the comparison below would hold for two empty lists and prove nothing.
    ASSERT_FALSE(placements.empty());
    fresh.chooseType("layout", std::nullopt, st);
    EXPECT_EQ(st.placements, placements);

    SliceConfig named = libraryPill("Mine", "url");
    const AddShortcutSheet existing = sheetFor(std::nullopt, named);
    State es = existing.initialState();
    existing.chooseType("launch", std::nullopt, es);
    EXPECT_FALSE(es.hideLabel) << "an existing pill keeps its label";

    // A new sheet that allows just launch and submenu hides labels from the start, and choosing
    // submenu must not bring the label back.
    const AddShortcutSheet launcher = sheetFor(Types{{"launch", "submenu"}});
    State ls = launcher.initialState();
    launcher.chooseType("submenu", std::nullopt, ls);
    EXPECT_TRUE(ls.hideLabel);
    EXPECT_FALSE(launcher.typeAllowed("appHotkey"));
    // `typeAllowed` is asked about entries of the chooser, not stored kinds. A list with appHotkey
    // admits the entry "switch", while "appHotkey" is no entry of its own and is refused although
    // the list names it.
    EXPECT_TRUE(sheetFor(Types{{"appHotkey"}}).typeAllowed("switch"));
    EXPECT_FALSE(sheetFor(Types{{"appHotkey"}}).typeAllowed("appHotkey"));
}

// This test verifies the start results: a link guessed first with no paste offer (even where
// links are refused), library pills above the offer score in a stable order, three at most,
// never the edited pill, the offered types, the paste offer cut to 27 characters, and the cap.
TEST_F(AddShortcutSheetStartTest, StartResults) {
    const AddShortcutSheet any = sheetFor();
    State st = any.initialState();
    // Text of spaces alone counts as no search, so not even the paste offer appears.
    st.startText = "   ";
    EXPECT_TRUE(any.startResults(st).empty());

    st.startText = "https://github.com/x";
    auto list = any.startResults(st);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().id, "guess");
    EXPECT_EQ(list.front().faceName, "link");
    for (const auto& r : list) EXPECT_NE(r.id, "paste");
    // This list allows paste, yet none is offered: recognising the text as a link withdraws the
    // paste offer even when the link itself may not be used.
    const AddShortcutSheet noLinks = sheetFor(Types{{"paste", "shell"}});
    State nl = noLinks.initialState();
    nl.startText = "https://github.com/x";
    for (const auto& r : noLinks.startResults(nl))
        EXPECT_TRUE(r.id != "guess" && r.id != "paste") << r.id;

    std::vector<SliceConfig> saved;
    for (const char* label : {"Zeta one", "Zeta two", "Zeta six", "Zeta ten"})
        saved.push_back(libraryPill(label, "url"));
    saved.push_back(libraryPill("Zeta ssh", "shell"));
    // The library lists its latest addition first, so adding from the back makes its order match
    // `saved`, with "Zeta one" at the front.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) PillLibrary::shared().add(*it);
    st.startText = "zeta";
    list = any.startResults(st);
    std::vector<std::string> pills;
    for (const auto& r : list)
        if (r.id.starts_with("pill:")) pills.push_back(r.title);
    // All five saved pills match "zeta". The limit of three drops "Zeta ten" and "Zeta ssh", the
    // last two in the library's order.
    EXPECT_EQ(pills, (std::vector<std::string>{"Zeta one", "Zeta two", "Zeta six"}))
        << "equal scores keep the library's order";
    EXPECT_EQ(list.back().id, "paste");
    EXPECT_EQ(list.back().title, "Paste “zeta”");

    // The unrestricted search above put "Zeta one" first, so it would turn up here too if the
    // edited pill were not left out.
    const AddShortcutSheet editingFirst = sheetFor(std::nullopt, saved[0]);
    State ef = editingFirst.initialState();
    ef.startText = "zeta";
    for (const auto& r : editingFirst.startResults(ef))
        EXPECT_NE(r.id, "pill:" + saved[0].id.toString()) << "never the edited pill";

    // "Zeta ssh" is fifth in the library, behind four url pills. It can be found only if kinds are
    // filtered before the limit of three is applied; limiting first would leave nothing of an
    // allowed kind.
    const AddShortcutSheet shellOnly = sheetFor(Types{{"shell", "paste"}});
    State so = shellOnly.initialState();
    so.startText = "zeta";
    list = shellOnly.startResults(so);
    ASSERT_GE(list.size(), 1u);
    EXPECT_EQ(list.front().title, "Zeta ssh") << "only pills of allowed kinds";

    st.startText = "Shell";
    list = any.startResults(st);
    EXPECT_NE(std::find(ids(list).begin(), ids(list).end(), "type:shell"), ids(list).end());

    st.startText = std::string(40, 'q');
    list = any.startResults(st);
    ASSERT_FALSE(list.empty());
    // The cut affects the title alone: 40 characters show as 27 and an ellipsis, but applying the
    // result stores all 40 as the script.
    EXPECT_EQ(list.back().title, "Paste “" + std::string(27, 'q') + "…”");
    any.applyStartResult(list.back(), st);
    EXPECT_EQ(st.actionType, "paste");
    EXPECT_EQ(st.script, std::string(40, 'q'));

    State pick = any.initialState();
    pick.startText = "zeta";
    any.startSubmit(pick);
    EXPECT_TRUE(pick.started) << "Return with no highlight applies the first result";
    EXPECT_EQ(pick.name, "Zeta one");
    EXPECT_EQ(pick.actionType, "url");
}

// The pills offered follow the configuration and the library as they change between two
// keystrokes of one search: a pill put on a ring shows, one taken off and a saved one removed
// go.
TEST_F(AddShortcutSheetStartTest, StartResultsFollowChanges) {
    const AddShortcutSheet any = sheetFor();
    State st = any.initialState();
    st.startText = "quux";
    // Runs the search anew on each call with the same state and text, so results remembered by
    // text alone would show up as stale. The subtitle is joined on because it tells a pill on a
    // ring from a saved one.
    const auto pillTitles = [&] {
        std::vector<std::string> titles;
        for (const auto& r : any.startResults(st))
            if (r.id.starts_with("pill:")) titles.push_back(r.title + " / " + r.subtitle);
        return titles;
    };
    EXPECT_TRUE(pillTitles().empty());

    RadialConfig config = ConfigManager::shared().config();
    ASSERT_FALSE(config.menus["universal"].layers.empty());
    // `config` is a copy and `ring` a reference into it. Changes reach the shared configuration
    // only through `save`, and the reference serves again below to take the pill off.
    auto& ring = config.menus["universal"].layers.front().slices;
    ring.push_back(libraryPill("Quux ringed", "url"));
    ConfigManager::shared().save(config);
    const std::vector<std::string> ringed = pillTitles();
    ASSERT_EQ(ringed.size(), 1u);
    EXPECT_TRUE(ringed[0].starts_with("Quux ringed / On ")) << ringed[0];

    PillLibrary::shared().add(libraryPill("Quux saved", "url"));
    EXPECT_EQ(pillTitles().size(), 2u);

    // The pill pushed above is still the last of the ring, so this removes exactly that one. The
    // saved pill lives in the library and stays on offer.
    ring.pop_back();
    ConfigManager::shared().save(config);
    EXPECT_EQ(pillTitles(), (std::vector<std::string>{"Quux saved / Saved"}));

    PillLibrary::shared().remove(PillLibrary::shared().entries().front().id);
    EXPECT_TRUE(pillTitles().empty());
}

// This test verifies the keys of the start list and the paste guess: arrows move the highlight
// (up from the first row clears it), typing never guesses, a pasted path makes a file pill.
TEST_F(AddShortcutSheetStartTest, ArrowsAndPastes) {
    const AddShortcutSheet s = sheetFor();
    State st = s.initialState();
    EXPECT_FALSE(s.startArrow(ListCursor::Step::down, st)) << "no results: the field's key";
    st.startText = "shell";
    // With nothing highlighted, down picks the first row.
    ASSERT_TRUE(s.startArrow(ListCursor::Step::down, st));
    const auto first = st.startCursor.id;
    ASSERT_TRUE(first);
    s.startArrow(ListCursor::Step::up, st);
    EXPECT_FALSE(st.startCursor.id);
    // With no highlight, up wraps round to the last row.
    s.startArrow(ListCursor::Step::up, st);
    EXPECT_EQ(st.startCursor.id, s.startResults(st).back().id);

    State typed = s.initialState();
    for (const char c : std::string("/tmp/a.txt")) {
        // The old text must be copied before the character is added, because `startTextChanged`
        // compares the two. Here each call sees growth by one character; the paste below arrives
        // as 15 characters at once.
        const std::string before = typed.startText;
        typed.startText += c;
        s.startTextChanged(before, typed);
    }
    EXPECT_FALSE(typed.started) << "typing one character at a time never guesses";
    State pasted = s.initialState();
    pasted.startText = "/tmp/Report.pdf";
    s.startTextChanged("", pasted);
    EXPECT_TRUE(pasted.started);
    EXPECT_EQ(pasted.actionType, "file");
    EXPECT_EQ(pasted.script, "/tmp/Report.pdf");
    // The name is taken from the path without its folder and extension.
    EXPECT_EQ(pasted.name, "Report");
}

// This test verifies the first grid and its picks, and the captions of the value field.
TEST_F(AddShortcutSheetStartTest, FirstGridAndCaptions) {
    AddShortcutSheet s = sheetFor(Types{{"hotkey", "paste", "wait"}});
    std::vector<std::string> kinds;
    for (ActionType k : s.firstGridKinds()) kinds.emplace_back(k.rawValue());
    EXPECT_EQ(kinds, (std::vector<std::string>{"hotkey", "paste", "wait"}));
    AddShortcutSheet all = sheetFor();
    kinds.clear();
    for (ActionType k : all.firstGridKinds()) kinds.emplace_back(k.rawValue());
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "launch"), 0) << "no app picking, no app";
    // Launch needs a host that can pick an app, so setting this callback is enough to add it to
    // the grid, even though the sheet allowed every kind before.
    all.onPickApp = [](AddShortcutSheet::AppChosen) {};
    kinds.clear();
    for (ActionType k : all.firstGridKinds()) kinds.emplace_back(k.rawValue());
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "launch"), 1);

    State st = all.initialState();
    // Picking wait fills in "500" only while the script is empty; a value already there, such as
    // "900", survives picking it again.
    all.pickFirst(ActionType::wait, st);
    EXPECT_EQ(st.script, "500");
    st.script = "900";
    all.pickFirst(ActionType::wait, st);
    EXPECT_EQ(st.script, "900");
    all.pickFirst(ActionType::hotkey, st);
    // The flag is needed because a new sheet starts as hotkey anyway, so the kind alone cannot
    // show that the user picked it.
    EXPECT_TRUE(st.shortcutPicked);

    const std::pair<const char*, const char*> captions[] = {
        {"launch", "App"},      {"shell", "Command"},      {"typeText", "Text to Type"},
        {"hotkey", "Shortcut"}, {"appSystem", "Shortcut"}, {"submenu", "Pills Inside"},
    };
    for (const auto& [type, caption] : captions) {
        st.actionType = type;
        EXPECT_EQ(all.valueCaption(st), caption) << type;
    }
    // The caption depends on the sheet as well as the state: the same submenu state reads "Pills
    // Inside" for a new pill, but offers the folder workspace when a blank pill is being edited.
    const AddShortcutSheet faceless = sheetFor(std::nullopt, SliceConfig::blank(Uuid::random()));
    st.actionType = "submenu";
    EXPECT_EQ(faceless.valueCaption(st), "Open folder workspace →");
}

// This test verifies arriving steps: the first step added to a pill whose link is still empty
// moves up, once per type choice; a complete pill, a list kind, a folder or a reorder keep
// their steps under Then; a saved step replaces its entry or is appended.
TEST_F(AddShortcutSheetStartTest, ArrivingSteps) {
    LogCapture log;
    const AddShortcutSheet s = sheetFor(std::nullopt, libraryPill("Later", "url"));
    State st = s.initialState();
    // The original has a link, so the script is cleared to make its main action incomplete, which
    // is what lets a step move up.
    st.script.clear();
    SliceConfig one = libraryPill("one", "shell");
    one.script = "ls";
    SliceConfig two = libraryPill("two", "shell");
    two.script = "pwd";
    AddShortcutSheet::keepStep(one, st);
    // The two numbers are the step counts before and after the change; going from 0 to 1 means a
    // first step arrived. The step leaves the list when it becomes the main action.
    ASSERT_TRUE(s.promoteArrivingStep(0, 1, st));
    EXPECT_EQ(st.actionType, "shell");
    EXPECT_EQ(st.script, "ls");
    EXPECT_TRUE(st.thenSteps.empty());
    // Pending work has to run before the captured log is read.
    runUntilIdle();
    EXPECT_EQ(log.startingWith("[STEP-UP]"),
              std::vector<std::string>{
                  "[STEP-UP] a step arrived at an empty pill — shell moves up, 0 left under Then"});

    // The pill is empty again, but `stepMovedUp` is still set from the first promotion, and that
    // alone blocks the second one until `chooseType` clears it.
    st.actionType = "url";
    st.script.clear();
    AddShortcutSheet::keepStep(two, st);
    EXPECT_FALSE(s.promoteArrivingStep(0, 1, st)) << "once until a type is chosen again";
    s.chooseType("url", std::nullopt, st);
    // The counts are equal, so nothing arrived. The next call succeeds on the same state with 0
    // and 1, which shows that the counts made the difference.
    EXPECT_FALSE(s.promoteArrivingStep(1, 1, st)) << "a reorder never promotes";
    EXPECT_TRUE(s.promoteArrivingStep(0, 1, st));

    // The script is empty for each kind here, so it is the kind that refuses the promotion.
    for (const char* kind : {"layout", "dial", "submenu", "sequence", "paste"}) {
        State k = s.initialState();
        k.actionType = kind;
        k.script.clear();
        AddShortcutSheet::keepStep(one, k);
        EXPECT_FALSE(s.promoteArrivingStep(0, 1, k)) << kind;
    }

    State keep = s.initialState();
    AddShortcutSheet::keepStep(one, keep);
    AddShortcutSheet::keepStep(two, keep);
    // The copy keeps the id of `one`, and `keepStep` matches by id: the edited step replaces the
    // first entry in place, leaving two steps in the same order instead of three.
    SliceConfig edited = one;
    edited.script = "ls -la";
    AddShortcutSheet::keepStep(edited, keep);
    ASSERT_EQ(keep.thenSteps.size(), 2u);
    EXPECT_EQ(keep.thenSteps[0].script, "ls -la");
}

}  // namespace
}  // namespace kestramond::testing
