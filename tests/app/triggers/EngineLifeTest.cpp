// The engine's life cycle and threads: the tap and its thread, refusals, revival, the door
// lines, which thread runs what, an engine destroyed while events stream, settings applied while
// events stream, and the firing road as the application wires it.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "EngineFixture.h"
#include "Kestramond/app/AppDelegate.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Kestramond/usage/UsageObserver.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/runtime/Thread.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimInput.h"

namespace kestramond {
namespace {

using platform::EventType;
using Lane = HotkeyManager::LaneKind;

using namespace testing::keys;

class EngineLifeTest : public testing::EngineFixture {
protected:
    std::size_t consoleCount(const std::string& line) {
        auto lines = consoleLines();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }
    // Presses and releases the chord.
    void chord(std::uint16_t key = kK, std::uint64_t flags = kCmd) {
        input().keyDown(key, flags);
        advance(0.05);
        input().keyUp(key, 0);
        settle();
    }
};

// This test verifies that a second start replaces the tap but keeps the one tap thread, and that
// the tap's creation is logged and written to the console.
TEST_F(EngineLifeTest, ASecondStartReusesTheTapThread) {
    engine->start("cmd+k", "");
    platform::RunLoop* loop = HotkeyManager::tapRunLoop();
    ASSERT_NE(loop, nullptr);
    advance(0.25);
    engine->start("cmd+j", "");
    EXPECT_EQ(HotkeyManager::tapRunLoop(), loop);
    EXPECT_EQ(input().tapCount(), 1u);
    EXPECT_EQ(logged("[TAP] created"),
              (std::vector<std::string>{"[TAP] created 0 ms after launch",
                                        "[TAP] created 250 ms after launch"}));
    EXPECT_EQ(consoleCount("Kestramond: Event tap started for trigger 'cmd+j'"), 1u);
    chord(38);
    EXPECT_EQ(calls, (std::vector<std::string>{"fired main hotkey ", "trigger main",
                                               "release main parked=0"}));
}

// This test verifies the refused tap (console line, one `onTapFailed`, nothing to revive) and a
// trigger string that yields no chord (console line, the tap still made).
TEST_F(EngineLifeTest, ARefusedTapIsReportedOnce) {
    desktop().accessibilityTrusted = false;
    engine->start("cmd+k", "");
    settle();
    EXPECT_FALSE(engine->hasEventTap());
    EXPECT_EQ(
        consoleCount("Kestramond: Failed to create CGEvent tap. Check Accessibility permissions."),
        1u);
    EXPECT_EQ(calls, std::vector<std::string>{"tapFailed"});
    engine->reassertTap("wake");
    EXPECT_EQ(logged("[TAP] reassert"),
              std::vector<std::string>{"[TAP] reassert (wake) — no tap to revive"});

    desktop().accessibilityTrusted = true;
    engine->start("cmd+", "");
    EXPECT_TRUE(engine->hasEventTap());
    EXPECT_EQ(consoleCount("Kestramond: Cannot parse trigger hotkey 'cmd+'"), 1u);
    engine->reassertTap("wake+1s");
    EXPECT_EQ(logged("[TAP] reassert").back(), "[TAP] reassert (wake+1s) — already alive");
}

// This test verifies that a tap the system switched off is enabled again inside the same call.
TEST_F(EngineLifeTest, ADisabledTapComesBackAtOnce) {
    engine->start("cmd+k", "");
    input().disableTaps(EventType::tapDisabledByTimeout);
    input().disableTaps(EventType::tapDisabledByUserInput);
    EXPECT_EQ(logged("[TAP] "),
              (std::vector<std::string>{"[TAP] created 0 ms after launch",
                                        "[TAP] CGEventTap disabled by Timeout — re-enabling",
                                        "[TAP] re-enable returned, tap should be alive again",
                                        "[TAP] CGEventTap disabled by UserInput — re-enabling",
                                        "[TAP] re-enable returned, tap should be alive again"}));
    chord();
    EXPECT_EQ(calls.size(), 3u);

    // Switched off without a notice: only a reassert brings it back.
    ringOpen = false;
    engine->setMenuIsOpen(false);
    advance(1);
    input().disableTaps(EventType::tapDisabledByTimeout, false);
    chord();
    EXPECT_EQ(calls.size(), 3u);
    engine->reassertTap("wake");
    engine->reassertTap("wake+1s");
    EXPECT_EQ(logged("[TAP] reassert"),
              (std::vector<std::string>{"[TAP] reassert (wake) — was DISABLED, re-enabled",
                                        "[TAP] reassert (wake+1s) — already alive"}));
    chord();
    EXPECT_EQ(calls.size(), 6u);
}

// This test verifies that the first 400 presses and modifier changes each get a "[DOOR]" line
// and the 401st none, and that an open ring ends them at once.
TEST_F(EngineLifeTest, DoorLinesStopAfterFourHundred) {
    engine->start("cmd+k", "");
    for (int i = 0; i < 401; ++i) input().setModifiers(i % 2 ? 0 : kCmd);
    auto doors = logged("[DOOR]");
    ASSERT_EQ(doors.size(), 400u);
    EXPECT_EQ(doors.front(), "[DOOR] +0.00s flags flags=100000 paused=0 menuOpen=0 srcPid=0");
    input().keyDown(3);
    EXPECT_EQ(logged("[DOOR]").size(), 400u);
}

TEST_F(EngineLifeTest, AnOpenRingEndsTheDoorLines) {
    engine->start("cmd+k", "");
    input().mouseDown();
    engine->setMenuIsOpen(true);
    input().mouseUp();
    input().mouseDown(true);
    EXPECT_EQ(logged("[DOOR]"),
              std::vector<std::string>{"[DOOR] +0.00s click flags=0 paused=0 menuOpen=0 srcPid=0"});
}

// This test verifies that the body runs on the tap thread and the callbacks on the main thread,
// with the opener set only while the trigger callback runs.
TEST_F(EngineLifeTest, TheBodyRunsOnTheTapThreadAndCallbacksOnMain) {
    std::mutex mutex;
    std::string annotateThread;
    engine->onAnnotate = [&](bool) {
        std::lock_guard lock(mutex);
        annotateThread = platform::Thread::currentName();
    };
    bool onMain = false;
    std::optional<MenuOpener> opener;
    std::string source;
    engine->onTrigger = [&] {
        onMain = platform::RunLoop::isMainThread();
        opener = HotkeyManager::openingKey;
        source = HotkeyManager::lastOpen.source;
        engine->setMenuIsOpen(true);
    };
    engine->start("cmd+k", "");
    input().keyDown(kK, kCmd);
    settle();
    EXPECT_TRUE(onMain);
    EXPECT_EQ(opener, MenuOpener::chord(kK, kCmd));
    EXPECT_EQ(source, "hotkey");
    EXPECT_FALSE(HotkeyManager::openingKey.has_value());
    input().keyDown(44);
    std::lock_guard lock(mutex);
    EXPECT_EQ(annotateThread, "KestramondTapTh");
}

// This test verifies that an engine destroyed with work on its way runs none of it, and that its
// tap is gone.
TEST_F(EngineLifeTest, AnEngineDestroyedMidStreamRunsNothingAfter) {
    engine->start("cmd+k", "");
    input().keyDown(kK, kCmd);  // the trigger is on the main queue
    input().keyDown(4, kCmd);   // so is the key notice
    engine.reset();
    settle();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(input().tapCount(), 0u);
    EXPECT_TRUE(input().keyDown(kK, kCmd).has_value());
}

// This test verifies that settings applied from another thread while events stream neither
// lose a chord nor race (the thread sanitizer build runs it too).
TEST_F(EngineLifeTest, EventsStreamWhileSettingsApply) {
    engine->start("cmd+k", "");
    std::atomic<bool> done{false};
    std::thread settings([&] {
        for (int i = 0; !done.load(); ++i) {
            engine->updateContextTrigger(i % 2 ? "cmd+1" : "cmd+2", "");
            engine->updateOpeners(true, i % 2, true, true, true, false);
        }
    });
    constexpr int kRounds = 40;
    for (int i = 0; i < kRounds; ++i) {
        chord();
        ringOpen = false;
        engine->setMenuIsOpen(false);
        advance(0.5);
    }
    done.store(true);
    settings.join();
    settle();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "trigger main"), kRounds);
}

