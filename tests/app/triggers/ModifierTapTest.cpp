// Bound modifier keys: taps, double taps, holds, chords, the typing gate and the chooser hold.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/tours/TimingGuide.h"
#include "Platform/sim/SimInput.h"

namespace kestramond {
namespace {

using namespace testing::keys;

constexpr std::uint64_t kCtrl = ModifierFlags::control;
constexpr std::uint16_t kControlKey = 59, kShiftKey = 56, kLetterA = 0;

class ModifierTapTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine->start("cmd+k", "");
        engine->updateModifierMenus({{"control", "main"}, {"shift", "window"}});
        settle();
    }
    // Presses `flags` (one modifier key), holds it `held` seconds and lets go.
    void tap(std::uint64_t flags, double held, std::uint16_t key = kControlKey) {
        input().setModifiers(flags, key);
        advance(held);
        input().setModifiers(0, key);
        settle();
    }
};

// This test verifies a Control tap: the main lane opens parked, logged with its held time, and
// the edge line prints the watched flags in decimal.
TEST_F(ModifierTapTest, ATapOpensTheLaneParked) {
    tap(kCtrl, 0.2);
    EXPECT_EQ(calls, (std::vector<std::string>{"fired main control tap", "trigger main",
                                               "release main parked=1"}));
    EXPECT_EQ(ctrlLines(), std::vector<std::string>{
                               "[CTRLKEY] tap 200 ms (control) → main parked · sinceKey -1000 ms"});
    const auto edges = logged("[CTRLKEY] edge");
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_TRUE(
        edges[0].starts_with("[CTRLKEY] edge trig=262144 last=0 pressed=control held=no "
                             "menuOpen=false lanes=2 ptrCG=("))
        << edges[0];
    EXPECT_TRUE(edges[1].starts_with("[CTRLKEY] edge trig=0 last=262144 pressed=nil held=control"))
        << edges[1];
    EXPECT_GT(TimingGuide::shared().generation(), 0) << "the press showed its timing guide";
}

// This test verifies double taps, measured release to release: with the door on the second
// tap locks the alternates over the ring the first opened; with it off it is a tap again.
TEST_F(ModifierTapTest, DoubleTapLocksTheAlternatesOnlyWithItsDoor) {
    struct Case {
        bool door;
        std::vector<std::string> secondCalls;
        std::string line;
    };
    const std::vector<Case> cases{
        {true, {"altLock 1"}, "[CTRLKEY] double tap 300 ms apart (control) → alternates locked"},
        {false,
         {"fired main control tap", "trigger main", "release main parked=1"},
         "[CTRLKEY] tap 100 ms (control) → main parked · sinceKey -1000 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.door);
        AlternatesDoors doors;
        doors.doubleTap = c.door;
        HotkeyManager::setAltDoors(doors);
        ringOpen = false;
        engine->setMenuIsOpen(false);
        advance(1);
        tap(kCtrl, 0.1);
        advance(0.2);
        calls.clear();
        tap(kCtrl, 0.1);
        EXPECT_EQ(calls, c.secondCalls);
        const auto lines = ctrlLines();
        EXPECT_EQ(lines.end()[-2],
                  "[CTRLKEY] control pressed over an open menu — the ring's key, no flick");
        EXPECT_EQ(lines.back(), c.line);
    }
}

// This test verifies the releases that open nothing: a hold, a chord, a key pressed while
// held, a press while another modifier is down, and a Shift tap inside typing.
TEST_F(ModifierTapTest, ReleasesThatOpenNothing) {
    tap(kCtrl, 0.3);
    input().setModifiers(kCtrl, kControlKey);
    input().setModifiers(kCtrl | kShift, kShiftKey);
    input().setModifiers(kShift, kControlKey);
    input().setModifiers(0, kShiftKey);
    input().setModifiers(kCtrl, kControlKey);
    input().keyDown(kLetterA);
    input().keyUp(kLetterA);
    input().setModifiers(0, kControlKey);
    input().setModifiers(kOpt, 58);
    input().setModifiers(kOpt | kCtrl, kControlKey);
    input().setModifiers(kOpt, kControlKey);
    input().setModifiers(0, 58);
    settle();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ctrlLines(), (std::vector<std::string>{
                               "[CTRLKEY] held 300 ms (control) — a hold opens nothing",
                               "[CTRLKEY] chord (control) — nothing opened",
                               "[CTRLKEY] shortcut key — the press was a chord, nothing opened",
                           }));
}

// This test verifies the typing gate: a Shift tap 0.3 s after a letter is typing; 0.7 s after,
// the lane opens.
TEST_F(ModifierTapTest, ShiftTapsInsideTypingOpenNothing) {
    advance(1);
    input().keyDown(kLetterA);
    input().keyUp(kLetterA);
    advance(0.3);
    tap(kShift, 0.05, kShiftKey);
    EXPECT_TRUE(calls.empty());
    advance(0.4);
    tap(kShift, 0.05, kShiftKey);
    EXPECT_EQ(calls, (std::vector<std::string>{"fired window control tap", "trigger window",
                                               "release window parked=1"}));
    EXPECT_EQ(ctrlLines(),
              (std::vector<std::string>{
                  "[CTRLKEY] tap 50 ms (shift) only 350 ms after a keystroke — typing, no menu",
                  "[CTRLKEY] tap 50 ms (shift) → window parked · sinceKey 800 ms"}));
}

// This test verifies the chooser hold: 1 s alone shows the strip when the setting is on, and the
// release then opens nothing; with it off the log says so and the release is a plain hold.
TEST_F(ModifierTapTest, HoldingOneSecondShowsTheChooser) {
    std::vector<std::string> held;
    engine->onModifierHold = [&](const std::string& id) { held.push_back(id); };
    input().setModifiers(kCtrl, kControlKey);
    advance(1.05);
    input().setModifiers(0, kControlKey);
    settle();
    EXPECT_TRUE(held.empty());

    ConfigManager::shared().load();
    RadialConfig config = ConfigManager::shared().config();
    config.modifierHoldChooser = true;
    ConfigManager::shared().save(config);
    input().setModifiers(kCtrl, kControlKey);
    advance(1.05);
    input().setModifiers(0, kControlKey);
    settle();
    EXPECT_EQ(held, std::vector<std::string>{"control"});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ctrlLines(), (std::vector<std::string>{
                               "[CTRLKEY] held control — the chooser strip is off (Debug tab)",
                               "[CTRLKEY] held 1050 ms (control) — a hold opens nothing",
                               "[CTRLKEY] held 1000 ms alone (control) → chooser strip",
                               "[CTRLKEY] up after the hold (control) — the strip has it"}));
}

// This test verifies that with no bound rows an edge only keeps the last flags.
TEST_F(ModifierTapTest, NoRowsOnlyKeepsTheLastFlags) {
    engine->updateModifierMenus({});
    settle();
    input().setModifiers(kCtrl | ModifierFlags::capsLock, kControlKey);
    settle();
    EXPECT_TRUE(logged("[CTRLKEY]").empty());
    EXPECT_EQ(engine->lastModFlags, kCtrl);
    EXPECT_EQ(engine->lastTrigFlags, kCtrl);
    EXPECT_EQ(engine->lastKeyTrigFlags, kCtrl);
}

}  // namespace
}  // namespace kestramond
