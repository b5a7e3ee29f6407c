#include <gtest/gtest.h>

#include "Kestramond/panel/SidePanelController.h"
#include "Kestramond/panel/SidePanelView.h"
#include "Kestramond/view/kit/KeyCapView.h"
#include "PanelFixture.h"
#include "Platform/foundation/UserDefaults.h"

namespace kestramond::testing {
namespace {

class SidePanelRowsTest : public PanelFixture {
protected:
    static void hyperOn(bool caps = true) {
        editConfig([caps](RadialConfig& c) {
            c.hyperKey = true;
            c.hyperModifierOpens = caps;
        });
    }
};

// This test verifies every switch of the Open and Use tabs: showing the card saves nothing, and
// each flip saves exactly its own key, once.
TEST_F(SidePanelRowsTest, EachSwitchSavesItsOneKey) {
    struct Case {
        SidePanelTab tab;
        const char* card;  // the folding card to open, if any
        const char* title;
        const char* path;
        std::function<void(RadialConfig&)> before;
    } cases[] = {
        {SidePanelTab::open, nullptr, "Hold a key and swipe", "modifierFlickOpens",
         [](RadialConfig& c) { c.hyperModifierOpens = false; }},
        {SidePanelTab::open, nullptr, "Wait for the key", "quickSwipeWaitsForKey",
         [](RadialConfig& c) {
             c.hyperModifierOpens = false;
             c.triggerStage = TriggerStage::swipeToward;
         }},
        {SidePanelTab::open, nullptr, "Show the trail", "quickSwipeTrail",
         [](RadialConfig& c) {
             c.hyperModifierOpens = false;
             c.triggerStage = TriggerStage::swipeToward;
         }},
        {SidePanelTab::open, nullptr, "Focus mode", "focusModeOn", {}},
        {SidePanelTab::open, "Keyboard shortcuts", "Key combinations", "keyboardShortcutsOn", {}},
        {SidePanelTab::open, "Trackpad", "Tap by position", "padTapZones", {}},
        {SidePanelTab::open, "Trackpad", "Caps Lock + fingers", "hyperFingerOpens",
         [](RadialConfig& c) { c.hyperKey = true; }},
        {SidePanelTab::open, "Hyper key", "Include Shift", "hyperIncludesShift",
         [](RadialConfig& c) { c.hyperKey = true; }},
        {SidePanelTab::open, "Hyper key", "Hyper on click", "hyperClick",
         [](RadialConfig& c) { c.hyperKey = true; }},
        {SidePanelTab::open, "Hyper key", "Hyper on drag", "hyperDrag",
         [](RadialConfig& c) { c.hyperKey = true; }},
        {SidePanelTab::open, "Hyper key", "Hyper on move", "hyperMove",
         [](RadialConfig& c) { c.hyperKey = true; }},
        {SidePanelTab::open, "Hyper key", "Hyper on scroll", "hyperScroll",
         [](RadialConfig& c) { c.hyperKey = true; }},
        {SidePanelTab::use,
         nullptr,
         "Hold the menu's key again",
         "alternatesDoors.holdKeyAgain",
         {}},
        {SidePanelTab::use,
         nullptr,
         "Keep them on after letting go",
         "alternatesDoors.holdLatches",
         {}},
        {SidePanelTab::use, nullptr, "Double tap the menu key", "alternatesDoors.doubleTap", {}},
        {SidePanelTab::use,
         nullptr,
         "Double click the centre",
         "alternatesDoors.hubDoubleClick",
         {}},
        {SidePanelTab::use, nullptr, "Twist two fingers", "alternatesDoors.twist", {}},
        {SidePanelTab::use, nullptr, "Hold ⌥ over a strip", "alternatesDoors.stripOption", {}},
        {SidePanelTab::use, nullptr, "Folder glide", "folderGlide", {}},
        {SidePanelTab::use, nullptr, "Arrow key glide", "folderKeyGlide", {}},
        {SidePanelTab::use, nullptr, "Menu glide", "menuGlide", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        if (c.before) editConfig(c.before);
        Saved shown = savedBy([&] {
            mount(c.tab, c.card ? std::vector<std::string>{c.card} : std::vector<std::string>{});
        });
        EXPECT_EQ(shown.saves, 0u) << "the first display saves nothing";
        const bool was = isOn(c.title);
        Saved flipped = savedBy([&] { flip(c.title); });
        EXPECT_EQ(flipped.paths, std::set<std::string>{c.path});
        EXPECT_EQ(flipped.saves, 1u);
        EXPECT_EQ(isOn(c.title), !was);
        EXPECT_EQ(savedBy([&] { flip(c.title); }).paths, std::set<std::string>{c.path});
    }
}

// This test verifies every menu of the Open and Use tabs: a choice saves exactly its key (an
// entry of a map for the key and finger rows, "off" stored, not removed), and choosing what the
// menu shows saves nothing.
TEST_F(SidePanelRowsTest, EachMenuSavesItsOneKeyAndTheShownChoiceNothing) {
    struct Case {
        SidePanelTab tab;
        const char* card;
        const char* row;
        const char* choice;
        std::set<std::string> paths;
        std::function<void(RadialConfig&)> before;
    } cases[] = {
        {SidePanelTab::open,
         nullptr,
         "key command",
         "Universal Menu",
         {"modifierMenus.command"},
         [](RadialConfig& c) { c.hyperModifierOpens = false; }},
        {SidePanelTab::open,
         nullptr,
         "key control",
         "Off",
         {"modifierMenus.control"},
         [](RadialConfig& c) { c.hyperModifierOpens = false; }},
        {SidePanelTab::open,
         nullptr,
         "row ⇪ + ⌘",
         "Compass",
         {"hyperModifierHolds.command"},
         [](RadialConfig& c) { c.hyperModifierOpens = true; }},
        {SidePanelTab::open, "Trackpad", "row Four-finger tap", "Compass", {"padClickTrigger"}, {}},
        {SidePanelTab::open,
         "Trackpad",
         "row ⇪ + 2 fingers",
         "Window Menu",
         {"hyperFingerTaps.2"},
         [](RadialConfig& c) {
             c.hyperKey = true;
             c.hyperFingerOpens = true;
         }},
        {SidePanelTab::open,
         "Hyper key",
         "row Physical key",
         "Right Option",
         {"hyperPhysicalKey"},
         [](RadialConfig& c) { c.hyperKey = true; }},
        {SidePanelTab::open,
         "Hyper key",
         "row Pressed on its own",
         "Escape",
         {"hyperQuickPress"},
         [](RadialConfig& c) { c.hyperKey = true; }},
        {SidePanelTab::use,
         nullptr,
         "row Trigger",
         "2 · Swipe past the pill",
         {"triggerStage"},
         {}},
        {SidePanelTab::use,
         nullptr,
         "row Alternates key",
         "Control",
         {"alternatesDoors.key", "modifierMenus.control"},
         [](RadialConfig& c) { c.modifierMenus["control"] = "main"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        if (c.before) editConfig(c.before);
        mount(c.tab, c.card ? std::vector<std::string>{c.card} : std::vector<std::string>{});
        const std::string current = shown(c.row);
        EXPECT_EQ(savedBy([&] { choose(c.row, current); }).saves, 0u) << "the shown choice";
        Saved chosen = savedBy([&] { choose(c.row, c.choice); });
        EXPECT_EQ(chosen.paths, c.paths);
        EXPECT_EQ(chosen.saves, 1u);
        EXPECT_EQ(shown(c.row).substr(0, std::string(c.choice).size()), c.choice);
    }
    EXPECT_EQ(live().modifierMenus.at("control"), "off") << "the alternates key opens no menu";
}

// This test verifies the keys way: with the hyper key off, "Caps Lock + key" turns the panel's
// hyper copy on first and stores the way (the hyper key itself only through the application's
// delegate); "Single keys" afterwards stores the way and leaves the hyper copy on.
TEST_F(SidePanelRowsTest, TheKeysWayTurnsTheHyperKeyOnFirst) {
    editConfig([](RadialConfig& c) {
        c.hyperKey = false;
        c.hyperModifierOpens = false;
    });
    Probe& p = mount(SidePanelTab::open, {"Trackpad"});
    EXPECT_FALSE(p.exists(text("Caps Lock + fingers")));
    EXPECT_TRUE(p.exists(text("Tap a key to open its menu")));
    Saved caps = savedBy([&] { p.find(tag("keysWay")).select("Caps Lock + key"); });
    EXPECT_EQ(caps.paths, std::set<std::string>{"hyperModifierOpens"});
    EXPECT_TRUE(live().hyperModifierOpens);
    EXPECT_TRUE(p.exists(text("Caps Lock + fingers"))) << "the panel's hyper copy is on";
    EXPECT_TRUE(
        p.exists(text("Hold Caps Lock with a key, then let go — or swipe, or press an arrow")));
    EXPECT_FALSE(p.exists(tag("key command"))) << "no key list in the Caps Lock way";
    Saved single = savedBy([&] { p.find(tag("keysWay")).select("Single keys"); });
    EXPECT_EQ(single.paths, std::set<std::string>{"hyperModifierOpens"});
    EXPECT_TRUE(p.exists(text("Caps Lock + fingers")));
}

// This test verifies the key list: five keys with the hyper key off, six with Caps Lock first
// when it is on; the key caps; the alternates key's locked row; a missing entry and an unknown
// lane both show "Off" and are stored only when chosen.
TEST_F(SidePanelRowsTest, TheKeyListFollowsTheHyperKeyAndTheAlternatesKey) {
    editConfig([](RadialConfig& c) {
        c.hyperKey = false;
        c.hyperModifierOpens = false;
        c.modifierMenus = {{"option", "nowhere"}};
    });
    Probe& p = mount(SidePanelTab::open);
    EXPECT_FALSE(p.exists(tag("key capslock")));
    EXPECT_EQ(p.findAll(type<KeyCapView>()).size(), 5u);
    EXPECT_EQ(shown("key command"), "Off");
    EXPECT_EQ(shown("key option"), "Off");
    EXPECT_EQ(offered("key shift"),
              (std::vector<std::string>{"Off", "Universal Menu", "Context Menu", "Window Menu",
                                        "App Launcher", "Compass"}));
    EXPECT_TRUE(p.find(tag("key fn")).contains(text("fn")));

    editConfig([](RadialConfig& c) {
        c.hyperKey = true;
        c.alternatesDoors.key = "option";
    });
    mount(SidePanelTab::open);
    const auto caps = probe().findAll(type<KeyCapView>());
    ASSERT_EQ(caps.size(), 6u);
    EXPECT_TRUE(probe().find(tag("key capslock")).contains(text("⇪")));
    EXPECT_TRUE(probe().find(tag("key capslock")).contains(text("caps lock")));
    EXPECT_LT(probe().find(tag("key capslock")).frame().minY(),
              probe().find(tag("key command")).frame().minY());
    EXPECT_EQ(shown("key option"), "Alternates");
    EXPECT_EQ(offered("key option"), std::vector<std::string>{"Alternates"});
    EXPECT_EQ(savedBy([&] { choose("key option", "Alternates"); }).saves, 0u);
    EXPECT_EQ(live().modifierMenus.at("option"), "nowhere") << "stored until another is picked";
}

// This test verifies the hyper rows' titles: the physical key's glyph, or "Hyper" for an id no
// key has; fn reads "fn"; the finger rows count their fingers.
TEST_F(SidePanelRowsTest, HyperRowsAreTitledByTheHyperKey) {
    editConfig([](RadialConfig& c) {
        c.hyperKey = true;
        c.hyperModifierOpens = true;
        c.hyperFingerOpens = true;
        c.hyperPhysicalKey = "rightCommand";
    });
    Probe& p = mount(SidePanelTab::open, {"Trackpad"});
    for (const char* title : {"⌘ + ⌘", "⌘ + ⌥", "⌘ + ⌃", "⌘ + fn", "⌘ + ⇧", "⌘ + 1 finger",
                              "⌘ + 2 fingers", "⌘ + 4 fingers"})
        EXPECT_TRUE(p.exists(tag(std::string("row ") + title))) << title;
    editConfig([](RadialConfig& c) { c.hyperPhysicalKey = "nokey"; });
    mount(SidePanelTab::open, {"Trackpad"});
    EXPECT_TRUE(probe().exists(tag("row Hyper + 2 fingers")));
    EXPECT_TRUE(probe().exists(tag("row Hyper + ⌥")));
}

// This test verifies the physical key menu offers the 28 keys (no F13, no F16 to F20) while a
// stored reserved key still shows its name, and an unknown id shows itself; the card's rows show
// only with the hyper key on.
TEST_F(SidePanelRowsTest, ThePhysicalKeyMenuOffersTwentyEightKeys) {
    Probe& p = mount(SidePanelTab::open, {"Hyper key"});
    EXPECT_FALSE(p.exists(tag("row Physical key")));
    EXPECT_TRUE(p.exists(tag("toggle Hyper key")));
    editConfig([](RadialConfig& c) {
        c.hyperKey = true;
        c.hyperPhysicalKey = "f13";
    });
    mount(SidePanelTab::open, {"Hyper key"});
    const auto keys = offered("row Physical key");
    EXPECT_EQ(keys.size(), 28u);
    for (const char* reserved : {"F13", "F16", "F17", "F18", "F19", "F20"})
        EXPECT_EQ(std::count(keys.begin(), keys.end(), reserved), 0) << reserved;
    EXPECT_EQ(keys.front(), "Caps Lock");
    EXPECT_EQ(keys.back(), "F24");
    EXPECT_EQ(shown("row Physical key"), "F13");
    editConfig([](RadialConfig& c) {
        c.hyperPhysicalKey = "wheel";
        c.hyperQuickPress = "later";
    });
    mount(SidePanelTab::open, {"Hyper key"});
    EXPECT_EQ(shown("row Physical key"), "wheel");
    EXPECT_EQ(shown("row Pressed on its own"), "later");
    EXPECT_EQ(offered("row Pressed on its own"),
              (std::vector<std::string>{"Nothing", "Escape", "Caps Lock"}));
}

// This test verifies the key combinations: off, only the switch shows and the lanes' stored
// combinations stay; on, a lane row per lane with the compass icons, an empty lane without a
// clear button, and a clear that stores the empty string for that lane only.
TEST_F(SidePanelRowsTest, KeyCombinationRowsClearTheirOwnLane) {
    editConfig([](RadialConfig& c) {
        c.keyboardShortcutsOn = false;
        c.contextTrigger = "ctrl+alt+space";
        c.compassIcons = {{"window", "star"}, {"context", ""}, {"picker", "bolt"}};
    });
    Probe& p = mount(SidePanelTab::open, {"Keyboard shortcuts"});
    EXPECT_FALSE(p.exists(tag("hotkey Universal Menu")));
    flip("Key combinations");
    EXPECT_EQ(live().contextTrigger, "ctrl+alt+space");
    EXPECT_TRUE(p.find(tag("hotkey Window Menu")).contains(platform::testing::symbol("star")));
    EXPECT_TRUE(p.find(tag("hotkey Context Menu")).contains(platform::testing::symbol("scope")));
    EXPECT_TRUE(p.find(tag("hotkey Compass")).contains(platform::testing::symbol("safari")));
    EXPECT_FALSE(p.exists(tag("clear Window Menu")));
    EXPECT_TRUE(p.find(tag("hotkey Window Menu")).contains(text("Not set")));
    Saved cleared = savedBy([&] { p.find(tag("clear Context Menu")).press(); });
    EXPECT_EQ(cleared.paths, std::set<std::string>{"contextTrigger"});
    EXPECT_EQ(live().contextTrigger, "");
    EXPECT_FALSE(p.exists(tag("clear Context Menu")));
    EXPECT_TRUE(p.exists(tag("clear Universal Menu")));
}

// This test verifies the quick-swipe rows show only while holding and swiping is on and the stage
// is the third, and that a stage picked on the Use tab shows on the Open tab at once (one view).
TEST_F(SidePanelRowsTest, QuickSwipeRowsFollowTheStage) {
    editConfig([](RadialConfig& c) {
        c.hyperModifierOpens = false;
        c.modifierFlickOpens = true;
        c.triggerStage = TriggerStage::click;
    });
    Probe& p = mount(SidePanelTab::use);
    EXPECT_TRUE(p.exists(tag("gestureDemo letGo")));
    EXPECT_FALSE(p.exists(text(std::string(TriggerStage::swipeTowardNote))));
    choose("row Trigger", "3 · Swipe toward the pill");
    EXPECT_TRUE(p.exists(tag("gestureDemo speed")));
    EXPECT_TRUE(p.exists(text(std::string(TriggerStage::swipeTowardNote))));
    p.find(tag("tab open")).press();
    settle();
    EXPECT_TRUE(p.exists(tag("toggle Wait for the key")));
    flip("Hold a key and swipe");
    EXPECT_FALSE(p.exists(tag("toggle Wait for the key")));
    EXPECT_FALSE(live().quickSwipeWaitsForKey) << "hidden rows keep their values";
}

// This test verifies the alternates key: "Off" afterwards removes the key and puts nothing back in
// the modifier's menu; a stored key that names no modifier shows "Off" and survives until a pick.
TEST_F(SidePanelRowsTest, TheAlternatesKeyOffPutsNothingBack) {
    editConfig([](RadialConfig& c) { c.modifierMenus["control"] = "main"; });
    mount(SidePanelTab::use);
    choose("row Alternates key", "Control");
    Saved off = savedBy([&] { choose("row Alternates key", "Off"); });
    EXPECT_EQ(off.paths, std::set<std::string>{"alternatesDoors.key"});
    EXPECT_FALSE(live().alternatesDoors.key);
    EXPECT_EQ(live().modifierMenus.at("control"), "off");

    editConfig([](RadialConfig& c) { c.alternatesDoors.key = "capslock"; });
    mount(SidePanelTab::use);
    EXPECT_EQ(shown("row Alternates key"), "Off");
    EXPECT_EQ(live().alternatesDoors.key, "capslock");
}

// This test verifies the glide rule: it shows only while the folder glide is on, reads New when
// nothing is stored, and each choice stores its Bool under "dev.folderGlideAlways" (a second tap
// on the chosen one stores it again) without touching the configuration.
TEST_F(SidePanelRowsTest, TheGlideRuleLivesInTheUserDefaults) {
    Probe& p = mount(SidePanelTab::use);
    EXPECT_TRUE(p.exists(text("23 Aug 2026")));
    EXPECT_TRUE(p.exists(text("23 Sep 2026")));
    auto& defaults = platform::UserDefaults::standard();
    Saved old = savedBy([&] { p.find(tag("choice Old")).press(); });
    EXPECT_EQ(old.saves, 0u);
    EXPECT_EQ(defaults.boolean("dev.folderGlideAlways"), false);
    p.find(tag("choice New")).press();
    EXPECT_EQ(defaults.boolean("dev.folderGlideAlways"), true);
    defaults.remove("dev.folderGlideAlways");
    p.find(tag("choice New")).press();
    EXPECT_EQ(defaults.boolean("dev.folderGlideAlways"), true) << "stored again";
    flip("Folder glide");
    EXPECT_FALSE(p.exists(tag("choice New")));
    flip("Folder glide");
    EXPECT_TRUE(p.exists(tag("choice New")));
}

// This test verifies a light reopen folds the cards but keeps a working copy, and a reload takes
// the live values (the panel's other copies are never written back).
TEST_F(SidePanelRowsTest, ReloadsTakeTheLiveValuesFoldsFollowEveryOpen) {
    Probe& p = mount(SidePanelTab::open, {"Trackpad"});
    EXPECT_TRUE(p.exists(tag("row Four-finger tap")));
    platform::UserDefaults::standard().remove(SidePanelView::kSnapshotCardsKey);
    SidePanelController::shared().opens().count = 1;
    settle();
    EXPECT_FALSE(p.exists(tag("row Four-finger tap"))) << "a light open folds";
    editConfig([](RadialConfig& c) { c.focusModeOn = !c.focusModeOn; });
    const bool live0 = live().focusModeOn;
    EXPECT_NE(isOn("Focus mode"), live0) << "the copy is the panel's until it reloads";
    host().setRootView(platform::ui::View(SidePanelView(2)));
    settle();
    EXPECT_EQ(isOn("Focus mode"), live0);
}

}  // namespace
}  // namespace kestramond::testing
