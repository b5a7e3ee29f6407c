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

// This test verifies that a press and its release are timed by the stamps their source put on
// them when both carry one of the same clock: a program starved between reading the two still
// sees the tap the user made, and one that reads a slow press at once still sees a hold. Without
// such stamps the times the events were read decide, as before.
TEST_F(ModifierTapTest, APressAndReleaseAreTimedByTheirOwnStamps) {
    struct Stamp {
        std::uint32_t ms = 0;
        std::uint32_t clock = 0;  // 0: none
    };
    struct Case {
        const char* name;
        Stamp press, release;
        double readApart;
        bool tap;
        std::string line;
    };
    const std::vector<Case> cases{
        {"read 3 s apart, stamped 100 ms apart",
         {5000, 1},
         {5100, 1},
         3,
         true,
         "[CTRLKEY] tap 100 ms (control) → main parked · sinceKey -1000 ms"},
        {"read at once, stamped 400 ms apart",
         {7000, 2},
         {7400, 2},
         0,
         false,
         "[CTRLKEY] held 400 ms (control) — a hold opens nothing"},
        {"the stamps wrap between them",
         {0xFFFFFF9Cu, 3},
         {50, 3},
         2,
         true,
         "[CTRLKEY] tap 150 ms (control) → main parked · sinceKey -1000 ms"},
        {"stamps of two clocks: the read times",
         {1000, 4},
         {1100, 5},
         0.5,
         false,
         "[CTRLKEY] held 500 ms (control) — a hold opens nothing"},
        {"a release stamped before its press: the read times",
         {9000, 6},
         {8000, 6},
         0.1,
         true,
         "[CTRLKEY] tap 100 ms (control) → main parked · sinceKey -1000 ms"},
        {"no stamps, read 100 ms apart",
         {},
         {},
         0.1,
         true,
         "[CTRLKEY] tap 100 ms (control) → main parked · sinceKey -1000 ms"},
        {"no stamps, read 400 ms apart",
         {},
         {},
         0.4,
         false,
         "[CTRLKEY] held 400 ms (control) — a hold opens nothing"},
    };
    auto edge = [this](std::uint64_t flags, Stamp stamp) {
        platform::Event event;
        event.type = platform::EventType::flagsChanged;
        event.keyCode = kControlKey;
        event.flags = flags;
        event.sourceMs = stamp.ms;
        event.sourceClock = stamp.clock;
        input().send(event);
    };
    const std::vector<std::string> opened{"fired main control tap", "trigger main",
                                          "release main parked=1"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ringOpen = false;
        engine->setMenuIsOpen(false);
        advance(1);
        settle();
        calls.clear();
        edge(kCtrl, c.press);
        settle();
        if (c.readApart > 0) advance(c.readApart);
        edge(0, c.release);
        settle();
        EXPECT_EQ(calls, c.tap ? opened : std::vector<std::string>{});
        EXPECT_EQ(ctrlLines().back(), c.line);
    }
}

// This test verifies that a double tap is timed by the stamps too: two taps whose releases were
// stamped 300 ms apart lock the alternates though the program read them 3 s apart.
TEST_F(ModifierTapTest, ADoubleTapIsTimedByItsStamps) {
    AlternatesDoors doors;
    doors.doubleTap = true;
    HotkeyManager::setAltDoors(doors);
    auto edge = [this](std::uint64_t flags, std::uint32_t ms) {
        platform::Event event;
        event.type = platform::EventType::flagsChanged;
        event.keyCode = kControlKey;
        event.flags = flags;
        event.sourceMs = ms;
        event.sourceClock = 1;
        input().send(event);
        settle();
    };
    advance(1);
    edge(kCtrl, 1000);
    edge(0, 1100);
    calls.clear();
    advance(3);
    edge(kCtrl, 1300);
    edge(0, 1400);
    EXPECT_EQ(calls, std::vector<std::string>{"altLock 1"});
    EXPECT_EQ(ctrlLines().back(),
              "[CTRLKEY] double tap 300 ms apart (control) → alternates locked");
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

// This test verifies that the typing gate goes by the stamps too: a Shift tap let go 800 ms
// after a letter by the stamps opens its lane though the program read them together; one let go
// 400 ms after it is typing though read a second later.
TEST_F(ModifierTapTest, TheTypingGateGoesByTheStamps) {
    struct Case {
        std::uint32_t clock, letterMs, shiftMs;
        double readApart;
        std::vector<std::string> calls;
        std::string line;
    };
    const std::vector<Case> cases{
        {1,
         1000,
         1750,
         0,
         {"fired window control tap", "trigger window", "release window parked=1"},
         "[CTRLKEY] tap 50 ms (shift) → window parked · sinceKey 800 ms"},
        {2,
         1000,
         1350,
         1,
         {},
         "[CTRLKEY] tap 50 ms (shift) only 400 ms after a keystroke — typing, no menu"},
    };
    auto send = [this](platform::EventType type, std::uint16_t key, std::uint64_t flags,
                       std::uint32_t ms, std::uint32_t clock) {
        platform::Event event;
        event.type = type;
        event.keyCode = key;
        event.flags = flags;
        event.sourceMs = ms;
        event.sourceClock = clock;
        input().send(event);
        settle();
    };
    using platform::EventType;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        ringOpen = false;
        engine->setMenuIsOpen(false);
        advance(1);
        calls.clear();
        send(EventType::keyDown, kLetterA, 0, c.letterMs, c.clock);
        send(EventType::keyUp, kLetterA, 0, c.letterMs + 20, c.clock);
        if (c.readApart > 0) advance(c.readApart);
        send(EventType::flagsChanged, kShiftKey, kShift, c.shiftMs, c.clock);
        send(EventType::flagsChanged, kShiftKey, 0, c.shiftMs + 50, c.clock);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(ctrlLines().back(), c.line);
    }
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
