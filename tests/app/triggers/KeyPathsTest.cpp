// The key-press path's own steps: the built-in chords, the hotkey recorder's capture, arrange
// keys, the dial keys, the hyper stamp and the modifier notices.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "Kestramond/dials/DialController.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/settings/SettingsWindowController.h"
#include "Kestramond/usage/ActionRecorder.h"
#include "KestramondCore/arrange/ArrangeKeys.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/sim/SimInput.h"

namespace kestramond {
namespace {

using namespace testing::keys;

class KeyPathsTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine->start("cmd+k", "");
        settle();
    }
    std::vector<std::string> toasts() {
        std::vector<std::string> texts;
        for (const auto& shown : FiredToast::presented()) texts.push_back(shown.view.text);
        return texts;
    }
};

// This test verifies the recorder chords (⌥⌘R starts, again says it runs, ⌥⌘S stops and hands
// over what it recognised) and the mark chords (⌥⌘M drops a mark, ⇧⌥⌘M retracts the last).
TEST_F(KeyPathsTest, RecorderAndMarkChords) {
    std::optional<std::optional<RecognisedAction>> finished;
    engine->onRecordingFinished = [&](std::optional<RecognisedAction> action) {
        finished = action;
    };
    EXPECT_FALSE(input().keyDown(1, kCmd | kOpt).has_value());  // S: nothing records yet
    EXPECT_FALSE(input().keyDown(15, kCmd | kOpt).has_value());
    EXPECT_FALSE(input().keyDown(15, kCmd | kOpt, true).has_value());  // a repeat does nothing
    EXPECT_FALSE(input().keyDown(15, kCmd | kOpt).has_value());
    settle();
    EXPECT_TRUE(ActionRecorder::shared().isRecording());
    EXPECT_FALSE(finished);
    input().keyDown(1, kCmd | kOpt);
    settle();
    EXPECT_FALSE(ActionRecorder::shared().isRecording());
    ASSERT_TRUE(finished);
    EXPECT_FALSE(finished->has_value());

    input().keyDown(46, kCmd | kOpt | kShift);  // nothing to retract
    input().keyDown(46, kCmd | kOpt);
    input().keyDown(46, kCmd | kOpt | kShift);
    settle();
    EXPECT_EQ(toasts(), (std::vector<std::string>{
                            "● Recording — ⌥⌘S to stop", "Already recording — ⌥⌘S to stop",
                            "No mark to retract", "◉ MARK #1", "✕ MARK #1 retracted"}));
    EXPECT_EQ(logged("[MARK] ✕"), std::vector<std::string>{"[MARK] ✕ RETRACT — ignore mark #1"});
}

// This test verifies ⌘, over the open ring: the ring closes and the settings open 0.3 s later.
TEST_F(KeyPathsTest, CommandCommaOpensTheSettings) {
    RadialMenuController controller;
    RadialMenuController::setShared(&controller);
    EXPECT_TRUE(input().keyDown(43, kCmd).has_value());  // no ring: passes
    engine->setMenuIsOpen(true);
    controller.setVisible(true);
    EXPECT_FALSE(input().keyDown(43, kCmd).has_value());
    settle();
    EXPECT_FALSE(controller.isVisible());
    EXPECT_EQ(logged("[LIFECYCLE] dismiss"),
              std::vector<std::string>{"[LIFECYCLE] dismiss reason=unspecified after=?"});
    auto settingsShown = [] {
        const platform::Window* w = SettingsWindowController::shared().window();
        return w && w->isVisible();
    };
    EXPECT_FALSE(settingsShown());
    advance(0.3);
    EXPECT_TRUE(settingsShown());
    RadialMenuController::setShared(nullptr);
}

// This test verifies the hotkey recorder's capture: the next press is swallowed and delivered
// once, with Caps Lock held only while the remapped Caps Lock key is down.
TEST_F(KeyPathsTest, TheRecorderCapturesTheNextPressOnce) {
    engine->capsTriggerEnabled = true;
    std::vector<std::pair<std::uint16_t, std::uint64_t>> captured;
    auto capture = [&](std::uint16_t key, std::uint64_t flags) {
        captured.emplace_back(key, flags);
    };
    HotkeyManager::setCaptureCallback(capture);
    input().setModifiers(kOpt);
    EXPECT_FALSE(input().keyDown(4, ModifierFlags::capsLock).has_value());
    EXPECT_TRUE(input().keyDown(4, 0).has_value());  // taken once
    HotkeyManager::setCaptureCallback(capture);
    input().keyDown(110, 0);  // the remapped Caps Lock goes down
    EXPECT_FALSE(input().keyDown(5, 0).has_value());
    settle();
    EXPECT_EQ(captured, (std::vector<std::pair<std::uint16_t, std::uint64_t>>{
                            {4, kOpt}, {5, kOpt | ModifierFlags::capsLock}}));
}

