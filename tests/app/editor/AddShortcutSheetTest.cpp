// The pill editor's rules: starting values, assembly, previews, the type tables, loading
// actions and templates, naming, validity with its reasons, the dirty check and the commit.

#include <gtest/gtest.h>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/editor/EditorFixture.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond::testing {
namespace {

using platform::Uuid;
using State = AddShortcutSheet::EditState;
using Types = std::optional<std::vector<std::string>>;

SliceConfig sheetPill(const std::string& kind, const std::string& label = "Pill") {
    SliceConfig p = SliceConfig::blank(Uuid::random());
    p.label = label;
    p.icon = "star";
    if (!kind.empty()) p.actionType = kind;
    return p;
}

class AddShortcutSheetTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        ConfigManager::shared().load();
        log.emplace();
    }
    void TearDown() override {
        log.reset();
        PlatformFixture::TearDown();
    }
    static AddShortcutSheet sheet(std::optional<SliceConfig> original = std::nullopt,
                                  Types allowed = std::nullopt) {
        AddShortcutSheet s;
        s.original = std::move(original);
        s.allowedTypes = std::move(allowed);
        return s;
    }
    std::vector<std::string> lines(std::string_view prefix) {
        runUntilIdle();
        return log->startingWith(prefix);
    }
    std::optional<LogCapture> log;
};

// This test verifies the starting kind, label visibility and start screen: the host's default,
// the first allowed kind unless hotkeys are allowed, and an existing pill's stored kind even
// where the list does not allow it; a faceless pill starts as a new one but counts as edited.
TEST_F(AddShortcutSheetTest, StartingKindLabelAndStartScreen) {
    struct Case {
        std::optional<SliceConfig> original;
        Types allowed;
        std::optional<std::string> defaultType;
        std::string type;
        bool hideLabel;
        bool started;
    };
    SliceConfig shell = sheetPill("shell");
    SliceConfig hidden = sheetPill("url");
    hidden.hideLabel = true;
    const Case cases[] = {
        {std::nullopt, Types{{"launch", "submenu"}}, std::nullopt, "launch", true, false},
        {std::nullopt, Types{{"submenu", "launch"}}, std::nullopt, "submenu", true, false},
        {std::nullopt, Types{{"url", "hotkey"}}, std::nullopt, "hotkey", false, false},
        {std::nullopt, Types{{"url", "shell"}}, std::nullopt, "url", false, false},
        {std::nullopt, Types{std::vector<std::string>{}}, std::nullopt, "hotkey", false, false},
        {std::nullopt, Types{{"launch", "submenu", "url"}}, std::nullopt, "launch", false, false},
        {std::nullopt, std::nullopt, "paste", "paste", false, false},
        {shell, Types{{"launch", "submenu"}}, std::nullopt, "shell", false, true},
        {sheetPill(""), std::nullopt, "url", "hotkey", false, true},
        {hidden, std::nullopt, std::nullopt, "url", true, true},
        {SliceConfig::blank(Uuid::random()), Types{{"url"}}, std::nullopt, "url", false, false},
    };
    for (const Case& c : cases) {
        AddShortcutSheet s = sheet(c.original, c.allowed);
        s.defaultType = c.defaultType;
        const State st = s.initialState();
        SCOPED_TRACE(c.type);
        EXPECT_EQ(st.actionType, c.type);
        EXPECT_EQ(st.hideLabel, c.hideLabel);
        EXPECT_EQ(st.started, c.started);
        EXPECT_EQ(s.isEditing(), c.original.has_value());
    }
}

