// The picker forms of the value field: the window command grid, the system chips with Focus's
// Shortcut name, and the dial form with its targets, directions and settings.

#include <gtest/gtest.h>

#include <set>

#include "Platform/appkit/Screen.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Controls.h"
#include "tests/app/editor/SheetViewFixture.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::Uuid;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;
using State = AddShortcutSheet::EditState;

class ValueGridsTest : public SheetViewFixture {
protected:
    // Scrolls the actions form down by `dy` (the lazy grids build what comes into view).
    void scrollForm(Probe& p, double dy) {
        EXPECT_TRUE(p.find(tag("typeHero")).scroll(0, dy));
        settle();
    }
};

// This test verifies the group table: eight groups in order, every command exactly once, and
// "Halves" running left, centre, right, top, bottom.
TEST_F(ValueGridsTest, WindowGroupsHoldEveryCommandOnce) {
    const auto& groups = WindowCommands::groups();
    std::vector<std::string> titles;
    std::multiset<WindowCommand> seen;
    for (const auto& g : groups) {
        titles.emplace_back(g.title);
        seen.insert(g.commands.begin(), g.commands.end());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Halves", "Quarters", "Maximize & Size", "Displays",
                                                "Thirds", "Fourths", "Sixths", "Move"}));
    EXPECT_EQ(seen.size(), WindowCommands::kCount);
    for (WindowCommand c : WindowCommands::allCases()) EXPECT_EQ(seen.count(c), 1u);
    EXPECT_EQ(groups[0].commands,
              (std::vector<WindowCommand>{WindowCommand::leftHalf, WindowCommand::centerHalf,
                                          WindowCommand::rightHalf, WindowCommand::topHalf,
                                          WindowCommand::bottomHalf}));
}

// This test verifies the grid in the editor: folded at opening, unfolded by the window button
// with the pill's command marked and upper-case titles; a pick names the pill whatever was typed
// and folds the grid; a script naming no command marks nothing.
TEST_F(ValueGridsTest, TheWindowGridPicksAndFolds) {
    Probe p = show(editing(formPill("window", "first-two-thirds", "My own name")));
    EXPECT_FALSE(p.exists(tag("windowCommandGrid")));
    p.find(tag("windowCommandButton")).press();
    settle();
    ASSERT_TRUE(p.exists(tag("windowCommandGrid")));
    EXPECT_TRUE(p.exists(text("HALVES")));
    scrollForm(p, 420);
    EXPECT_TRUE(p.exists(text("MAXIMIZE & SIZE")));
    EXPECT_TRUE(p.find(tag("window:first-two-thirds")).contains(tag("chosen")));
    EXPECT_EQ(p.findAll(tag("chosen")).size(), 1u);
    platform::testing::snapshotPng(*host_, "window-grid", 2, "editor");

    struct Pick {
        const char* raw;
        const char* label;
        double scroll;
    };
    for (const Pick& pick : {Pick{"first-two-thirds", "First Two Thirds", 650},
                             Pick{"prev-display", "Previous Display", 420}}) {
        p = show(editing(formPill("window", "", "Typed")));
        p.find(tag("windowCommandButton")).press();
        settle();
        scrollForm(p, pick.scroll);
        EXPECT_FALSE(p.exists(tag("chosen"))) << "an empty script marks no card";
        p.find(tag(std::string("window:") + pick.raw)).press();
        settle();
        EXPECT_FALSE(p.exists(tag("windowCommandGrid")));
        ASSERT_FALSE(live.empty());
        EXPECT_EQ(live.back().script, pick.raw);
        EXPECT_EQ(live.back().label, pick.label);
    }

    p = show(editing(formPill("window", "no-such-command")));
    p.find(tag("windowCommandButton")).press();
    settle();
    EXPECT_FALSE(p.exists(tag("chosen")));
}