// This test verifies the arrange keys: ⌘Z while arranging is an undo, swallowed with its
// release; a held F's repeats are swallowed without a step.
TEST_F(KeyPathsTest, ArrangeKeysWhileArranging) {
    std::vector<ArrangeKeys::Step> steps;
    engine->onArrangeHistoryKey = [&](ArrangeKeys::Step step) { steps.push_back(step); };
    platform::Event z;
    z.type = platform::EventType::keyDown;
    z.keyCode = 6;
    z.flags = kCmd;
    z.setUnicodeString(u"z");
    EXPECT_TRUE(input().send(z).has_value());  // not arranging
    engine->setMenuIsOpen(true);
    engine->arranging = true;
    EXPECT_FALSE(input().send(z).has_value());
    EXPECT_FALSE(input().keyUp(6, 0).has_value());
    platform::Event f = z;
    f.keyCode = 3;
    f.flags = 0;
    f.setUnicodeString(u"f");
    input().send(f);
    f.autorepeat = 1;
    EXPECT_FALSE(input().send(f).has_value());
    settle();
    EXPECT_EQ(steps, (std::vector<ArrangeKeys::Step>{ArrangeKeys::Step::undo,
                                                     ArrangeKeys::Step::folderMode}));
    EXPECT_EQ(logged("[TAPKEY]"), (std::vector<std::string>{"[TAPKEY] arrange key → undo",
                                                            "[TAPKEY] arrange key → folderMode"}));
}

// This test verifies the dial keys: with a dial open under the pointer and no ring, an arrow
// turns it and Escape closes it, each swallowed with its release.
TEST_F(KeyPathsTest, DialKeysTurnAndCloseAnOpenDial) {
    ScreenSpace::setPrimaryHeight(982);
    std::vector<int> notches;
    DialController& dial = DialController::shared();
    dial.show({756, 491}, "dial.medium", "", DialController::Readout{}, 1, std::nullopt,
              [&](int n, bool) { notches.push_back(n); }, nullptr);
    input().moveTo({dial.centre().x, 982 - dial.centre().y});
    EXPECT_FALSE(input().keyDown(124, 0).has_value());
    EXPECT_FALSE(input().keyUp(124, 0).has_value());
    EXPECT_TRUE(input().keyDown(124, kCmd).has_value());  // a modified arrow is the app's
    settle();
    EXPECT_EQ(notches, std::vector<int>{1});
    EXPECT_FALSE(input().keyDown(53, 0).has_value());
    settle();
    EXPECT_FALSE(dial.isOpen());
    ScreenSpace::resetPrimaryHeight();
}

// This test verifies the hyper stamp on clicks while the hyper key is held, and the modifier
// notices: the live flags, the flags line and Shift changes over an open ring.
TEST_F(KeyPathsTest, HyperStampAndModifierNotices) {
    engine->hyperKeyEnabled = true;
    // With no finger tap bound, a hyper click is the application's, stamped.
    engine->updateHyperOptions(true, HyperKeySpec::QuickPress::none,
                               HyperKeySpec::MouseStamp{true, false, false, false}, {},
                               HyperKeySpec::defaultModifierHolds());
    settle();
    input().keyDown(110, 0);
    auto click = input().mouseDown();
    ASSERT_TRUE(click);
    EXPECT_EQ(click->flags, HyperKeySpec::mask(true));
    input().keyUp(110, 0);
    EXPECT_EQ(input().mouseUp()->flags, 0u);

    std::vector<bool> shifts;
    engine->onShiftChanged = [&](bool down) { shifts.push_back(down); };
    input().setModifiers(kShift);  // no ring: not reported
    input().setModifiers(0);
    engine->setMenuIsOpen(true);
    input().setModifiers(kShift);
    settle();
    EXPECT_EQ(shifts, std::vector<bool>{true});
    EXPECT_EQ(HotkeyManager::liveModifierRaws.load(), kShift);
    EXPECT_EQ(logged("[FLAGS-IN]").back(), "[FLAGS-IN] flags=20000 menuOpen=true caps=false");
}

// This test verifies the observers of keys: every key the user presses is noticed (with whether
// Command or Control is held), the program's own are not; the shortcut map's observer sees
// modified keys; the ring session's observer sees releases and its held key's repeats are
// swallowed; and every click is noticed going down and up.
TEST_F(KeyPathsTest, KeyAndClickObservers) {
    std::vector<std::string> seen;
    engine->onAnyKeyDown = [&](bool commandOrControl) {
        seen.push_back(std::string("key ") + (commandOrControl ? "1" : "0"));
    };
    engine->onAnyClick = [&](bool down) {
        seen.push_back(std::string("click ") + (down ? "1" : "0"));
    };
    HotkeyManager::setDetectiveHook([&](std::uint16_t key, std::uint64_t flags) {
        seen.push_back("detective " + std::to_string(key) + " " + std::to_string(flags));
    });
    HotkeyManager::setNavKeyUpHook(
        [&](std::uint16_t key) { seen.push_back("up " + std::to_string(key)); });
    HotkeyManager::navHoldKeyForTaps = 125;

    input().keyDown(4, 0);
    input().keyDown(4, ModifierFlags::control);
    platform::Event own;
    own.type = platform::EventType::keyDown;
    own.keyCode = 5;
    own.sourceUserData = HotkeyManager::kOwnEventMarker;
    input().send(own);
    EXPECT_FALSE(input().keyDown(125, 0, true).has_value());
    EXPECT_TRUE(input().keyUp(4, 0).has_value());
    input().mouseDown();
    input().mouseUp();
    settle();
    EXPECT_EQ(seen, (std::vector<std::string>{"key 0", "key 1", "detective 4 262144", "key 0",
                                              "up 4", "click 1", "click 0"}));
}

}  // namespace
}  // namespace kestramond