// This test verifies the starting values read from an edited pill: the chord only for kinds
// that keep one, the dial's step (0.01 for a volume dial without one), sensitivity and face, the
// alternative, and the creation line.
TEST_F(AddShortcutSheetTest, StartingValuesFromThePill) {
    SliceConfig dial = sheetPill("dial", "Loud");
    dial.hotkey = "sys:volumeUp";
    dial.script = "sys:volumeDown";
    dial.children = std::vector<SliceConfig>{};
    const State volume = sheet(dial).initialState();
    EXPECT_EQ(volume.hotkey, "sys:volumeUp");
    EXPECT_EQ(volume.script, "sys:volumeDown");
    EXPECT_DOUBLE_EQ(volume.dialStep, 0.01);
    EXPECT_DOUBLE_EQ(volume.dialSens, 1.0);
    EXPECT_EQ(volume.dialTurnFace, "auto");

    SliceConfig bright = dial;
    bright.hotkey = "sys:brightnessUp";
    bright.script = "sys:brightnessDown";
    EXPECT_DOUBLE_EQ(sheet(bright).initialState().dialStep, 0);
    bright.dialStep = 0.05;
    EXPECT_DOUBLE_EQ(sheet(bright).initialState().dialStep, 0.05);

    SliceConfig url = sheetPill("url");
    url.hotkey = "cmd+k";
    url.bundleId = "com.example.app";
    url.altActionBox = std::vector<SliceConfig>{sheetPill("shell", "Alt")};
    const State st = sheet(url).initialState();
    EXPECT_EQ(st.hotkey, "") << "a url pill keeps no chord";
    EXPECT_TRUE(st.appVolumeSpecific);
    ASSERT_TRUE(st.altAction);
    EXPECT_EQ(st.altAction->label, "Alt");

    sheet().initialState();
    EXPECT_EQ(lines("[DIALOG]"),
              (std::vector<std::string>{
                  "[DIALOG] open 'Loud' storedType=dial isParent=false kids=0 → chip=dial",
                  "[DIALOG] open 'Loud' storedType=dial isParent=false kids=0 → chip=dial",
                  "[DIALOG] open 'Loud' storedType=dial isParent=false kids=0 → chip=dial",
                  "[DIALOG] open 'Pill' storedType=url isParent=false kids=-1 → chip=url",
                  "[DIALOG] open '-' storedType=nil isParent=false kids=-1 → chip=hotkey"}));
}

// This test verifies assembly: labels and names, trimming of spaces and tabs only, which kinds
// keep a chord, an app, a script, steps and Then steps, the dial's rounding, notes and children.
TEST_F(AddShortcutSheetTest, Assembly) {
    const AddShortcutSheet s = sheet(sheetPill("", "Old"));
    State st = s.initialState();

    st.name = "";
    st.hotkey = "cmd+shift+k";
    SliceConfig out = s.assembleSlice(*s.original, st);
    EXPECT_EQ(out.label, HotkeyDisplay::format("cmd+shift+k"));
    EXPECT_FALSE(out.actionType) << "a hotkey pill is stored without a kind";
    EXPECT_EQ(out.hotkey, "cmd+shift+k");

    st.name = " \tOld\t ";
    out = s.assembleSlice(*s.original, st);
    EXPECT_EQ(out.label, "Old");
    EXPECT_FALSE(out.name) << "the old label typed again names nothing";
    st.name = "New\n";
    out = s.assembleSlice(*s.original, st);
    EXPECT_EQ(out.label, "New\n") << "only spaces and tabs are trimmed";
    EXPECT_EQ(out.name, "New\n");

    SliceConfig seq = sheetPill("sequence");
    seq.steps = std::vector<SequenceStep>{{Uuid::random(), "text", "hi", std::nullopt}};
    const AddShortcutSheet seqSheet = sheet(seq);
    State ss = seqSheet.initialState();
    ss.actionType = "url";
    ss.script = "https://a.example";
    ss.thenSteps = {editorStep("shell", "ls")};
    out = seqSheet.assembleSlice(seq, ss);
    EXPECT_EQ(out.steps, seq.steps) << "the base's steps stay";
    ASSERT_TRUE(out.thenSteps);
    EXPECT_EQ(out.thenSteps->size(), 1u);
    ss.actionType = "layout";
    EXPECT_FALSE(seqSheet.assembleSlice(seq, ss).thenSteps) << "a layout has no Then steps";
    ss.actionType = "launch";
    ss.script = "changed";
    EXPECT_EQ(seqSheet.assembleSlice(seq, ss).script, seq.script) << "launch keeps the base's";

    State dial = s.initialState();
    dial.actionType = "dial";
    dial.dialSens = 1.0004;
    dial.dialTurnFace = "direction";
    out = s.assembleSlice(*s.original, dial);
    EXPECT_FALSE(out.dialSensitivity);
    EXPECT_EQ(out.dialTurnFace, "direction");
    EXPECT_FALSE(out.dialStep);
    EXPECT_FALSE(out.dialCorner);
    dial.dialSens = 1.002;
    EXPECT_EQ(s.assembleSlice(*s.original, dial).dialSensitivity, 1.002);

    st.notes = "  \n \n";
    EXPECT_FALSE(s.assembleSlice(*s.original, st).notes);
    st.notes = " keep\n";
    EXPECT_EQ(s.assembleSlice(*s.original, st).notes, "keep");

    AddShortcutSheet folder = sheet(sheetPill("submenu"));
    folder.pendingChildren = std::vector<SliceConfig>{sheetPill("url", "A"), sheetPill("", "B")};
    State fs = folder.initialState();
    fs.openAs = FolderOpenStyle::strip;
    out = folder.assembleSlice(*folder.original, fs);
    ASSERT_TRUE(out.children);
    EXPECT_EQ(*out.children, *folder.pendingChildren);
    EXPECT_EQ(out.openAs, FolderOpenStyle::strip);
    fs.actionType = "url";
    EXPECT_EQ(folder.assembleSlice(*folder.original, fs).openAs, FolderOpenStyle::submenu);
}