// This test verifies the firing road as the application wires it: the default chord reaches the
// ring's `triggerDown` for the main lane.
TEST_F(EngineLifeTest, TheDefaultChordReachesTheRingThroughTheDelegate) {
    engine.reset();
    ConfigManager::shared().load();
    AppDelegate delegate;
    delegate.installTriggerCallbacks();
    const RadialConfig& config = ConfigManager::shared().config();
    delegate.hotkeyManager().start(config.trigger, config.triggerAlt);
    auto chord = KeyCodeMap::parse(config.trigger);
    ASSERT_TRUE(chord);
    EXPECT_FALSE(input().keyDown(chord->keyCode, chord->modifiers).has_value());
    settle();
    EXPECT_TRUE(delegate.menuController().isVisible());
    EXPECT_EQ(delegate.menuController().lane(), TriggerStep::Lane::main);
    delegate.hotkeyManager().stop();
}

// This test verifies that a tap opening posts its notification, then calls the trigger, then the
// release as parked; and that a release of a lane no chord fired still reaches its callback.
TEST_F(EngineLifeTest, OpenAsTapAndAPlainRelease) {
    engine->openAsTap(Lane::window, MenuOpener::key("control"), "tap");
    engine->fireRelease(Lane::switcher, false);
    settle();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"fired window control tap", "trigger window",
                                        "release window parked=1", "release switcher parked=0"}));
}