// This test verifies a system chip's click: the script, Focus as "focus:", and the name and
// symbol taken only while the name is empty or some chip's own name.
TEST_F(ValueGridsTest, SystemChipsRenameOnlyTheirOwnNames) {
    struct Case {
        const char* name;
        SystemToggle toggle;
        const char* script;
        const char* newName;
        const char* icon;
    };
    const Case cases[] = {
        {"", SystemToggle::wifi, "wifi", "Wi-Fi", "wifi"},
        {"Mute", SystemToggle::darkmode, "darkmode", "Dark Mode", "circle.lefthalf.filled"},
        {"Quiet please", SystemToggle::mute, "mute", "Quiet please", "speaker.slash.fill"},
        {"", SystemToggle::focus, "focus:", "Focus", "moon.fill"},
        {"Modifier opens", SystemToggle::lock, "lock", "Modifier opens", "lock.fill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State s;
        s.name = c.name;
        s.script = "focus:Work";
        AddShortcutSheet::pickSystemToggle(c.toggle, s);
        EXPECT_EQ(s.script, c.script);
        EXPECT_EQ(s.name, c.newName);
        EXPECT_EQ(s.icon, c.icon);
    }
    const std::pair<const char*, std::optional<SystemToggle>> chosen[] = {
        {"focus:Work", SystemToggle::focus},
        {"focusing", SystemToggle::focus},
        {"layerFocus", SystemToggle::layerFocus},
        {"modifierOpens:left", std::nullopt},
        {"padTapOpens:2", std::nullopt},
        {"Mute", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [script, toggle] : chosen) {
        State s;
        s.script = script;
        EXPECT_EQ(AddShortcutSheet::chosenSystemToggle(s), toggle) << script;
    }
}

// This test verifies the chip grid in the editor: twenty chips in a 340 pt grid with the chosen
// one marked; the Focus field only for a Focus script, showing the name after "focus:", and
// writing what is typed untrimmed; an app-switch pill shows the app row above the same grid.
TEST_F(ValueGridsTest, TheSystemGridAndTheFocusField) {
    Probe p = show(editing(formPill("system", "focus:Deep Work")));
    EXPECT_EQ(p.findAll(platform::testing::Selector{[](const ui::RNode& n) {
                                                        return n.node &&
                                                               n.node->kind == ui::NodeKind::tag &&
                                                               n.node->text.starts_with("system:");
                                                    },
                                                    "system chips"})
                  .size(),
              20u);
    EXPECT_FALSE(p.exists(tag("system:modifierOpens")));
    EXPECT_DOUBLE_EQ(p.find(tag("systemChipGrid")).frame().width(), 340);
    EXPECT_TRUE(p.find(tag("system:focus")).contains(tag("chosen")));
    ASSERT_TRUE(p.exists(tag("focusName")));
    EXPECT_EQ(p.find(tag("focusName")).value(), "Deep Work");
    p.find(tag("focusName")).control()->text.set("  Read ");
    settle();
    EXPECT_EQ(live.back().script, "focus:  Read ");
    platform::testing::snapshotPng(*host_, "system-chips-focus", 2, "editor");
    p.find(tag("system:mute")).press();
    settle();
    EXPECT_FALSE(p.exists(tag("focusName")));
    EXPECT_EQ(live.back().script, "mute");

    p = show(editing(formPill("system", "focusing")));
    EXPECT_TRUE(p.find(tag("system:focus")).contains(tag("chosen")));
    EXPECT_EQ(p.find(tag("focusName")).value(), "");
    p.find(tag("focusName")).control()->text.set("W");
    settle();
    EXPECT_EQ(live.back().script, "focus:W");

    for (const char* script : {"layerFocus", "modifierOpens:left", "nonsense"}) {
        p = show(editing(formPill("system", script)));
        EXPECT_FALSE(p.exists(tag("focusName"))) << script;
        EXPECT_EQ(p.exists(tag("chosen")), std::string(script) == "layerFocus") << script;
    }
    SliceConfig app = formPill("appSystem", "mute");
    app.bundleId = kNotes;
    p = show(editing(app));
    EXPECT_TRUE(p.exists(tag("appBrowseRow")));
    EXPECT_TRUE(p.find(tag("system:mute")).contains(tag("chosen")));
}

// This test verifies the dial rules: which tokens make a level or a volume dial, the text shown
// for a token, and a chip selected in either order of the directions.
TEST_F(ValueGridsTest, DialTokenRules) {
    struct Level {
        const char* cw;
        const char* ccw;
        bool level, volume;
    };
    const Level levels[] = {
        {"sys:keyboardLightUp", "anything", true, false},
        {"cmd+up", "sys:volumeDown", true, true},
        {"sys:brightnessUp", "sys:brightnessDown", true, false},
        {"app:volumeUp", "", true, true},
        {"up", "down", false, false},
        {"SYS:volumeUp", "", false, false},
    };
    for (const Level& l : levels) {
        EXPECT_EQ(AddShortcutSheet::isLevelDial(l.cw, l.ccw), l.level) << l.cw;
        EXPECT_EQ(AddShortcutSheet::isVolumeDial(l.cw, l.ccw), l.volume) << l.cw;
    }
    const std::pair<const char*, const char*> labels[] = {
        {"app:volumeUp", "App volume up"},
        {"app:volumeDown", "App volume down"},
        {"sys:volumeUp", "Volume Up"},
        {"sys:zoom", "zoom"},
        {"", "—"},
        {"cmd+k", "⌘ K"},
    };
    for (const auto& [token, label] : labels)
        EXPECT_EQ(AddShortcutSheet::dialTokenLabel(token), label) << token;
    EXPECT_FALSE(AddShortcutSheet::dialTokenChipFace("sys:zoom"));
    EXPECT_FALSE(AddShortcutSheet::dialTokenChipFace("right"));

    const auto& volume = AddShortcutSheet::dialTargets()[0];
    State s;
    s.hotkey = "sys:volumeDown";
    s.script = "sys:volumeUp";
    EXPECT_TRUE(AddShortcutSheet::dialTargetSelected(volume, s));
    s.script = "sys:volumeDown";
    EXPECT_FALSE(AddShortcutSheet::dialTargetSelected(volume, s));
}

// This test verifies choosing targets in a row: tokens, icon and step each time; the name
// follows presets until the user types one; "App volume" then the Turns switch clearing the app.
TEST_F(ValueGridsTest, ChoosingDialTargets) {
    const auto& t = AddShortcutSheet::dialTargets();
    State s;
    AddShortcutSheet::chooseDialTarget(t[0], s);
    EXPECT_EQ(s.hotkey, "sys:volumeUp");
    EXPECT_EQ(s.script, "sys:volumeDown");
    EXPECT_EQ(s.name, "Volume");
    EXPECT_EQ(s.icon, "speaker.wave.2.fill");
    EXPECT_DOUBLE_EQ(s.dialStep, 0.01);
    AddShortcutSheet::chooseDialTarget(t[1], s);
    EXPECT_EQ(s.name, "Brightness");
    EXPECT_DOUBLE_EQ(s.dialStep, 0);
    s.name = "Screen";
    AddShortcutSheet::chooseDialTarget(t[3], s);
    EXPECT_EQ(s.name, "Screen");
    EXPECT_EQ(s.icon, "forward.fill");
    EXPECT_EQ(s.hotkey, "right");

    s.bundleId = kNotes;
    s.appVolumeSpecific = true;
    AddShortcutSheet::chooseDialTarget(t[0], s);
    EXPECT_EQ(s.bundleId, kNotes) << "a target leaves the chosen app";
    EXPECT_TRUE(s.appVolumeSpecific);
    for (const auto& [name, after] :
         {std::pair<const char*, const char*>{"Notes volume", "App volume"}, {"Loud", "Loud"}}) {
        State app;
        AddShortcutSheet::chooseDialTarget(t[5], app);
        app.appVolumeSpecific = true;
        app.bundleId = kNotes;
        app.name = name;
        AddShortcutSheet::setAppVolumeSpecific(false, app);
        EXPECT_EQ(app.bundleId, "");
        EXPECT_EQ(app.name, after);
    }
}

// This test verifies the dial form as drawn: a new dial with recorders, 1.00× and no Turns or
// Step rows; "Volume" turning the rows into chips with the Step row on 1 % and no "Auto";
// "Brightness" bringing "Auto"; a swap keeping the chip; a parked dial's direction names; the
// app-volume rows.
TEST_F(ValueGridsTest, TheDialFormFollowsItsTokens) {
    Probe p = show(editing(formPill("dial", "", "")));
    ASSERT_TRUE(p.exists(tag("dialForm")));
    EXPECT_FALSE(p.exists(tag("chosen")));
    EXPECT_EQ(p.findAll(tag("dialRecorder")).size(), 2u);
    EXPECT_EQ(p.find(tag("dialSensitivityValue")).text(), "1.00×");
    EXPECT_TRUE(p.exists(tag("dialTurnFace")));
    EXPECT_FALSE(p.exists(tag("dialTurns")));
    EXPECT_FALSE(p.exists(tag("dialStep")));
    EXPECT_TRUE(p.exists(text("Clockwise")));

    p.find(tag("dialTarget:Volume")).press();
    settle();
    EXPECT_TRUE(p.find(tag("dialTarget:Volume")).contains(tag("chosen")));
    EXPECT_TRUE(p.exists(text("Volume Up")));
    EXPECT_TRUE(p.exists(text("Volume Down")));
    EXPECT_FALSE(p.exists(tag("dialRecorder")));
    EXPECT_FALSE(p.exists(tag("dialTurnFace")));
    ASSERT_TRUE(p.exists(tag("dialStep")));
    EXPECT_FALSE(p.find(tag("dialStep")).contains(text("Auto")));
    EXPECT_EQ(p.find(tag("dialStep")).value(), "1 %");
    EXPECT_EQ(live.back().label, "Volume");
    EXPECT_EQ(live.back().dialStep, 0.01);

    p.find(tag("dialSwap")).press();
    settle();
    EXPECT_EQ(live.back().hotkey, "sys:volumeDown");
    EXPECT_TRUE(p.find(tag("dialTarget:Volume")).contains(tag("chosen")));

    scrollForm(p, 300);
    p.find(tag("dialCorner")).select("tl");
    settle();
    EXPECT_EQ(live.back().dialCorner, "tl");
    EXPECT_TRUE(p.exists(text("Swipe up")));
    EXPECT_TRUE(p.exists(text("counter-clockwise in the menu")));
    platform::testing::snapshotPng(*host_, "dial-form", 2, "editor");

    p.find(tag("dialTarget:Brightness")).press();
    settle();
    EXPECT_EQ(p.find(tag("dialStep")).value(), "auto");
    EXPECT_EQ(live.back().dialStep, std::nullopt);

    p.find(tag("dialTarget:Seek ⟲⟳")).press();
    settle();
    EXPECT_EQ(p.findAll(tag("dialRecorder")).size(), 2u);
    EXPECT_FALSE(p.exists(tag("dialStep")));
    EXPECT_TRUE(p.exists(tag("dialTurnFace")));

    p.find(tag("dialTarget:App volume")).press();
    settle();
    ASSERT_TRUE(p.exists(tag("dialTurns")));
    EXPECT_FALSE(p.exists(tag("dialRow:App")));
    p.find(tag("dialTurns")).select("specific");
    settle();
    EXPECT_TRUE(p.exists(tag("dialRow:App")));
    p.find(tag("dialCorner")).select("none");
    settle();
    EXPECT_EQ(live.back().dialCorner, std::nullopt);
    EXPECT_TRUE(p.exists(text("Clockwise")));
}

}  // namespace
}  // namespace kestramond::testing