// This test verifies the previews: a new pill's preview takes a fresh id each time while the
// live pill keeps the stable base; a folder preview always shows a child.
TEST_F(AddShortcutSheetTest, Previews) {
    const AddShortcutSheet s = sheet();
    State st = s.initialState();
    EXPECT_NE(s.previewSlice(st).id, s.previewSlice(st).id);
    EXPECT_EQ(s.liveSlice(st).id, s.liveSlice(st).id);
    EXPECT_EQ(s.liveSlice(st).id, st.newBase.id);
    st.actionType = "submenu";
    const SliceConfig folder = s.previewSlice(st);
    ASSERT_TRUE(folder.children);
    ASSERT_EQ(folder.children->size(), 1u);
    EXPECT_TRUE(folder.children->front().isFaceless());
    st.templateChildren = std::vector<SliceConfig>{sheetPill("url", "T1"), sheetPill("", "T2")};
    EXPECT_EQ(s.previewSlice(st).children->size(), 2u);
}

// This test verifies the kinds offered: all of them in table order, or those allowed, the one
// switch entry standing for its three kinds.
TEST_F(AddShortcutSheetTest, AvailableTypes) {
    const auto tags = [](const AddShortcutSheet& s) {
        std::vector<std::string> out;
        for (const auto& e : s.availableTypes()) out.emplace_back(e.tag);
        return out;
    };
    EXPECT_EQ(tags(sheet(std::nullopt, Types{{"appHotkey"}})), std::vector<std::string>{"switch"});
    EXPECT_EQ(tags(sheet(std::nullopt, Types{{"url"}})), std::vector<std::string>{"url"});
    EXPECT_EQ(tags(sheet(std::nullopt, Types{{"submenu", "hotkey"}})),
              (std::vector<std::string>{"hotkey", "submenu"}));
    EXPECT_EQ(tags(sheet()),
              (std::vector<std::string>{"hotkey", "paste", "launch", "switch", "url", "shell",
                                        "shortcut", "applescript", "notion", "file", "window",
                                        "layout", "system", "dial", "submenu"}));
}

