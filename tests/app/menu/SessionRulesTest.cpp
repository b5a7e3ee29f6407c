// The ring session's rules, case by case: the trigger press table, the smart release's
// thresholds, the frame clock's runs and pace, the reveal stages and the close's ways.

#include <gtest/gtest.h>

#include "Kestramond/diagnostics/FrameMeter.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/clocks/PaceClock.h"
#include "SessionFixture.h"

namespace kestramond {
namespace {

using Lane = TriggerStep::Lane;

class SessionRules : public testing::SessionFixture {
protected:
    void setMode(TriggerMode mode) {
        RadialConfig copy = ConfigManager::shared().config();
        copy.triggerMode = mode;
        ConfigManager::shared().save(std::move(copy));
        runUntilIdle();
    }
    // Opens the main ring and lets its entrance run.
    void openMain() {
        ring().triggerDown(Lane::main);
        runUntilIdle();
        ASSERT_TRUE(ring().isVisible());
    }
};

// This test verifies the eight rows of the press rule as the controller acts on them.
TEST_F(SessionRules, PressTable) {
    enum class Outcome { opens, handsOver, closes, nothing, commitsTether };
    struct Row {
        const char* name;
        bool showing;
        Lane pressed;
        TriggerMode mode;
        bool held;
        bool tether;
        Outcome outcome;
    };
    const Row rows[] = {
        {"hidden opens", false, Lane::main, TriggerMode::toggle, false, false, Outcome::opens},
        {"another lane hands over", true, Lane::window, TriggerMode::hold, true, true,
         Outcome::handsOver},
        {"toggle closes even held", true, Lane::main, TriggerMode::toggle, true, false,
         Outcome::closes},
        {"hold ignores while held", true, Lane::main, TriggerMode::hold, true, false,
         Outcome::nothing},
        {"hold closes once up", true, Lane::main, TriggerMode::hold, false, false, Outcome::closes},
        {"smart ignores while held", true, Lane::main, TriggerMode::smart, true, true,
         Outcome::nothing},
        {"smart commits a parked tether", true, Lane::main, TriggerMode::smart, false, true,
         Outcome::commitsTether},
        {"smart closes otherwise", true, Lane::main, TriggerMode::smart, false, false,
         Outcome::closes},
    };
    launch();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (ring().isVisible()) ring().dismiss(false, "reset");
        advance(0.3);
        setMode(row.mode);
        if (row.showing) openMain();
        ring().isTriggerActivelyHeld = row.held;
        if (row.tether) ring().stickyFlickSelection = 2;
        StandInCalls::clear();
        const std::size_t mark = lineCount();
        ring().triggerDown(row.pressed);
        runUntilIdle();
        switch (row.outcome) {
            case Outcome::opens:
                EXPECT_TRUE(ring().isVisible());
                break;
            case Outcome::handsOver:
                EXPECT_EQ(linesWith("[SWITCH] main → window", mark).size(), 1u);
                EXPECT_TRUE(ring().isVisible());
                EXPECT_EQ(ring().lane, Lane::window);
                break;
            case Outcome::closes:
                EXPECT_FALSE(ring().isVisible());
                break;
            case Outcome::nothing:
                EXPECT_TRUE(ring().isVisible());
                EXPECT_TRUE(linesWith("[LIFECYCLE] dismiss", mark).empty());
                break;
            case Outcome::commitsTether:
                EXPECT_TRUE(StandInCalls::contains("RadialMenuController.commitArmedTether 2"));
                EXPECT_EQ(linesWith("[SMART] main tap commits parked tether 2", mark).size(), 1u);
                break;
        }
        ring().stickyFlickSelection.reset();
    }
}

// This test verifies the smart release: travel first and inclusive at 15 points, then a hold
// inclusive at 0.35 s; on the hub's back face any distance commits.
TEST_F(SessionRules, SmartReleaseThresholds) {
    struct Row {
        const char* name;
        double travel;
        double held;
        bool onHub;
        const char* verdict;  // the line's tail
    };
    const Row rows[] = {
        {"15 points commits", 15, 0, false, "→ confirmAndDismiss (cursor-moved)"},
        {"14.9 points after 0.35 s closes", 14.9, 0.35, false,
         "→ dismiss (held still, no movement)"},
        {"14.9 points after 0.34 s stays", 14.9, 0.34, false,
         "→ menu stays open (tap, no movement)"},
        {"the back face commits", 0, 0, true, "→ confirmAndDismiss (on-hub)"},
    };
    launch();
    setMode(TriggerMode::smart);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (ring().isVisible()) ring().dismiss(false, "reset");
        advance(0.3);
        openMain();
        const platform::Point now = ring().freshCursorNS();
        ring().smartTriggerStartCursor = platform::Point{now.x - row.travel, now.y};
        ring().smartTriggerDownTime = clock().uptime() - row.held;
        ring().model->isBackState = row.onHub;
        const std::size_t mark = lineCount();
        ring().smartTriggerUp();
        EXPECT_EQ(linesWith(std::string("[SMART] smartTriggerUp ") + row.verdict, mark).size(), 1u);
        EXPECT_FALSE(ring().smartTriggerDownTime);
        ring().model->isBackState = false;
    }
}

