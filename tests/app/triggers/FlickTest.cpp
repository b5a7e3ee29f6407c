// The modifier flick: a quick swipe while a bound modifier is held opens its lane under the hand.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Platform/sim/SimInput.h"

namespace kestramond {
namespace {

constexpr std::uint64_t kFlickCtrl = ModifierFlags::control;
constexpr std::uint16_t kFlickControlKey = 59;

class FlickTest : public testing::EngineFixture {
protected:
    struct Step {
        double after;  // seconds before the move
        platform::Point to;
    };
    void SetUp() override {
        EngineFixture::SetUp();
        engine->start("cmd+k", "");
        engine->updateModifierMenus({{"control", "main"}});
        engine->onFlickKeyUp = [this] { calls.push_back("flickKeyUp"); };
        settle();
        input().moveTo({100, 100});
    }
    // Presses Control, makes the moves, and lets go.
    void swipe(const std::vector<Step>& steps, std::uint64_t flags = kFlickCtrl,
               std::uint16_t key = kFlickControlKey) {
        input().setModifiers(flags, key);
        for (const auto& step : steps) {
            advance(step.after);
            input().moveTo(step.to);
        }
        settle();
        calls.push_back("-- up");
        input().setModifiers(0, key);
        settle();
    }
};

// This test verifies the verdicts of a bare Control press's moves: a quick swipe opens the lane
// parked (the key's release goes to the ring), a slow one or a late one spends the press, a
// jump re-anchors, jitter is ignored; with the stage `click` the key holds the ring.
TEST_F(FlickTest, Verdicts) {
    struct Case {
        const char* what;
        bool click;
        std::vector<Step> steps;
        std::vector<std::string> calls;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases{
        {"quick",
         false,
         {{0.01, {110, 100}}, {0.04, {160, 160}}},
         {"fired main control flick", "trigger main", "release main parked=1", "-- up",
          "flickKeyUp"},
         {"[CTRLKEY] flick 85 pt in 40 ms (control) → main opens parked under the hand — the "
          "crossing fires",
          "[CTRLKEY] control up after a parked flick open — the ring decides (FlickSession)"}},
        {"held by the key",
         true,
         {{0.01, {110, 100}}, {0.04, {180, 100}}},
         {"fired main control flick", "trigger main", "-- up", "release main parked=0"},
         {"[CTRLKEY] flick 80 pt in 40 ms (control) → main opens under the hand, held",
          "[CTRLKEY] up after the flick 50 ms (control) → release fires"}},
        {"slow",
         false,
         {{0.01, {110, 100}}, {0.1, {130, 100}}, {0.2, {180, 100}}},
         {"-- up"},
         {"[CTRLKEY] swipe 80 pt in 300 ms (267 pt/s, control) — too slow for a quick swipe, "
          "nothing opens",
          "[CTRLKEY] up 310 ms after a slow swipe (control) — nothing opens"}},
        {"late",
         false,
         {{0.5, {110, 100}}, {0.01, {190, 100}}},
         {"-- up"},
         {"[CTRLKEY] moved 500 ms after the control press — too late to be a flick",
          "[CTRLKEY] held 510 ms (control) — a hold opens nothing"}},
        {"a steer",
         false,
         {{0.01, {110, 100}}, {0.3, {130, 100}}},
         {"-- up"},
         {"[CTRLKEY] moved 30 pt in the window (control) — a steer, not a flick",
          "[CTRLKEY] held 310 ms (control) — a hold opens nothing"}},
        {"jump and jitter",
         false,
         {{0.01, {300, 100}}, {0.01, {302, 100}}},
         {"-- up", "fired main control tap", "trigger main", "release main parked=1"},
         {"[CTRLKEY] pointer jumped 200 pt while control held — re-anchored, not a flick",
          "[CTRLKEY] tap 20 ms (control) → main parked · sinceKey -1000 ms"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine->liftCommitWanted = c.click;
        ringOpen = false;
        engine->setMenuIsOpen(false);
        advance(1);
        input().moveTo({100, 100});
        const auto before = ctrlLines().size();
        calls.clear();
        swipe(c.steps);
        EXPECT_EQ(calls, c.calls);
        const auto lines = ctrlLines();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + long(before), lines.end()), c.lines);
    }
}

// This test verifies the flick's direction (y up) and when the ring is told of it.
TEST_F(FlickTest, TheFlickVectorPointsFromThePress) {
    swipe({{0.01, {110, 100}}, {0.04, {160, 160}}});
    EXPECT_EQ(HotkeyManager::lastFlickVector.load(), (platform::Point{60, 60}));
    EXPECT_TRUE(HotkeyManager::lastFlickKeyStillDown.load());
    EXPECT_GT(HotkeyManager::triggeredAt.load(), 0);
}

// This test verifies that a press over the open ring, or with the left button down, never flicks.
TEST_F(FlickTest, NoFlickOverTheRingOrWithTheButtonDown) {
    engine->setMenuIsOpen(true);
    swipe({{0.01, {110, 100}}, {0.04, {180, 100}}});
    engine->setMenuIsOpen(false);
    input().mouseDown();
    swipe({{0.01, {110, 100}}, {0.04, {180, 100}}});
    input().mouseUp();
    settle();
    // Each release is judged as a tap; no move opened anything.
    for (const auto& call : calls) EXPECT_EQ(call.find("flick"), std::string::npos) << call;
    EXPECT_TRUE(logged("[CTRLKEY] flick").empty());
}

// This test verifies a hyper press: a slow swipe re-arms instead of spending, and a later quick
// swipe still opens, marked as Caps Lock's (the slow one re-anchored where it ended).
TEST_F(FlickTest, AHyperPressReArms) {
    engine->hyperKeyEnabled = true;
    input().keyDown(testing::keys::kHyper, 0);
    input().setModifiers(testing::keys::kCmd, 55);
    for (const Step& step : std::vector<Step>{{0.01, {110, 100}},
                                              {0.2, {190, 100}},
                                              {0.3, {200, 100}},
                                              {0.01, {210, 100}},
                                              {0.04, {290, 100}}}) {
        advance(step.after);
        input().moveTo(step.to);
    }
    settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"fired main control flick", "trigger main",
                                               "release main parked=1"}));
    EXPECT_EQ(logged("[CTRLKEY] flick"),
              std::vector<std::string>{"[CTRLKEY] flick 100 pt in 50 ms (command) → main opens "
                                       "parked under the hand — the crossing fires · Caps Lock"});
}

}  // namespace
}  // namespace kestramond