// This test verifies loading an action: the dial's step, a layout's empty regions (none of them
// filled), the fallbacks; and the action rows: a reorder makes the new first row the main
// action and gives the former main row a fresh id; removing every row leaves a blank hotkey.
TEST_F(AddShortcutSheetTest, LoadingActionsAndRows) {
    const AddShortcutSheet s = sheet(sheetPill("url"));
    State st = s.initialState();
    SliceConfig dial = sheetPill("dial");
    dial.hotkey = "sys:volumeUp";
    dial.script = "sys:volumeDown";
    s.loadAction(dial, st);
    EXPECT_DOUBLE_EQ(st.dialStep, 0.01);
    EXPECT_EQ(st.dialTurnFace, "auto");
    EXPECT_DOUBLE_EQ(st.dialSens, 1);
    EXPECT_EQ(st.name, "Pill") << "the name is not the action's";

    s.loadAction(sheetPill("layout"), st);
    EXPECT_FALSE(st.placements.empty());
    for (const auto& p : st.placements) EXPECT_EQ(p.kind, "empty");
    EXPECT_FALSE(s.mainActionComplete(st));

    State rows = s.initialState();
    rows.script = "https://a.example";
    const SliceConfig step = editorStep("shell", "ls");
    rows.thenSteps = {step};
    auto list = s.actionRows(rows);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, rows.mainRowID);
    EXPECT_EQ(list[0].script, "https://a.example");
    EXPECT_EQ(list[0].label, "") << "the main row carries the action only";
    std::swap(list[0], list[1]);
    s.setActionRows(list, rows);
    EXPECT_EQ(rows.actionType, "shell");
    EXPECT_EQ(rows.script, "ls");
    ASSERT_EQ(rows.thenSteps.size(), 1u);
    EXPECT_EQ(rows.thenSteps[0].script, "https://a.example");
    EXPECT_NE(rows.thenSteps[0].id, rows.mainRowID);
    EXPECT_EQ(s.actionRows(rows)[0].id, rows.mainRowID) << "the main row keeps its identity";

    rows.shortcutPicked = true;
    s.setActionRows({}, rows);
    EXPECT_EQ(rows.actionType, "hotkey");
    EXPECT_EQ(rows.hotkey, "");
    EXPECT_TRUE(rows.thenSteps.empty());
    EXPECT_FALSE(rows.shortcutPicked);
}

// This test verifies picked apps and templates: a dial is named "<app> volume" while unnamed or
// still named after a preset; other names stay; a template's empty name gives its label; a
// template without an alternative leaves the current one.
TEST_F(AddShortcutSheetTest, PickedAppsAndTemplates) {
    struct Case {
        std::string type, name, expected;
    };
    const Case cases[] = {
        {"dial", "", "Music volume"},
        {"dial", "Volume", "Music volume"},
        {"dial", "App volume", "Music volume"},
        {"dial", "Mine", "Mine"},
        {"launch", "", "Music"},
        {"launch", "Player", "Player"},
    };
    const AddShortcutSheet s = sheet();
    for (const Case& c : cases) {
        State st = s.initialState();
        st.actionType = c.type;
        st.name = c.name;
        s.adoptPickedApp("com.example.music", "Music", st);
        EXPECT_EQ(st.name, c.expected) << c.type << " " << c.name;
        EXPECT_EQ(st.bundleId, "com.example.music");
    }

    State st = s.initialState();
    st.altAction = sheetPill("shell", "Kept");
    SliceConfig tpl = sheetPill("url", "Docs");
    tpl.name = "";
    tpl.script = "https://docs.example";
    tpl.tint = "#FF0000";
    tpl.children = std::vector<SliceConfig>{sheetPill("", "C")};
    s.applyTemplate(tpl, st);
    EXPECT_EQ(st.name, "Docs");
    EXPECT_EQ(st.script, "https://docs.example");
    EXPECT_EQ(st.tint, "#FF0000");
    ASSERT_TRUE(st.altAction);
    EXPECT_EQ(st.altAction->label, "Kept");
    EXPECT_EQ(st.templateChildren, tpl.children);
}

