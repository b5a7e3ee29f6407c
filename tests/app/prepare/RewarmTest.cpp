#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/layers/RingLayerView.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/testing/Probe.h"
#include "tests/app/prepare/PrepareFixture.h"

namespace kestramond {
namespace {

class Rewarm : public testing::PrepareFixture {
protected:
    bool parked() {
        return panel().alphaValue() == 0 && panel().frame().minY() == 60000 &&
               panel().level() == platform::WindowLevels::popUpMenu;
    }
    bool rehearsing() {
        return ring().ringWarmth().rehearsing() && panel().alphaValue() == 0.01 &&
               panel().level() == -1 && ring().model()->isPresented.peek();
    }
    // The ring panel's picture, its pills emerged, written to build/snapshots/session/<name>.png.
    void snapshot(const std::string& name) {
        // Out of view the emergence does not play; the picture shows what it brings out.
        ring().model()->emergence.bodyT = 1.0;
        const auto path = platform::testing::snapshotPath("x").parent_path().parent_path() /
                          "session" / (name + ".png");
        std::filesystem::create_directories(path.parent_path());
        platform::drawing::Image image;
        {
            platform::drawing::ShaperScope pango(platform::drawing::TextShaper::pango());
            auto& host = *ring().ringComposition().liveHostView();
            host.environment().colorScheme = platform::drawing::ColorScheme::dark;
            host.setNeedsUpdate();
            host.updateNow();
            RingLayerView::applyDirty();
            image = host.render(1);
        }
        EXPECT_TRUE(image.writePng(path)) << path;
        EXPECT_TRUE(image.hasPixels());
    }
};

// This test verifies the parked panel's warm keeping: a light rewarm every 3 minutes, and 6
// minutes after the park a rehearsal in the hidden panel: its own ring, the compass 0.3 s in,
// and back to parked 0.6 s in, measured, with a fresh 6-minute timer.
TEST_F(Rewarm, AParkedPanelRehearsesAfterSixMinutesAndTouchesTheVeilEveryThree) {
    launch();
    ASSERT_TRUE(parked());
    EXPECT_EQ(ring().ringWarmth().rewarm().idleTimer.tolerance(), 60);
    EXPECT_EQ(ring().ringWarmth().rewarm().lightTimer.tolerance(), 30);
    const std::size_t mark = lineCount();
    advance(180);
    EXPECT_EQ(countWith("[REWARM] 3min light — composite touched", mark), 1u);
    EXPECT_EQ(countWith("[REWARM] 6min idle", mark), 0u);
    advance(180);
    ASSERT_EQ(linesWith("[REWARM] 6min idle", mark),
              (std::vector<std::string>{"[REWARM] 6min idle — re-touching warm state"}));
    EXPECT_TRUE(rehearsing());
    const std::string layerBefore = ring().model()->layerName.peek();
    const auto slicesBefore = ring().model()->slices.peek();

    advance(0.3);
    EXPECT_TRUE(rehearsing());
    EXPECT_EQ(ring().model()->layerName.peek(), "Compass");
    EXPECT_EQ(ring().model()->menuKind.peek(), RingKind::compass);
    ASSERT_EQ(ring().model()->slices.peek().size(), 6u);
    EXPECT_EQ(ring().model()->slices.peek()[4].label, "Settings");
    snapshot("compass");

    advance(0.3);
    EXPECT_TRUE(parked());
    EXPECT_FALSE(ring().ringWarmth().rehearsing());
    EXPECT_FALSE(ring().model()->isPresented.peek());
    EXPECT_EQ(ring().model()->layerName.peek(), layerBefore);
    EXPECT_EQ(ring().model()->slices.peek(), slicesBefore);
    EXPECT_TRUE(panel().ignoresMouseEvents());
    ASSERT_TRUE(ring().ringWarmth().lastRehearsalAtForTesting());
    EXPECT_GT(*ring().ringWarmth().lastRehearsalAtForTesting(), clock().uptime() - 0.3);
    const auto rehearsed = linesWith("[REHEARSE]", mark);
    ASSERT_EQ(rehearsed.size(), 1u);
    EXPECT_TRUE(rehearsed[0].starts_with("[REHEARSE] done (universal + compass) in 600ms minflt=+"))
        << rehearsed[0];
    // The rewarm armed both timers again.
    const std::size_t lights = countWith("[REWARM] 3min light", mark);
    advance(180);
    EXPECT_EQ(countWith("[REWARM] 3min light", mark), lights + 1);
    advance(180);
    EXPECT_EQ(countWith("[REWARM] 6min idle", mark), 2u);
}

// This test verifies an open 0.4 s into a rehearsal: the rehearsal's last step leaves the open
// ring alone, stamps nothing and logs nothing; the open stopped the 6-minute timer.
TEST_F(Rewarm, AnOpenDuringARehearsalTakesTheRingOver) {
    launch();
    ring().ringWarmth().rewarmNow("system wake");
    ASSERT_TRUE(rehearsing());
    const std::size_t mark = lineCount();
    advance(0.4);
    openMain();
    EXPECT_FALSE(ring().ringWarmth().rehearsing());
    EXPECT_FALSE(ring().ringWarmth().rewarm().idleTimer.isValid());
    advance(0.5);
    EXPECT_TRUE(ring().isVisible());
    EXPECT_TRUE(ring().model()->isPresented.peek());
    EXPECT_NE(ring().model()->layerName.peek(), "Compass");
    EXPECT_EQ(panel().alphaValue(), 1);
    EXPECT_EQ(countWith("[REHEARSE]", mark), 0u);
    EXPECT_FALSE(ring().ringWarmth().lastRehearsalAtForTesting());
}

// This test verifies which rewarms rehearse: only a parked panel with no trigger held; a visible
// ring takes no rewarm at all; each wake signal names its reason.
TEST_F(Rewarm, RewarmsRehearseOnlyAParkedPanelWithNoTriggerHeld) {
    launch();
    struct Case {
        const char* name;
        std::function<void()> before;
        std::function<void()> signal;
        const char* line;  // nullptr: no rewarm at all
        bool rehearses;
    } cases[] = {
        {"system wake", [] {},
         [] {
             platform::Workspace::shared().notificationCenter().post(
                 platform::kWorkspaceDidWakeNotification);
         },
         "[REWARM] system wake — re-touching warm state", true},
        {"display wake", [] {},
         [] {
             platform::Workspace::shared().notificationCenter().post(
                 platform::kWorkspaceScreensDidWakeNotification);
         },
         "[REWARM] display wake — re-touching warm state", true},
        {"screen unlocked", [] {},
         [] {
             platform::DistributedNotificationCenter::default_().post("com.apple.screenIsUnlocked");
         },
         "[REWARM] screen unlocked — re-touching warm state", true},
        {"screensaver stopped", [] {},
         [] {
             platform::DistributedNotificationCenter::default_().post(
                 "com.apple.screensaver.didstop");
         },
         "[REWARM] screen unlocked — re-touching warm state", true},
        {"a trigger held", [this] { ring().stateForTesting().isTriggerActivelyHeld = true; },
         [this] { ring().ringWarmth().rewarmNow("6min idle"); },
         "[REWARM] 6min idle — re-touching warm state", false},
        {"a panel not parked", [this] { panel().setAlphaValue(0.5); },
         [this] { ring().ringWarmth().rewarmNow("6min idle"); },
         "[REWARM] 6min idle — re-touching warm state", false},
        {"a visible ring", [this] { ring().setVisible(true); },
         [this] { ring().ringWarmth().rewarmNow("6min idle"); }, nullptr, false},
    };
    for (const auto& c : cases) {
        c.before();
        const std::size_t mark = lineCount();
        c.signal();
        runUntilIdle();
        EXPECT_EQ(ring().ringWarmth().rehearsing(), c.rehearses) << c.name;
        const auto lines = linesWith("[REWARM]", mark);
        if (c.line)
            EXPECT_EQ(lines, (std::vector<std::string>{c.line})) << c.name;
        else
            EXPECT_TRUE(lines.empty()) << c.name;
        advance(0.7);
        EXPECT_EQ(countWith("[REHEARSE]", mark), c.rehearses ? 1u : 0u) << c.name;
        ring().stateForTesting().isTriggerActivelyHeld = false;
        ring().setVisible(false);
        panel().setAlphaValue(0);
    }
    // The wake observers are registered once.
    const std::size_t mark = lineCount();
    ring().ringWarmth().observeWakeSignals();
    EXPECT_EQ(countWith("[REWARM] wake signals observed", mark), 0u);
    EXPECT_EQ(countWith("[REWARM] wake signals observed"), 1u);
}

// This test verifies the ghost watch: a parked panel that raises its alpha is reported once a
// second and left as it is; an open stops the watch at its next tick.
TEST_F(Rewarm, TheGhostWatchReportsAParkedPanelThatShowsItself) {
    launch();
    panel().setAlphaValue(0.5);
    const std::size_t mark = lineCount();
    advance(2);
    const auto ghosts = linesWith("[GHOST]", mark);
    ASSERT_EQ(ghosts.size(), 2u);
    EXPECT_TRUE(ghosts[0].starts_with(
        "[GHOST] parked ring RAISED ITS ALPHA with no session — alpha=0.50 origin=("))
        << ghosts[0];
    EXPECT_TRUE(ghosts[0].ends_with(",60000) level=101")) << ghosts[0];
    EXPECT_EQ(panel().alphaValue(), 0.5);
    panel().setAlphaValue(0);
    openMain();
    advance(1);
    EXPECT_FALSE(ring().ringWarmth().rewarm().ghostWatch.isValid());
}

// This test verifies the idle simulator: with the ring open it closes it ("idle-sim"), moves the
// last open an hour back and rewarms; the close has not parked the panel yet, so no rehearsal.
TEST_F(Rewarm, TheIdleSimulatorClosesTheRingAndRewarms) {
    launch();
    openMain();
    advance(0.5);
    const std::size_t mark = lineCount();
    platform::DistributedNotificationCenter::default_().post("com.kestramond.simulateIdle");
    runUntilIdle();
    EXPECT_FALSE(ring().isVisible());
    EXPECT_EQ(ring().stateForTesting().lastOpenAt, clock().uptime() - 3600);
    EXPECT_EQ(linesWith("[REWARM]", mark),
              (std::vector<std::string>{
                  "[REWARM] idle SIMULATED (20min equivalent) — re-touching warm state"}));
    EXPECT_EQ(countWith("[IDLESIM] state set — an hour since the last open; the rehearsal keeps "
                        "the next open warm, as after a real idle (ColdOpen)",
                        mark),
              1u);
    EXPECT_FALSE(ring().ringWarmth().rehearsing());
    bool closedForIdle = false;
    for (const auto& line : linesWith("[", mark))
        closedForIdle = closedForIdle || line.find("idle-sim") != std::string::npos;
    EXPECT_TRUE(closedForIdle);
}

// This test verifies a park: the band close's account, then the park line; the panel out of view
// at alpha 0 and level 101 whatever its level was, and not allowed to become key.
TEST_F(Rewarm, AParkLogsTheBandCloseAndHidesThePanel) {
    launch();
    panel().setLevel(-1);
    ring().ringClock().bandCloseSinceForTesting() = clock().uptime() - 0.3;
    ring().ringClock().bandCloseFramesForTesting() = 18;
    const double x = panel().frame().minX();
    const std::size_t mark = lineCount();
    ring().ringWarmth().parkPanelInvisible();
    const auto lines = linesWith("[", mark);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[CLOSE] the band's close played 18 frames over 300 ms");
    EXPECT_TRUE(lines[1].starts_with("[PARK] origin=(")) << lines[1];
    EXPECT_TRUE(parked());
    EXPECT_EQ(panel().frame().minX(), x);
    EXPECT_FALSE(panel().allowsKey);
    EXPECT_TRUE(ring().ringWarmth().rewarm().ghostWatch.isValid());
    EXPECT_TRUE(ring().ringWarmth().rewarm().idleTimer.isValid());
}

}  // namespace
}  // namespace kestramond
