// What the trigger engine is handed of the configuration: lane chords, openers, the lift commit,
// the ring keys and the screenshot chords.
#include <gtest/gtest.h>

#include "KestramondCore/input/ModifierFlags.h"
#include "TriggerFixture.h"

namespace kestramond {
namespace {

using Lane = TriggerStep::Lane;
using LayerKeys = RingKeys::LayerKeys;

// Feeds a hand-made configuration straight to the delegate's translation step, without saving it
// to the store, and then reads what the engine ended up with.
class TriggerSettingsTest : public testing::TriggerFixture {
protected:
    HotkeyManager& apply(const RadialConfig& config) {
        delegate().applyHotkeySettings(config);
        // The engine stores its settings on its tap thread.
        settle();
        // The same engine serves every call in a test, so each application must also overwrite
        // what the previous one left behind.
        return engine();
    }
};

// Builds a menu with one layer per key, in the given order, starting on the first layer. The list
// must not be empty, because front() is taken from it.
MenuLayers<SliceConfig> menuKeyed(std::vector<std::string> keys) {
    MenuLayers<SliceConfig> menu;
    for (auto& key : keys) menu.layers.push_back({platform::Uuid::random(), {}, key, {}, {}});
    menu.startLayerID = menu.layers.front().id;
    return menu;
}

TEST_F(TriggerSettingsTest, LaneChordsAndPlainSettingsReachTheEngine) {
    RadialConfig config;
    config.contextTrigger = "ctrl+1";
    config.contextTriggerAlt = "ctrl+2";
    // The window lane gets only its main field and the switcher only its alternate; each must end
    // up with exactly that one chord.
    config.windowTrigger = "ctrl+3";
    config.switcherTriggerAlt = "ctrl+4";
    config.pickerTrigger = "ctrl+5";
    // Not a style the engine is given: it must arrive as "press".
    config.padGestureStyle = "sideways";
    config.padTapZones = true;
    // Three outcomes: command is kept as a modifier row, option is dropped because "nowhere" names
    // no lane, and capslock leaves the list and sets capsLane instead.
    config.modifierMenus = {{"command", "window"}, {"option", "nowhere"}, {"capslock", "picker"}};
    config.alternatesDoors.key = "option";
    config.alternatesDoors.twist = false;
    config.doubleTapWindow = 0.5;
    auto& engine = apply(config);

    using Kind = HotkeyManager::LaneKind;
    auto chords = [&](Kind lane) { return engine.lanes.at(lane).chords; };
    // Both sides go through parseChords, so these lines check which field feeds which lane, not
    // the parsing. The size check below rules out two empty lists passing as equal.
    EXPECT_EQ(chords(Kind::context), HotkeyManager::parseChords({"ctrl+1", "ctrl+2"}));
    EXPECT_EQ(chords(Kind::window), HotkeyManager::parseChords({"ctrl+3"}));
    EXPECT_EQ(chords(Kind::switcher), HotkeyManager::parseChords({"ctrl+4"}));
    EXPECT_EQ(chords(Kind::picker), HotkeyManager::parseChords({"ctrl+5"}));
    EXPECT_EQ(chords(Kind::context).size(), 2u);
    EXPECT_EQ(engine.padGestureStyle, "press");
    EXPECT_TRUE(engine.padTapZones);
    EXPECT_EQ(
        engine.modifierLanes,
        (std::vector<HotkeyManager::BoundRow>{{"command", ModifierFlags::command, "window"}}));
    EXPECT_EQ(engine.capsLane, HotkeyManager::LaneKind::picker);
    ASSERT_TRUE(engine.altKey);
    EXPECT_EQ(engine.altKey->id, "option");
    EXPECT_EQ(engine.doubleTapWindow.load(), 0.5);
    EXPECT_EQ(HotkeyManager::altDoors(), config.alternatesDoors);
}

// This test verifies which openers the engine gets from the hyper key (H) and its modifier
// opener (M): M replaces modifier taps, flicks and a lone Caps Lock press.
TEST_F(TriggerSettingsTest, OpenersFollowTheHyperKeyAndItsModifierOpener) {
    struct Case {
        const char* name;
        bool hyper, hyperModifier, flick, chords, fingers;
        // Expected results: tap = not M, flickOut = flick and not M, hyperModifierOut = H and M,
        // capsAlone = H and not M. In the first row M is on and H off, so all four are false and
        // no modifier opener is left.
        bool tap, flickOut, hyperModifierOut, capsAlone;
    } cases[] = {
        {"M without H turns the modifier openers off", false, true, true, true, false, false, false,
         false, false},
        {"H with M: the hyper key held with a modifier opens", true, true, true, false, true, false,
         false, true, false},
        {"H without M: a lone Caps Lock press opens", true, false, true, true, true, true, true,
         false, true},
        {"flicks follow their own switch", true, false, false, true, true, true, false, false,
         true},
        {"neither", false, false, true, true, true, true, true, false, false},
    };
    for (const auto& c : cases) {
        RadialConfig config;
        config.hyperKey = c.hyper;
        config.hyperModifierOpens = c.hyperModifier;
        config.modifierFlickOpens = c.flick;
        config.keyboardShortcutsOn = c.chords;
        config.hyperFingerOpens = c.fingers;
        auto& engine = apply(config);
        EXPECT_EQ(engine.modifierTapOpens, c.tap) << c.name;
        EXPECT_EQ(engine.modifierFlickOpens, c.flickOut) << c.name;
        // The chord and finger switches pass straight through, whatever H and M say.
        EXPECT_EQ(engine.keyboardShortcutsOn, c.chords) << c.name;
        EXPECT_EQ(engine.hyperModifierOpens, c.hyperModifierOut) << c.name;
        EXPECT_EQ(engine.hyperFingerOpens, c.fingers) << c.name;
        EXPECT_EQ(engine.capsAloneOpens, c.capsAlone) << c.name;
        EXPECT_EQ(engine.hyperKeyEnabled.load(), c.hyper) << c.name;
    }
}

// This test verifies that the lift commit is set before the pad-click lane, which reads it.
TEST_F(TriggerSettingsTest, LiftCommitIsWantedOnlyForTheClickStage) {
    struct Case {
        const char* name;
        TriggerStage stage;
        // Both "off" and an empty text mean no lane, and lane names match regardless of capitals.
        std::string padClick;
        bool lift;
        std::optional<HotkeyManager::LaneKind> lane;
        // The click monitor is wanted for either of two reasons: the click stage needs it for the
        // lift commit, or a pad lane is set. The last row has a lane but no click stage, and still
        // wants it.
        bool monitor;
    } cases[] = {
        {"click stage, no pad lane", TriggerStage::click, "off", true, std::nullopt, true},
        {"swipe past", TriggerStage::swipePast, "off", false, std::nullopt, false},
        {"swipe toward", TriggerStage::swipeToward, "", false, std::nullopt, false},
        {"a pad lane named in capitals", TriggerStage::swipePast, "Picker", false,
         HotkeyManager::LaneKind::picker, true},
    };
    // The first row turns the lift commit and the monitor on, so the second also proves that they
    // are turned off again.
    for (const auto& c : cases) {
        RadialConfig config;
        config.triggerStage = c.stage;
        config.padClickTrigger = c.padClick;
        auto& engine = apply(config);
        EXPECT_EQ(engine.liftCommitWanted.load(), c.lift) << c.name;
        EXPECT_EQ(engine.padClickLane, c.lane) << c.name;
        EXPECT_EQ(engine.padClickMonitorWanted, c.monitor) << c.name;
    }
}

// This test verifies the ring-key snapshot: each lane's layer keys from its menu, every context
// menu's keys joined once in walk order, the live direction keys, and the open ring's keys left.
TEST_F(TriggerSettingsTest, RingKeysOfEachLaneArePublished) {
    RadialConfig config;
    // Slots keep their layer's position: "1" and "2" become key codes 18 and 19, while a chord
    // with a modifier and escape each leave an empty slot instead of closing the gap.
    config.menus["universal"] = menuKeyed({"1", "2", "cmd+3", "escape"});
    config.menus["window"] = menuKeyed({"1"});  // one layer: nothing to switch to
    config.menus["apps"] = menuKeyed({"", "KC_4"});
    // Added before com.a but walked after it: com.a gives 20 and 21, then com.b adds 23 for "5",
    // and its "4" is skipped because 21 is already there.
    config.menus["ctx:com.b"] = menuKeyed({"5", "4"});
    config.menus["ctx:com.a"] = menuKeyed({"3", "4"});
    // Feeds no lane, so its keys must not turn up in the snapshot.
    config.menus["deck"] = menuKeyed({"7", "8"});
    config.directionKeys = {"arrows"};
    // Planted before the settings are applied, to show that publishing lane and direction keys
    // does not wipe the keys of a ring that is already open.
    engine().withRingKeys([](auto& state) { state.snapshot.openLayerKeys = {18}; });
    auto& engine = apply(config);

    const auto snapshot = engine.ringKeySnapshot();
    EXPECT_EQ(snapshot.laneLayerKeys,
              (std::map<Lane, LayerKeys>{{Lane::main, {18, 19, std::nullopt, std::nullopt}},
                                         {Lane::window, {}},
                                         {Lane::switcher, {std::nullopt, 21}},
                                         {Lane::context, {20, 21, 23}}}));
    // "arrows" expands to the key codes of the four arrow keys.
    EXPECT_EQ(snapshot.liveDirectionKeys, (RingKeys::KeySet{123, 124, 125, 126}));
    EXPECT_EQ(snapshot.openLayerKeys, LayerKeys{18});
}

TEST_F(TriggerSettingsTest, ScreenshotChordsAreParsedOneByOne) {
    constexpr std::uint64_t cmd = ModifierFlags::command;
    constexpr std::uint64_t shift = ModifierFlags::shift;
    struct Case {
        const char* name;
        std::vector<std::string> texts;
        // Key code and modifier flags of each chord that survives. A bad text drops out alone: of
        // the three in the third row only "cmd+4" remains, as key 21 with command. Nested QMK
        // wrappers add up, so LGUI(LSFT(KC_3)) is key 20 with shift and command.
        std::vector<ParsedHotkey> chords;
    } cases[] = {
        {"the default list",
         RadialConfig().screenshotChords,
         {{20, shift | cmd}, {21, shift | cmd}, {23, shift | cmd}}},
        {"blanks around", {" \tshift+cmd+4\t "}, {{21, shift | cmd}}},
        {"no key, an unknown key, then a good one",
         {"shift+cmd+", "shift+cmd+nokey", "cmd+4"},
         {{21, cmd}}},
        {"QMK names", {"LGUI(LSFT(KC_3))", "KC_F5"}, {{20, shift | cmd}, {96, 0}}},
        {"a QMK text holding + is not read as names", {"cmd+KC_4", "LSFT(4)+cmd"}, {}},
        {"an empty list", {}, {}},
    };
    for (const auto& c : cases) {
        // A leftover chord is planted first, so the rows expecting an empty list prove that the
        // old chords were replaced and not merely left unset.
        engine().setScreenshotChords({{1, 0}});
        RadialConfig config;
        config.screenshotChords = c.texts;
        EXPECT_EQ(apply(config).screenshotChords(), c.chords) << c.name;
    }
}

}  // namespace
}  // namespace kestramond