// This test verifies automatic naming of a new pill: a link names it; a name of one's own stops
// it, typing exactly the automatic name does not; an existing pill is never renamed.
TEST_F(AddShortcutSheetTest, AutomaticNaming) {
    const AddShortcutSheet s = sheet();
    State st = s.initialState();
    st.actionType = "url";
    st.script = "https://github.com/some/repo";
    s.refreshAutoName(st);
    ASSERT_TRUE(st.autoNamed);
    const std::string automatic = *st.autoNamed;
    EXPECT_EQ(st.name, automatic);
    AddShortcutSheet::nameChanged(st);
    EXPECT_FALSE(st.nameTouched) << "the editor's own name is not typed";

    st.name = automatic;
    AddShortcutSheet::nameChanged(st);
    EXPECT_FALSE(st.nameTouched);
    st.name = "Mine";
    AddShortcutSheet::nameChanged(st);
    EXPECT_TRUE(st.nameTouched);
    st.script = "https://example.org/x";
    s.refreshAutoName(st);
    EXPECT_EQ(st.name, "Mine");

    const AddShortcutSheet existing = sheet(sheetPill("url", "Kept"));
    State es = existing.initialState();
    es.script = "https://example.org";
    existing.refreshAutoName(es);
    EXPECT_EQ(es.name, "Kept");
}

// This test verifies template intake: a kind outside the allowed list changes nothing and logs
// the refusal; an allowed one leaves the start screen; safeguards open the further options;
// the template's name counts as automatic.
TEST_F(AddShortcutSheetTest, ReceivingTemplates) {
    const AddShortcutSheet launcher = sheet(std::nullopt, Types{{"launch", "submenu"}});
    State st = launcher.initialState();
    const State before = st;
    SliceConfig shell = sheetPill("shell", "Build");
    EXPECT_FALSE(launcher.receiveTemplate(shell, st));
    EXPECT_EQ(st, before);
    EXPECT_EQ(lines("[DIALOG] template"),
              std::vector<std::string>{
                  "[DIALOG] template 'Build' refused — type shell not allowed here"});

    SliceConfig launch = sheetPill("launch", "Mail");
    launch.bundleId = "com.example.mail";
    launch.requireConfirm = true;
    st.startText = "ma";
    st.typesOpen = true;
    EXPECT_TRUE(launcher.receiveTemplate(launch, st));
    EXPECT_TRUE(st.started);
    EXPECT_EQ(st.startText, "");
    EXPECT_FALSE(st.typesOpen);
    EXPECT_EQ(st.moreOpen, true);
    EXPECT_EQ(st.autoNamed, "Mail");
    EXPECT_EQ(st.actionType, "launch");
}

// This test verifies the title, the back step, the first grid and the list of actions.
TEST_F(AddShortcutSheetTest, TitlesBackAndHowTheActionShows) {
    AddShortcutSheet fresh = sheet();
    State st = fresh.initialState();
    EXPECT_EQ(fresh.titleText(), "Add Pill");
    EXPECT_FALSE(fresh.hasBackAction(st)) << "on the start screen without a host back";
    st.started = true;
    st.typesOpen = true;
    EXPECT_TRUE(fresh.backReturnsToStart(st));
    AddShortcutSheet::returnToStart(st);
    EXPECT_FALSE(st.started);
    EXPECT_FALSE(st.typesOpen);
    EXPECT_EQ(lines("[BACKPROBE]"), std::vector<std::string>{"[BACKPROBE] back closure runs"});

    AddShortcutSheet existing = sheet(sheetPill("", "Copy"));
    State es = existing.initialState();
    EXPECT_EQ(existing.titleText(), "Edit Pill");
    EXPECT_FALSE(existing.hasBackAction(es));
    existing.onBack = [] {};
    EXPECT_TRUE(existing.hasBackAction(es));
    EXPECT_FALSE(existing.backReturnsToStart(es));
    EXPECT_TRUE(existing.showsFirstGrid(es)) << "an empty chord and no Then steps";
    es.thenSteps = {editorStep("url", "https://a.example")};
    EXPECT_FALSE(existing.showsFirstGrid(es));

    AddShortcutSheet step = sheet(sheetPill("paste"));
    State ps = step.initialState();
    EXPECT_TRUE(step.listsActions(ps));
    step.stepMode = true;
    EXPECT_FALSE(step.listsActions(ps));
    EXPECT_EQ(step.titleText(), "Edit Step");
}