// This test verifies that the fine-step answer is logged only when it changes.
TEST_F(EngineLifeTest, DialFineLogsItsChanges) {
    engine->start("cmd+k", "");
    input().setModifiers(ModifierFlags::option | ModifierFlags::shift);
    settle();
    EXPECT_TRUE(HotkeyManager::dialFine("wheel"));
    EXPECT_TRUE(HotkeyManager::dialFine("wheel"));
    input().setModifiers(0);
    settle();
    EXPECT_FALSE(HotkeyManager::dialFine("corner"));
    EXPECT_EQ(logged("[DIALFINE]"),
              (std::vector<std::string>{"[DIALFINE] wheel fine=on flags=a0000",
                                        "[DIALFINE] corner fine=off flags=0"}));
}

// This test verifies the trackpad's four-finger tap callback: present only for a tap style with
// a lane, and opening that lane from the pad.
TEST_F(EngineLifeTest, TheFourFingerTapCallbackFollowsTheSettings) {
    engine->updatePadClickTrigger("Window");
    settle();
    EXPECT_FALSE(TouchMonitor::onFourFingerTap);
    engine->updatePadGestureStyle("tap");
    settle();
    ASSERT_TRUE(TouchMonitor::onFourFingerTap);
    TouchMonitor::onFourFingerTap(std::nullopt);
    settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"fired window pad ", "trigger window",
                                               "release window parked=0"}));
    EXPECT_EQ(logged("[PADTAP]"), std::vector<std::string>{"[PADTAP] tap → window"});
    engine->updatePadClickTrigger("off");
    settle();
    EXPECT_FALSE(TouchMonitor::onFourFingerTap);
}

// This test verifies the hub double click: a press on the hub soon after a hub click closed the
// ring is swallowed with its release and reopens the lane locked; with the door off no note is
// kept.
TEST_F(EngineLifeTest, AHubDoubleClickReopensLocked) {
    engine->start("cmd+k", "");
    engine->noteHubCloseClick(TriggerStep::Lane::context, 30);
    settle();
    advance(0.2);
    EXPECT_FALSE(input().mouseDown().has_value());
    EXPECT_FALSE(input().mouseUp().has_value());
    advance(0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"fired context hotkey ", "trigger context",
                                               "release context parked=1", "altLock 1"}));
    EXPECT_EQ(
        logged("[CLICK]"),
        std::vector<std::string>{
            "[CLICK] hub double click 200 ms apart → context reopens with the alternates on"});

    calls.clear();
    AlternatesDoors doors;
    doors.hubDoubleClick = false;
    HotkeyManager::setAltDoors(doors);
    engine->setMenuIsOpen(false);
    engine->noteHubCloseClick(TriggerStep::Lane::context, 30);
    settle();
    EXPECT_TRUE(input().mouseDown().has_value());
    EXPECT_TRUE(calls.empty());
}

// This test verifies usage: a modified key that is no lane chord is counted, its repeat and the
// program's own key are not.
TEST_F(EngineLifeTest, UsageCountsTheUsersModifiedKeys) {
    engine->start("cmd+k", "");
    input().keyDown(4, kCmd);
    input().keyDown(4, kCmd, true);
    platform::Event own;
    own.type = EventType::keyDown;
    own.keyCode = 5;
    own.flags = kCmd;
    own.sourceUserData = HotkeyManager::kOwnEventMarker;
    input().send(own);
    input().keyDown(kK, 0);  // a lane chord key
    settle();
    EXPECT_EQ(UsageObserver::shared().snapshot().chords,
              (std::map<std::string, std::int64_t>{
                  {desktop().frontApp()->bundleIdentifier + "|cmd+h", 1}}));
}

}  // namespace
}  // namespace kestramond
