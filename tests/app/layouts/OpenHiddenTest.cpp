#include "Kestramond/windows/LayoutRunner.h"

#include "LayoutFixture.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"

namespace kestramond {
namespace {

using Lines = std::vector<std::string>;

// Two displays: the primary, and the pill's display to its right.
class OpenHiddenTest : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        auto second = platform::sim::Desktop::screen({1512, 0}, {1920, 1080}, 1);
        second.displayID = 2;
        desktop().addScreen(second);
        install("com.example.Notes", "Notes", false);
        url_ = *platform::Workspace::shared().urlForApplication("com.example.Notes");
    }
    platform::Screen pillDisplay() { return platform::Screen::screens().at(1); }
    std::optional<platform::sim::RunningApp> notes() {
        for (const auto& app : desktop().runningApps())
            if (app.bundleIdentifier == "com.example.Notes") return app;
        return std::nullopt;
    }
    std::string url_;
};

// This test verifies a window that shows 0.3 s after the hidden launch: moved onto the pill's
// display unseen, the app then shown and brought forward, and the window moved again 0.5 s later.
TEST_F(OpenHiddenTest, AWindowAfterThreeTenths) {
    desktop().appPlans["com.example.Notes"].windowsOnLaunch = {{0.3, "Notes", {100, 100, 800, 600}}};
    LayoutRunner::openHidden("com.example.Notes", url_, pillDisplay());
    advance(0.1);
    ASSERT_TRUE(notes());
    EXPECT_TRUE(notes()->hidden);
    EXPECT_NE(desktop().frontApp()->bundleIdentifier, "com.example.Notes");
    play(1.5);
    EXPECT_EQ(events(),
              (Lines{"0.32 [LAUNCH] com.example.Notes (unseen): moved 800x600 from display 0 → "
                     "the pill's display @1638,311",
                     "0.32 [LAUNCH] com.example.Notes shown after 320 ms — moved while hidden",
                     "0.82 [LAUNCH] com.example.Notes (re-assert): already on the pill's display "
                     "— left where the app put it"}));
    EXPECT_FALSE(notes()->hidden);
    EXPECT_EQ(desktop().frontApp()->bundleIdentifier, "com.example.Notes");
    EXPECT_EQ(journal().effects<platform::sim::AppUnhidden>().size(), 1u);
}

// This test verifies an app without a window for 2 s: shown with the fallback text, and its first
// window, when it comes, moved in view.
TEST_F(OpenHiddenTest, NoWindowWithinTwoSeconds) {
    desktop().appPlans["com.example.Notes"].windowsOnLaunch = {{2.4, "Late", {100, 100, 800, 600}}};
    LayoutRunner::openHidden("com.example.Notes", url_, pillDisplay());
    play(4);
    EXPECT_EQ(events(),
              (Lines{"2.00 [LAUNCH] com.example.Notes shown after 2000 ms — no window while "
                     "hidden — falling back to the visible move",
                     "2.50 [LAUNCH] com.example.Notes (visible fallback): moved 800x600 from "
                     "display 0 → the pill's display @1638,311"}));
}

// This test verifies refused hidden launches: with an error and without one ("?"), each followed
// by the ordinary open.
TEST_F(OpenHiddenTest, RefusedLaunchesOpenTheOrdinaryWay) {
    desktop().appPlans["com.example.Notes"].refuses = true;
    LayoutRunner::openHidden("com.example.Notes", url_, pillDisplay());
    runUntilIdle();
    desktop().appPlans["com.example.Notes"].refusal = "The app is damaged.";
    LayoutRunner::openHidden("com.example.Notes", url_, pillDisplay());
    runUntilIdle();
    EXPECT_EQ(events(), (Lines{"0.00 [LAUNCH] com.example.Notes: hidden launch failed (?) — "
                               "opening it the ordinary way",
                               "0.00 [LAUNCH] com.example.Notes: hidden launch failed (The app is "
                               "damaged.) — opening it the ordinary way"}));
    // The ordinary opens are refused too: nothing runs.
    EXPECT_FALSE(notes());
    desktop().appPlans["com.example.Notes"].refuses = false;
    LayoutRunner::openHidden("com.example.Notes", url_, pillDisplay());
    runUntilIdle();
    EXPECT_TRUE(notes());
}

}  // namespace
}  // namespace kestramond