// This test verifies validity and the reason shown, in the order the reasons are tried.
TEST_F(AddShortcutSheetTest, ValidityAndReasons) {
    struct Case {
        const char* what;
        std::string type;
        std::string script;
        std::vector<SliceConfig> then;
        std::vector<SequenceStep> steps;
        std::optional<std::string> reason;  // absent: valid
        bool stepMode = false;
    };
    const SliceConfig done = editorStep("shell", "ls");
    const SliceConfig open = editorStep("shell", "");
    const auto seqStep = [](const std::string& kind, const std::string& value) {
        return SequenceStep{Uuid::random(), kind, value, std::nullopt};
    };
    const std::string urlPrompt(*ActionType(ActionType::url).missing("", "", "", 0));
    const Case cases[] = {
        {"empty url", "url", "", {}, {}, urlPrompt},
        {"url with a link", "url", "https://a.example", {}, {}, std::nullopt},
        {"empty url, steps done", "url", "", {done}, {}, std::nullopt},
        {"url, open step", "url", "https://a.example", {open}, {}, "Finish the steps under Then"},
        {"layout ignores steps",
         "layout",
         "",
         {open},
         {},
         std::string(*ActionType(ActionType::layout).missing("", "", "", 0))},
        {"hotkey lists actions", "hotkey", "", {open}, {}, "Finish the actions"},
        {"hotkey first grid", "hotkey", "", {}, {}, "Choose what it does"},
        {"empty sequence", "sequence", "", {}, {}, "Finish the steps"},
        {"bad wait", "sequence", "", {}, {seqStep("wait", " 5")}, "Finish the steps"},
        {"good waits",
         "sequence",
         "",
         {},
         {seqStep("wait", "-1e3"), seqStep("text", " ")},
         std::nullopt},
        {"pill step",
         "sequence",
         "",
         {},
         {seqStep("pill", Uuid::random().toString())},
         std::nullopt},
        {"unknown step", "sequence", "", {}, {seqStep("jump", "x")}, "Finish the steps"},
        {"step mode paste",
         "paste",
         "",
         {},
         {},
         std::string(*ActionType(ActionType::paste).missing("", "", "", 0)),
         true},
    };
    for (const Case& c : cases) {
        AddShortcutSheet s = sheet();
        s.stepMode = c.stepMode;
        State st = s.initialState();
        st.actionType = c.type;
        st.script = c.script;
        st.thenSteps = c.then;
        st.steps = c.steps;
        SCOPED_TRACE(c.what);
        EXPECT_EQ(s.isValid(st), !c.reason);
        EXPECT_EQ(s.saveBlockedReason(st), c.reason);
    }
}

// This test verifies the dirty check and the save button: an untouched pill cannot be saved, a
// tint change can; in step mode only the action counts; a new pill saves once valid.
TEST_F(AddShortcutSheetTest, DirtyAndSaveButton) {
    // Pills that store no script, app or Notion choice are not changed by being opened.
    SliceConfig bare = sheetPill("", "Copy");
    bare.hotkey = "cmd+c";
    SliceConfig notion = sheetPill("notion", "Page");
    notion.script = "https://www.notion.so/Page-0123456789abcdef0123456789abcdef";
    SliceConfig spelled = sheetPill("hotkey", "Paste");  // a kind stored that a save leaves out
    spelled.hotkey = "cmd+v";
    for (const SliceConfig& p : {bare, notion, spelled, sheetPill("launch", "App")})
        EXPECT_FALSE(sheet(p).isDirty(sheet(p).initialState())) << p.label;

    SliceConfig url = sheetPill("url", "Docs");
    url.script = "https://docs.example";
    AddShortcutSheet s = sheet(url);
    State st = s.initialState();
    EXPECT_FALSE(s.isDirty(st));
    EXPECT_FALSE(s.saveEnabled(st));
    EXPECT_EQ(s.saveTitle(), "Save Pill");
    st.tint = "#00FF00";
    EXPECT_TRUE(s.isDirty(st));
    EXPECT_TRUE(s.saveEnabled(st));

    s.stepMode = true;
    State ss = s.initialState();
    ss.name = "Other label";
    EXPECT_FALSE(s.isDirty(ss)) << "a step's label does not count";
    EXPECT_EQ(s.saveTitle(), "Save Step");
    ss.script = "https://other.example";
    EXPECT_TRUE(s.isDirty(ss));

    AddShortcutSheet fresh = sheet();
    State fs = fresh.initialState();
    EXPECT_EQ(fresh.saveTitle(), "Add Pill");
    fs.actionType = "url";
    EXPECT_FALSE(fresh.saveEnabled(fs));
    fs.script = "https://a.example";
    EXPECT_TRUE(fresh.saveEnabled(fs)) << "typing a link is enough";
}

