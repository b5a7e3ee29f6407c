// The hotkey recorder through the live event tap: keys typed on the simulated keyboard reach the
// recording field before lane chords are matched; chord and bare modes, double taps, Escape,
// single keys, one recorder at a time, the cancel notice, and pictures of the field's looks.

#include <gtest/gtest.h>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/view/kit/HotkeyRecorderField.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimInput.h"
#include "Platform/testing/Probe.h"
#include "tests/app/triggers/EngineFixture.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;
using Accepts = HotkeyRecorderField::Accepts;

// Key codes.
constexpr std::uint16_t kA = 0, kF5 = 96, kOne = 18, kKeypadOne = 83, kKeypadEnter = 76,
                        kReturn = 36, kDelete = 51, kForwardDelete = 117, kTab = 48;
constexpr std::uint64_t kCtrl = ModifierFlags::control, kCaps = ModifierFlags::capsLock,
                        kFn = ModifierFlags::fn;

// One recorder field hosted on its own, its value kept here.
struct RecorderHost {
    std::string value;
    std::unique_ptr<ui::HostingView> host;

    RecorderHost(Accepts accepts, std::function<void(HotkeyRecorderField&)> tune = {}) {
        HotkeyRecorderField field;
        field.value = ui::Binding<std::string>([this] { return value; },
                                               [this](std::string v) { value = std::move(v); });
        field.placeholder = "Record";
        field.accepts = accepts;
        if (tune) tune(field);
        host = std::make_unique<ui::HostingView>(ui::View(field).frame(220, 30).tag("field"));
        host->setFrame({0, 0, 220, 30});
        host->updateNow();
    }
    Probe probe() {
        host->updateNow();
        return Probe(*host);
    }
    void click() { probe().find(tag("field")).press(); }
    bool shows(const std::string& label) { return probe().exists(text(label)); }
};

class HotkeyRecorderTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ConfigManager::shared().load();
        engine->start("cmd+k", "");
        settle();
    }
    // A press and release through the tap; true when the tap swallowed the press.
    bool press(std::uint16_t key, std::uint64_t flags = 0) {
        const bool swallowed = !input().keyDown(key, flags).has_value();
        input().keyUp(key, flags);
        settle();
        runUntilIdle();
        return swallowed;
    }
    std::size_t beeps() { return journal().effects<platform::sim::Beeped>().size(); }
};

// This test verifies chord mode: a bare letter beeps and recording goes on; the same letter with
// Shift records the natural chord; a trigger chord is captured, swallowed and fires no lane;
// Function is dropped; with Caps Lock engaged a plain key records as a caps chord.
TEST_F(HotkeyRecorderTest, ChordModeRecordsChordsAndRefusesBareKeys) {
    RecorderHost field(Accepts::chord);
    field.click();
    EXPECT_TRUE(field.shows("Type shortcut…"));
    EXPECT_TRUE(press(kA));
    EXPECT_EQ(beeps(), 1u);
    EXPECT_EQ(field.value, "");
    EXPECT_TRUE(press(kA, keys::kShift));
    EXPECT_EQ(field.value, "shift+a");
    EXPECT_TRUE(field.shows("⇧ A"));

    field.click();
    EXPECT_TRUE(press(keys::kK, keys::kCmd)) << "the main trigger is captured";
    EXPECT_EQ(field.value, "cmd+k");
    EXPECT_TRUE(calls.empty()) << "no lane fired";
    press(keys::kK, keys::kCmd);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "trigger main"), calls.end())
        << "not recording: the chord fires its lane";

    field.click();
    press(kTab, kCtrl | kFn);
    EXPECT_EQ(field.value, "ctrl+tab");
    field.click();
    press(kA, kCaps);
    EXPECT_EQ(field.value, "caps+a");
}

// This test verifies bare mode and Escape: a bare F5 records its name alone; Escape, with or
// without modifiers, never records and leaves the value; the cancel button stops too.
TEST_F(HotkeyRecorderTest, BareKeysAndEscape) {
    RecorderHost field(Accepts::chordOrBare);
    field.click();
    press(kF5);
    EXPECT_EQ(field.value, "f5");
    for (std::uint64_t flags : {std::uint64_t{0}, keys::kCmd | keys::kShift}) {
        field.click();
        EXPECT_TRUE(press(keys::kEscape, flags));
        EXPECT_EQ(field.value, "f5");
        EXPECT_TRUE(field.shows("F5"));
    }
    field.click();
    field.probe().find(tag("cancelRecording")).press();
    EXPECT_TRUE(field.shows("F5"));
    EXPECT_FALSE(HotkeyManager::takeCaptureCallback()) << "the slot was emptied";
}