// This test verifies the frame runs: the first step is clamped to 1/120 s, later ones to 0.05 s;
// a run that answers false goes; a second run with the same key replaces the first.
TEST_F(SessionRules, FrameRunsClampAndEnd) {
    launch();
    openMain();
    std::vector<double> steps;
    int replaced = 0;
    ring().runOnFrameClock("probe", false, [&](double) {
        ++replaced;
        return true;
    });
    ring().runOnFrameClock("probe", false, [&](double dt) {
        steps.push_back(dt);
        return steps.size() < 3;
    });
    clock().setUptime(clock().uptime() + 0.3);
    runUntilIdle();
    clock().setUptime(clock().uptime() + 0.3);
    runUntilIdle();
    advance(1.0 / 120);
    advance(1.0 / 120);
    EXPECT_EQ(replaced, 0);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_NEAR(steps[0], 1.0 / 120, 1e-9);
    EXPECT_NEAR(steps[1], 0.05, 1e-9);
    EXPECT_TRUE(ring().frameRuns.empty());
}

// This test verifies the pace: three late frames cap the ring at 60 for 1 s, after which it comes
// back to full rate (the capped governor keeps being fed); a closed ring turns calm with no
// reasons.
TEST_F(SessionRules, PaceCapsUncapsAndCalms) {
    launch();
    openMain();
    frames(4);
    const std::size_t mark = lineCount();
    for (int i = 0; i < 3; ++i) {
        clock().setUptime(clock().uptime() + 0.02);
        runUntilIdle();
    }
    auto capped = linesWith("[PACE] → calm (60)", mark);
    ASSERT_EQ(capped.size(), 1u);
    EXPECT_NE(capped[0].find(" · held at 60 — frames came late (hold 1.0 s)"), std::string::npos)
        << capped[0];
    EXPECT_EQ(ring().frameLink->preferredFrameRateRange(), (platform::FrameRateRange{60, 60, 60}));
    advance(1.1);
    EXPECT_EQ(linesWith("[PACE] → fast (120)", mark).size(), 1u);
    EXPECT_EQ(ring().frameLink->preferredFrameRateRange(),
              (platform::FrameRateRange{80, 120, 120}));
    const std::size_t closing = lineCount();
    ring().dismiss(true, "unspecified");
    frames(1);
    EXPECT_EQ(linesWith("[PACE]", closing), (std::vector<std::string>{"[PACE] → calm (60)"}));
}

// This test verifies the cold mask's other two releases and both belts.
TEST_F(SessionRules, RevealStages) {
    launch();
    // The hand moves at once: three hover passes release the mask ("HAND").
    std::size_t mark = lineCount();
    openMain();
    frames(1);
    for (int i = 0; i < 3; ++i) ring().handlePanelHover({700, 500}, 0, "real");
    frames(2);
    EXPECT_EQ(linesWith("[OPEN] cold mask released after 2 frames (steady=HAND)", mark).size(), 1u);
    EXPECT_EQ(ring().panel->alphaValue(), 1);
    ring().dismiss(false, "reset");
    advance(1);

    // A warm open whose frame never comes: the belt reveals at 0.05 s.
    mark = lineCount();
    openMain();
    FrameMeter::shared().onNextFrame = nullptr;
    ring().frameLink->invalidate();
    advance(0.05);
    EXPECT_EQ(linesWith("[REVEAL] via=warmBelt origin=(", mark).size(), 1u);
    ring().dismiss(false, "reset");

    // Ten minutes later, cold again; the clock never runs two steady frames in a row, and the
    // 0.35 s belt reveals before the 20-frame cap.
    advance(601);
    mark = lineCount();
    openMain();
    for (int i = 0; i < 11; ++i) {
        clock().setUptime(clock().uptime() + 0.017);
        runUntilIdle();
        clock().setUptime(clock().uptime() + 0.02);
        runUntilIdle();
    }
    EXPECT_EQ(linesWith("[OPEN] cold mask released by belt (revealed one frame after the "
                        "re-pulse) | [REVEAL] origin=(",
                        mark)
                  .size(),
              1u);
    EXPECT_TRUE(linesWith("[OPEN] cold mask released after", mark).empty());
    EXPECT_EQ(ring().panel->alphaValue(), 1);
}

// This test verifies the close's refusal, a handover's close, a cut, and a show before the park.
TEST_F(SessionRules, DismissWays) {
    launch();
    openMain();
    frames(4);
    // The live editor holds the ring.
    std::size_t mark = lineCount();
    ring().liveEditMode = true;
    ring().dismiss(true, "unspecified");
    EXPECT_TRUE(ring().isVisible());
    EXPECT_EQ(linesWith("[LIVEEDIT] dismiss suppressed — editor is open", mark).size(), 1u);
    ring().liveEditMode = false;

    // A handover clears the model's presentation only: monitors stay, no park.
    ring().handoverInProgress = true;
    ring().dismiss(true, "unspecified");
    ring().handoverInProgress = false;
    EXPECT_FALSE(ring().isVisible());
    EXPECT_FALSE(ring().model->isPresented.peek());
    EXPECT_EQ(platform::EventMonitor::count(), 4u);
    advance(0.3);
    EXPECT_EQ(ring().panel->alphaValue(), 1);

    // Shown again before the park: the park does not happen.
    openMain();
    mark = lineCount();
    ring().dismiss(true, "unspecified");
    openMain();
    advance(0.3);
    EXPECT_TRUE(linesWith("[PARK]", mark).empty());
    EXPECT_TRUE(ring().isVisible());

    // A cut parks at once.
    mark = lineCount();
    ring().dismiss(false, "desktop changed");
    EXPECT_EQ(ring().model->emergeKind.peek(), KestramondModel::EmergeKind::cut);
    EXPECT_EQ(linesWith("[PARK] origin=(", mark).size(), 1u);
    EXPECT_EQ(ring().panel->alphaValue(), 0);
}

}  // namespace
}  // namespace kestramond