// This test verifies the commit: promotion of the first Then step, wrapping into a folder (the
// folder takes the pill's id and tint, the pill a new id; never for a folder), the history entry
// of a normal commit and none for a step.
TEST_F(AddShortcutSheetTest, Commit) {
    std::vector<SliceConfig> got;
    SliceConfig url = sheetPill("url", "Docs");
    url.tint = "#112233";
    AddShortcutSheet s = sheet(url);
    s.onCommit = [&](const SliceConfig& p) { got.push_back(p); };
    State st = s.initialState();
    st.thenSteps = {editorStep("shell", "ls"), editorStep("shortcut", "Run")};
    ASSERT_TRUE(s.promotesFirstStep(st));
    const std::size_t kept = PillLibrary::shared().history().size();
    s.commit(st);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].actionType, "shell");
    EXPECT_EQ(got[0].script, "ls");
    ASSERT_TRUE(got[0].thenSteps);
    EXPECT_EQ(got[0].thenSteps->size(), 1u);
    ASSERT_EQ(PillLibrary::shared().history().size(), kept + 1);
    EXPECT_EQ(PillLibrary::shared().history().front().slice, got[0]);

    State wrap = s.initialState();
    wrap.script = "https://docs.example";
    wrap.moveIntoFolder = true;
    wrap.moveFolderName = " \t";
    s.commit(wrap);
    ASSERT_EQ(got.size(), 2u);
    const SliceConfig& folder = got[1];
    EXPECT_EQ(folder.id, url.id);
    EXPECT_EQ(folder.label, "Folder");
    EXPECT_EQ(folder.icon, "folder");
    EXPECT_EQ(folder.actionType, "submenu");
    EXPECT_EQ(folder.tint, "#112233");
    EXPECT_FALSE(folder.name);
    ASSERT_TRUE(folder.children);
    ASSERT_EQ(folder.children->size(), 1u);
    EXPECT_NE(folder.children->front().id, url.id);
    EXPECT_EQ(folder.children->front().script, "https://docs.example");
    EXPECT_EQ(PillLibrary::shared().history().front().slice, folder);

    SliceConfig sub = sheetPill("submenu", "Box");
    AddShortcutSheet folderSheet = sheet(sub);
    folderSheet.onCommit = [&](const SliceConfig& p) { got.push_back(p); };
    State fs = folderSheet.initialState();
    fs.moveIntoFolder = true;
    folderSheet.commit(fs);
    EXPECT_EQ(got.back().id, sub.id);
    EXPECT_EQ(got.back().label, "Box") << "a folder is saved unwrapped";

    const std::size_t entries = PillLibrary::shared().history().size();
    AddShortcutSheet step = sheet(sheetPill("url", "Step"));
    step.stepMode = true;
    step.onCommit = [&](const SliceConfig& p) { got.push_back(p); };
    State ps = step.initialState();
    ps.script = "https://step.example";
    step.commit(ps);
    EXPECT_EQ(got.back().label, "") << "a step commits its action part only";
    EXPECT_EQ(got.back().script, "https://step.example");
    EXPECT_EQ(PillLibrary::shared().history().size(), entries);
}

}  // namespace
}  // namespace kestramond::testing