// This test verifies double taps: the same chord twice within the window stores " x2"; one press
// is stored only once the configured window plus 0.15 s has passed, the field showing it with the
// hint meanwhile; A then B forgets A; Escape while a first press waits ends without a change.
TEST_F(HotkeyRecorderTest, DoubleTaps) {
    const double window = ConfigManager::shared().config().doubleTapWindow;
    RecorderHost field(Accepts::chord, [](HotkeyRecorderField& f) { f.allowsDoubleTap = true; });
    field.click();
    press(keys::kK, keys::kCmd);
    EXPECT_TRUE(field.shows("⌘ K — again for ×2"));
    advance(window / 2);
    press(keys::kK, keys::kCmd);
    EXPECT_EQ(field.value, "cmd+k x2");

    field.click();
    press(keys::kJ, keys::kCmd);
    advance(window + 0.14);
    EXPECT_EQ(field.value, "cmd+k x2") << "still waiting";
    advance(0.02);
    EXPECT_EQ(field.value, "cmd+j");

    field.click();
    press(keys::kJ, keys::kCmd);
    advance(window / 2);
    press(keys::kK, keys::kOpt);
    advance(window / 2 + 0.1);
    EXPECT_EQ(field.value, "cmd+j") << "A's window passed, but A was dropped";
    advance(window);
    EXPECT_EQ(field.value, "alt+k");

    field.click();
    press(keys::kJ, keys::kCmd);
    press(keys::kEscape);
    advance(window + 1);
    EXPECT_EQ(field.value, "alt+k");
}

// This test verifies single keys: a held modifier refuses, a reserved key refuses, each with its
// log line and a beep, recording going on; keypad 1 records "1", keypad Enter records Return;
// the caller's refusal is logged with its reason; Delete and Forward Delete clear with
// `deleteClears`.
TEST_F(HotkeyRecorderTest, SingleKeys) {
    std::optional<std::string> refusal;
    RecorderHost field(Accepts::singleKey, [&refusal](HotkeyRecorderField& f) {
        f.reservedKeys = [] { return std::set<std::uint16_t>{kA}; };
        f.refuses = [&refusal](const std::string&) { return refusal; };
        f.deleteClears = true;
    });
    field.click();
    press(kOne, keys::kCmd);
    press(kA);
    EXPECT_EQ(beeps(), 2u);
    EXPECT_EQ(logged("[RECORDER] layer key"),
              (std::vector<std::string>{"[RECORDER] layer key 18 refused — chord",
                                        "[RECORDER] layer key 0 refused — reserved"}));
    press(kKeypadOne);
    EXPECT_EQ(field.value, "1");
    field.click();
    press(kKeypadEnter);
    EXPECT_EQ(field.value, "return");

    refusal = "taken by layer 2";
    field.click();
    press(kOne);
    EXPECT_EQ(logged("[RECORDER] layer key '1'"),
              std::vector<std::string>{"[RECORDER] layer key '1' refused — taken by layer 2"});
    EXPECT_EQ(beeps(), 3u);
    EXPECT_EQ(field.value, "return");
    for (std::uint16_t key : {kDelete, kForwardDelete}) {
        field.value = "9";
        press(key);
        EXPECT_EQ(field.value, "") << key;
        field.click();
    }
    (void)kReturn;
}

// This test verifies one recorder at a time: starting a second stops the first, whose stop does
// not empty the second's slot; a surface's cancel notice ends recording with its log line.
TEST_F(HotkeyRecorderTest, OneRecorderAtATimeAndTheCancelNotice) {
    RecorderHost first(Accepts::chord);
    RecorderHost second(Accepts::chord);
    first.click();
    second.click();
    EXPECT_TRUE(first.shows("Record"));
    EXPECT_TRUE(second.shows("Type shortcut…"));
    press(kA, keys::kCmd);
    EXPECT_EQ(first.value, "");
    EXPECT_EQ(second.value, "cmd+a");

    first.click();
    platform::NotificationCenter::default_().post(HotkeyRecorderField::cancelRecordingNotification);
    first.host->updateNow();
    EXPECT_TRUE(first.shows("Record"));
    EXPECT_EQ(logged("[RECORDER] cancelled").size(), 1u);
    EXPECT_FALSE(press(kA, keys::kCmd)) << "nothing records any more";
}

