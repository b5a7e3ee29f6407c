// What one call of a dial's step closure does for each kind of command: volume media keys, an
// app's own level, the display and keyboard lights, system actions and hotkeys, the fine mode and
// its key gear, and the arrow hidden while the dial turns.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Kestramond/actions/AppVolume.h"
#include "Kestramond/actions/SystemAction.h"
#include "Kestramond/arrange/carry/RingCarry.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/windows/CustomCursor.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimBrightness.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

using platform::sim::EventPosted;

constexpr const char* kDialStepApp = "com.example.player";

class DialStepTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        ConfigManager::shared().load();
        SystemAction::onRun() = [this](const std::string& name) { actions.push_back(name); };
    }
    void TearDown() override {
        SystemAction::onRun() = nullptr;
        CustomCursor::dialHold().reset();
        CustomCursor::dialTurnHiddenForTap.store(false);
        PlatformFixture::TearDown();
    }
    static DialController::Step stepper(const std::string& cw, const std::string& ccw,
                                        std::optional<double> step = std::nullopt,
                                        std::optional<std::string> app = kDialStepApp) {
        return RingCarry::dialStepper(cw, ccw, [app] { return app; }, step);
    }
    // What reached the desktop since the last call: key chords and media keys (with the
    // modifiers held on them).
    std::vector<std::string> sent() {
        runUntilIdle();
        std::vector<std::string> out;
        for (const EventPosted& e : journal().effects<EventPosted>()) {
            if (e.event.type == platform::EventType::systemDefined &&
                (e.event.data1 & 0xFF00) == 0xA00) {
                char text[48];
                std::snprintf(text, sizeof text, "media %lld flags=%llx",
                              static_cast<long long>(e.event.data1 >> 16),
                              static_cast<unsigned long long>(e.event.flags & ~0xFFFFull));
                out.push_back(text);
            } else if (e.event.type == platform::EventType::keyDown) {
                out.push_back(KeyCodeMap::chord(e.event.keyCode, e.event.flags & ~0xA00000ull)
                                  .value_or("?"));
            }
        }
        journal().clear();
        return out;
    }
    double appLevel() const {
        const auto& levels = AppVolume::shared().levels();
        const auto at = levels.find(kDialStepApp);
        return at == levels.end() ? 1.0 : at->second;
    }

    std::vector<std::string> actions;
};

