// The hand notes on pointer moves: the hand memory, input drivers, the glide hand, forgetting
// the hand when the tap comes back, and the click guard.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "Kestramond/dials/CornerDialController.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/sim/SimInput.h"

namespace kestramond {
namespace {

class HandNotesTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine->start("cmd+k", "");
        settle();
    }
    void move(platform::Point at, std::int64_t pid, std::int64_t dx = 0, std::int64_t dy = 0) {
        platform::Event event;
        event.type = platform::EventType::mouseMoved;
        event.location = at;
        event.sourcePid = pid;
        event.deltaX = dx;
        event.deltaY = dy;
        input().send(event);
    }
    std::optional<platform::Point> hand() { return engine->trustedPointerCG.load(); }
};

// This test verifies driver detection: the 30th move of one foreign pid within 3 s is accepted
// and becomes the hand; a run broken by another pid, or stretched past 3 s, restarts.
TEST_F(HandNotesTest, AStreamingProcessBecomesTheDriverOnItsThirtiethMove) {
    move({5, 6}, 0);
    EXPECT_EQ(hand(), (platform::Point{5, 6}));
    for (int i = 1; i <= 29; ++i) {
        move({100.0 + i, 50}, 812);
        advance(0.05);
    }
    move({1, 1}, 900);
    move({2, 2}, 812);
    EXPECT_EQ(hand(), (platform::Point{5, 6}));
    for (int i = 1; i <= 29; ++i) {
        move({200.0 + i, 70}, 700);
        advance(i == 15 ? 3.0 : 0.01);
    }
    EXPECT_EQ(hand(), (platform::Point{5, 6}));
    for (int i = 1; i <= 30; ++i) move({300.0 + i, 80}, 812);
    EXPECT_EQ(hand(), (platform::Point{330, 80}));
    EXPECT_EQ(engine->driverPid, 812);
    move({12, 13}, 812);
    EXPECT_EQ(hand(), (platform::Point{12, 13}));
    EXPECT_EQ(logged("[JUMP] pid"),
              std::vector<std::string>{
                  "[JUMP] pid 812 streams pointer moves — accepted as an input driver"});
    // One foreign line a second at most.
    EXPECT_EQ(logged("[JUMP] foreign").front(),
              "[JUMP] foreign pointer event from pid 812 at (101,50) — not the hand");
    EXPECT_LT(logged("[JUMP] foreign").size(), 10u);
}

// This test verifies the glide hand: hand motion adds up, warp echoes above 80 points stay out,
// and taking the sum zeroes it.
TEST_F(HandNotesTest, TheGlideHandSumsTheHandsOwnMotion) {
    struct Case {
        std::int64_t dx, dy;
        platform::Point sum;
    };
    const std::vector<Case> cases{
        {300, 0, {0, 0}}, {30, 40, {30, 40}}, {60, 60, {0, 0}}, {-3, 2, {-3, 2}}, {0, 0, {0, 0}}};
    engine->resetGlideHand();
    for (const auto& c : cases) {
        move({400, 400}, 0, c.dx, c.dy);
        EXPECT_EQ(engine->takeGlideHand(), c.sum) << c.dx << "," << c.dy;
    }
}

// This test verifies that the hand memory is cleared when the tap comes back, logged once.
TEST_F(HandNotesTest, ForgettingTheHandLogsOnce) {
    move({5, 6}, 0);
    input().disableTaps(platform::EventType::tapDisabledByTimeout);
    EXPECT_FALSE(hand());
    engine->forgetHand("again");
    EXPECT_EQ(logged("[JUMP] hand"),
              std::vector<std::string>{"[JUMP] hand memory cleared — tap disabled by Timeout"});

    // The order: enabled, the hand forgotten, then the tap's own line; the same on a reassert.
    move({5, 6}, 0);
    input().disableTaps(platform::EventType::tapDisabledByUserInput, false);
    engine->reassertTap("wake");
    std::vector<std::string> order;
    for (const auto& line : logLines())
        if (line.starts_with("[JUMP] hand") || line.starts_with("[TAP] re") ||
            line.starts_with("[TAP] CGEventTap"))
            order.push_back(line);
    EXPECT_EQ(order, (std::vector<std::string>{
                         "[TAP] CGEventTap disabled by Timeout — re-enabling",
                         "[JUMP] hand memory cleared — tap disabled by Timeout",
                         "[TAP] re-enable returned, tap should be alive again",
                         "[JUMP] hand memory cleared — tap was disabled",
                         "[TAP] reassert (wake) — was DISABLED, re-enabled"}));
}

// This test verifies the click guard: the third click eaten with no ring open passes and clears
// the side panel's and the dial's flags; clicks on a corner dial's hot frame stay swallowed.
TEST_F(HandNotesTest, TheThirdEatenClickPasses) {
    platform::Event click;
    click.type = platform::EventType::leftMouseDown;
    click.location = {500, ScreenSpace::primaryHeight() - 500};
    CornerDialController::setHotFrameForTap({480, 480, 40, 40});
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(engine->releasesEatenClick(click, true));
    CornerDialController::setHotFrameForTap({});
    HotkeyManager::setSidePanelFrameForTap(platform::Rect{0, 0, 10, 10});
    HotkeyManager::dialOpenForTap = true;
    std::vector<bool> released;
    for (int i = 0; i < 3; ++i) released.push_back(engine->releasesEatenClick(click, true));
    EXPECT_EQ(released, (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(HotkeyManager::sidePanelFrameForTap());
    EXPECT_FALSE(HotkeyManager::dialOpenForTap.load());
    EXPECT_EQ(logged("[CLICKGUARD]"),
              std::vector<std::string>{"[CLICKGUARD] 3 clicks eaten with no ring open — releasing "
                                       "(500,500) sidePanel=(0,0,10,10) dial=1 consumedDown=0"});
}

}  // namespace
}  // namespace kestramond