// This test verifies a chip-style field: it ignores clicks until its caller's counter changes,
// then shows the chord as chips once recorded.
TEST_F(HotkeyRecorderTest, ChipFieldsStartFromTheCallersCounter) {
    int request = 0;
    auto make = [&request](HotkeyRecorderField& f) {
        f.chips = true;
        f.recordRequest = request;
    };
    RecorderHost field(Accepts::chord, make);
    field.value = "cmd+k";
    field.host->updateNow();
    EXPECT_FALSE(field.host->pointerDown({110, 15})) << "a click does nothing";
    field.host->pointerUp({110, 15});
    EXPECT_FALSE(HotkeyManager::takeCaptureCallback());
    request = 1;
    HotkeyRecorderField changed;
    changed.value = ui::Binding<std::string>(
        [&field] { return field.value; }, [&field](std::string v) { field.value = std::move(v); });
    changed.placeholder = "Record";
    make(changed);
    field.host->setRootView(ui::View(changed).frame(220, 30).tag("field"));
    field.host->updateNow();
    press(kA, keys::kCmd | keys::kShift);
    EXPECT_EQ(field.value, "shift+cmd+a");
    auto p = field.probe();
    EXPECT_EQ(p.findAll(platform::testing::type<KeyChip>()).size(), 3u);
}

}  // namespace
}  // namespace kestramond::testing

namespace kestramond::testing {
namespace {

// This test verifies nothing by itself: it draws the field's looks (a stored chord, the
// placeholder, chips, a form row, one recording and one waiting for a second press) for a person
// to look at.
TEST_F(HotkeyRecorderTest, PictureOfTheLooks) {
    struct Look {
        std::string label;
        std::string value;
        std::function<void(HotkeyRecorderField&)> tune;
    };
    std::vector<std::shared_ptr<std::string>> values;
    auto row = [&values](const Look& look, const std::string& tagName) {
        auto value = std::make_shared<std::string>(look.value);
        values.push_back(value);
        HotkeyRecorderField field;
        field.value = ui::Binding<std::string>([value] { return *value; },
                                               [value](std::string v) { *value = std::move(v); });
        field.placeholder = "Record shortcut";
        field.allowsDoubleTap = true;
        if (look.tune) look.tune(field);
        return ui::HStack({ui::Text(look.label).frame(110, std::nullopt, ui::Alignment::leading()),
                           ui::View(field).frame(220, 30).tag(tagName)},
                          10);
    };
    const std::vector<Look> looks{
        {"Stored", "cmd+shift+k", {}},
        {"Empty", "", {}},
        {"Chips", "ctrl+alt+k x2", [](HotkeyRecorderField& f) { f.chips = true; }},
        {"Form row", "hyper+h", [](HotkeyRecorderField& f) { f.formRow = true; }},
        {"Recording", "cmd+k", {}},
        {"Second press", "", {}},
    };
    std::vector<ui::View> rows;
    for (std::size_t i = 0; i < looks.size(); ++i)
        rows.push_back(row(looks[i], "look" + std::to_string(i)));
    ui::HostingView host(ui::VStack(std::move(rows), 8, ui::HorizontalAlignment::leading)
                             .padding(16)
                             .background(ui::ColorView(ui::Color::windowBackground)));
    host.setFrame({0, 0, 380, 260});
    host.updateNow();
    Probe(host).find(tag("look5")).press();
    press(keys::kK, keys::kCmd);  // waits for a second press
    host.updateNow();
    EXPECT_TRUE(Probe(host).exists(text("⌘ K — again for ×2")));
    platform::testing::snapshotPng(host, "recorder-waiting", 2, "editor");
    Probe(host).find(tag("look4")).press();
    host.updateNow();
    platform::testing::snapshotPng(host, "recorder", 2, "editor");
}

}  // namespace
}  // namespace kestramond::testing