// This test verifies the command each sign picks and what each kind of command sends: a
// positive count turns clockwise, zero or less counter-clockwise; volume keys carry shift and
// option whatever the step and the fine mode say; "app:" commands without a level send nothing.
TEST_F(DialStepTest, EachCommandKindPerNotch) {
    struct Case {
        const char* name;
        std::string cw, ccw;
        int notches;
        std::optional<double> step;
        bool fine;
        std::vector<std::string> sent;
        std::vector<std::string> actions;
    };
    const Case cases[] = {
        {"clockwise key", "cmd+right", "cmd+left", 1, {}, false, {"cmd+right"}, {}},
        {"counter-clockwise keys", "cmd+right", "cmd+left", -2, {}, false,
         {"cmd+left", "cmd+left"}, {}},
        {"zero turns nothing", "cmd+right", "sys:volumeDown", 0, {}, false, {}, {}},
        {"volume down three times", "sys:volumeUp", "sys:volumeDown", -3, 0.05, true,
         {"media 1 flags=a0000", "media 1 flags=a0000", "media 1 flags=a0000"}, {}},
        {"volume up", "sys:volumeUp", "sys:volumeDown", 1, {}, false, {"media 0 flags=a0000"}, {}},
        {"a system action per notch", "sys:mute", "", 2, {}, false,
         {"media 7 flags=0", "media 7 flags=0"}, {"mute", "mute"}},
        {"brightness without a step runs its action", "sys:brightnessUp", "", 1, {}, false,
         {"media 2 flags=0"}, {"brightnessUp"}},
        {"an app command without a level", "app:launchpad", "", 1, {}, false, {}, {}},
        {"an empty command", "cmd+right", "", -1, {}, false, {}, {}},
        {"a zero step is no step", "cmd+right", "", 1, 0.0, false, {"cmd+right"}, {}},
        {"a negative step is no step", "cmd+right", "", 1, -1.0, false, {"cmd+right"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        actions.clear();
        journal().clear();
        stepper(c.cw, c.ccw, c.step)(c.notches, c.fine);
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(actions, c.actions);
    }
}

// This test verifies the level steps: an app's volume by ±0.01 a notch without a step (a quarter
// of it fine), by the pill's step with one; the lights by the step, or by 1/48 and 1/32 in fine
// mode without one.
TEST_F(DialStepTest, LevelsMoveByTheStepOrTheirDefaults) {
    struct Case {
        const char* name;
        std::string command;
        int notches;
        std::optional<double> step;
        bool fine;
        double by;
    };
    const Case cases[] = {
        {"app down", "app:volumeDown", -1, {}, false, -0.01},
        {"app down fine", "app:volumeDown", -1, {}, true, -0.0025},
        {"app up with a step", "app:volumeUp", 1, 0.05, false, 0.05},
        {"app up fine with a step", "app:volumeUp", 1, 0.05, true, 0.0125},
        {"app down twice, zero step", "app:volumeDown", -2, 0.0, false, -0.02},
        {"brightness fine", "sys:brightnessUp", 1, {}, true, 1.0 / 48},
        {"brightness with a step", "sys:brightnessDown", -2, 0.1, false, -0.2},
        {"keyboard fine", "sys:keyboardLightDown", -1, {}, true, -1.0 / 32},
        {"keyboard fine with a step", "sys:keyboardLightUp", 1, 0.1, true, 0.025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppVolume::shared().set(0.5, kDialStepApp);
        lights().setDisplayLevel(0.5f);
        lights().setKeyboardLevel(0.5f);
        const std::string cw = c.notches > 0 ? c.command : "cmd+z";
        const std::string ccw = c.notches > 0 ? "cmd+z" : c.command;
        stepper(cw, ccw, c.step)(c.notches, c.fine);
        double moved = 0;
        if (c.command.starts_with("app:")) moved = appLevel() - 0.5;
        if (c.command.starts_with("sys:brightness")) moved = *lights().displayLevel() - 0.5;
        if (c.command.starts_with("sys:keyboardLight")) moved = lights().keyboardLevel() - 0.5;
        EXPECT_NEAR(moved, c.by, 1e-6);
        EXPECT_TRUE(actions.empty());
        EXPECT_TRUE(sent().empty());
    }
}

// This test verifies the fallbacks: a light that cannot be written runs its system action per
// notch instead, and an app-volume dial with no app changes nothing.
TEST_F(DialStepTest, FailedLevelsFallBack) {
    lights().setDisplayLevel(0.5f);
    lights().refuseDisplayWrites(true);
    stepper("sys:brightnessUp", "")(2, true);
    EXPECT_EQ(actions, (std::vector<std::string>{"brightnessUp", "brightnessUp"}));
    EXPECT_EQ(sent(), (std::vector<std::string>{"media 2 flags=0", "media 2 flags=0"}));

    AppVolume::shared().set(0.5, kDialStepApp);
    stepper("app:volumeUp", "app:volumeDown", std::nullopt, std::nullopt)(-3, false);
    stepper("app:volumeUp", "app:volumeDown", std::nullopt, std::nullopt)(1, true);
    EXPECT_EQ(appLevel(), 0.5);
    EXPECT_TRUE(sent().empty());
}

// This test verifies the fine key gear: one key per three fine notches, counted across calls of
// one closure only; a coarse notch between them sends at once and leaves the count alone.
TEST_F(DialStepTest, FineKeysGoOutEveryThirdNotch) {
    const DialController::Step step = stepper("cmd+right", "cmd+left");
    std::vector<std::size_t> keysAfter;
    for (int i = 0; i < 9; ++i) {
        step(1, true);
        keysAfter.push_back(sent().size());
    }
    EXPECT_EQ(keysAfter, (std::vector<std::size_t>{0, 0, 1, 0, 0, 1, 0, 0, 1}));

    const DialController::Step other = stepper("cmd+right", "cmd+left");
    other(-1, true);
    other(-1, true);
    other(-1, false);
    EXPECT_EQ(sent(), std::vector<std::string>{"cmd+left"});
    stepper("cmd+right", "cmd+left")(1, true);
    EXPECT_TRUE(sent().empty()) << "a new closure counts from zero";
    other(1, true);
    EXPECT_EQ(sent(), std::vector<std::string>{"cmd+right"}) << "the count stayed at two";
    other(5, true);
    EXPECT_EQ(sent(), std::vector<std::string>{"cmd+right"}) << "five notches reach three once";
}

// This test verifies a hotkey that does not parse: the console says so and nothing goes out, on
// every notch.
TEST_F(DialStepTest, AnUnparsableHotkeyIsReported) {
    stepper("nonsense+", "")(2, false);
    EXPECT_TRUE(sent().empty());
    std::vector<std::string> said;
    for (const std::string& line : consoleLines())
        if (line.starts_with("Kestramond: Cannot parse")) said.push_back(line);
    EXPECT_EQ(said, std::vector<std::string>(
                        2, "Kestramond: Cannot parse hotkey string 'nonsense+'"));
}

// This test verifies the arrow: with the system pointer a notch hides it until 1 s after the last
// notch and tells the tap; with a pointer style of our own it is left alone.
TEST_F(DialStepTest, TheArrowHidesWhileTheDialTurns) {
    const DialController::Step step = stepper("cmd+right", "cmd+left");
    step(1, false);
    EXPECT_TRUE(CustomCursor::dialHold().hidden());
    EXPECT_TRUE(CustomCursor::dialTurnHiddenForTap.load());
    advance(0.9);
    step(1, false);
    advance(0.9);
    EXPECT_TRUE(CustomCursor::dialHold().hidden()) << "each notch restarts the second";
    advance(0.2);
    EXPECT_FALSE(CustomCursor::dialHold().hidden());
    EXPECT_FALSE(CustomCursor::dialTurnHiddenForTap.load());

    RadialConfig config = ConfigManager::shared().config();
    config.cursorStyle = "dot";
    ConfigManager::shared().save(config);
    step(1, false);
    EXPECT_FALSE(CustomCursor::dialHold().hidden());
}

}  // namespace
}  // namespace kestramond
