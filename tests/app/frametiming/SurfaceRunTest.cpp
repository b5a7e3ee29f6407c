// The surface and panel runs: a surface played forward and back five times with its animation's
// steps counted per frame, refusals, the main scroll view and its scroll, the panel run's phases.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/diagnostics/PerfRun.h"
#include "Kestramond/diagnostics/StallTracer.h"
#include "Kestramond/dials/CornerDialController.h"
#include "Kestramond/view/FrameBeat.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/log/LogCapture.h"
#include "tests/app/menu/SessionFixture.h"

namespace kestramond {
namespace {

class SurfaceRunTest : public platform::testing::PlatformFixture {
protected:
    // A window on screen whose content view a surface animates on.
    platform::ui::NativeView* surfaceView() {
        // The window is kept in a member because only a raw view pointer is handed back. The view
        // must stay alive for as long as a run plays on it, so the window has to outlive this
        // call.
        window_ = std::make_shared<platform::Window>(platform::Rect{100, 100, 200, 100}, 0,
                                                     platform::BackingStore::buffered, false);
        window_->setContentView(std::make_shared<platform::ui::NativeView>());
        window_->orderFront();
        return window_->contentView();
    }
    void runUntilSurfacesRest() {
        // Time moves in steps of 1/120 s, at most 2000 of them, which is about 16.7 s. The cap
        // keeps a run that never ends from hanging the test; the expectation after the loop then
        // fails.
        for (int i = 0; i < 2000 && PerfRun::surfaceRunning; ++i) advance(1.0 / 120);
        EXPECT_FALSE(PerfRun::surfaceRunning);
    }

private:
    std::shared_ptr<platform::Window> window_;
};

TEST_F(SurfaceRunTest, ASurfaceIsPlayedTenTimesAndItsStepsCountedPerFrame) {
    testing::LogCapture log;
    platform::ui::NativeView* view = surfaceView();
    // The surface's own animation: a beat under the run's name, 12 frames per play.
    FrameBeat flip("strip flip");
    std::vector<bool> plays;
    const PerfRun::Play play = [&](bool forward) {
        plays.push_back(forward);
        // A fresh counter for each play, shared because the beat calls the step function after
        // this lambda has returned. The function returns true for calls 1 to 11 and false on call
        // 12, which ends the beat.
        auto frames = std::make_shared<int>(0);
        flip.run(view, [frames](double) { return ++*frames < 12; });
        return view;
    };
    // The run holds on to lambdas that refer to flip, plays and view by reference, so it has to
    // finish before this test returns. The call itself comes back with the run still under way.
    PerfRun::surfaceRun("strip flip", play, [&] { return flip.isRunning(); });
    EXPECT_TRUE(PerfRun::surfaceRunning);
    // Both this call and the panel run arrive while the first run is active. Each must be turned
    // away with a log line of its own, and neither may add a play to the list.
    PerfRun::surfaceRun("strip flip", play, [] { return false; });
    PerfRun::panelRun();
    runUntilSurfacesRest();

    EXPECT_EQ(plays, (std::vector<bool>{true, false, true, false, true, false, true, false, true,
                                        false}));
    EXPECT_EQ(log.startingWith("[SURFACERUN] refused \u2014 already running").size(), 2u);
    const auto summary = log.startingWith("[SURFACERUN] strip flip \u2014 build kestramond-main, 5 reps: ");
    ASSERT_EQ(summary.size(), 1u);
    // 12 steps per play, each in a frame of its own; a replay's first frame may come before
    // its first step (at most one per replay).
    int frames = 0, one = 0, percent = 0, still = 0, doubled = 0;
    // Reading starts at "reps: " so that the 5 in front of it is not taken for the frame count. A
    // result of 5 means that every number was found; %%%% is avoided since the text holds a plain
    // percent sign, matched by %%.
    ASSERT_EQ(std::sscanf(summary[0].c_str() + summary[0].find("reps: "),
                          "reps: %d moving frames \u00b7 one step %d (%d%%) \u00b7 no step %d "
                          "\u00b7 two+ %d",
                          &frames, &one, &percent, &still, &doubled),
              5)
        << summary[0];
    // This is 11 for each of the ten plays: the step function is called 12 times per play but asks
    // for another step only 11 times.
    EXPECT_EQ(one, 110) << summary[0];
    EXPECT_EQ(frames, one + still + doubled);
    // Ten plays make nine replays, hence the limit of nine frames without a step.
    EXPECT_LE(still, 9);
    EXPECT_EQ(doubled, 0);
    EXPECT_EQ(log.startingWith("[FRAMES:watch strip flip]").size(), 1u);

    // Outside a run the steps are not counted.
    const int counted = PerfRun::beatSteps["strip flip"];
    // The count left by the run is compared with itself, so the test does not depend on what that
    // count is.
    PerfRun::beatFrame("strip flip");
    EXPECT_EQ(PerfRun::beatSteps["strip flip"], counted);
}

TEST_F(SurfaceRunTest, NothingOnScreenLeavesNoRun) {
    testing::LogCapture log;
    // The play gives no view, while the second function claims that an animation is running for
    // good. The run must therefore give up on the null view; waiting for that function to return
    // false would never end.
    PerfRun::surfaceRun("dial wheel", [](bool) { return nullptr; }, [] { return true; });
    runUntilIdle();
    EXPECT_FALSE(PerfRun::surfaceRunning);
    EXPECT_EQ(log.startingWith("[SURFACERUN] dial wheel: nothing on screen to play").size(), 1u);
}

TEST_F(SurfaceRunTest, TheTallySplitsFramesByStepCount) {
    PerfRun::Tally tally;
    // Three ones count as single steps and the 0 as still. Both 2 and -1 land in doubled, so a
    // negative count is not dropped and the three groups still add up to the six frames.
    for (int steps : {1, 1, 0, 2, -1, 1}) tally.add(steps);
    EXPECT_EQ(tally.frames, 6);
    EXPECT_EQ(tally.one, 3);
    EXPECT_EQ(tally.still, 1);
    EXPECT_EQ(tally.doubled, 2);
}

// A scroll view in `parent` whose document is `height` tall over a 100-point clip.
platform::ScrollView* surfaceRunScroll(platform::ui::NativeView& parent, double height,
                                       bool flippedDocument = false) {
    // A flipped view measures y downwards from its top, the reverse of the default.
    struct Flipped : platform::ui::NativeView {
        bool isFlipped() const override { return true; }
    };
    auto scroll = std::make_shared<platform::ScrollView>(platform::Rect{0, 0, 200, 100});
    std::shared_ptr<platform::ui::NativeView> doc =
        flippedDocument ? std::make_shared<Flipped>() : std::make_shared<platform::ui::NativeView>();
    doc->setFrame({0, 0, 200, height});
    scroll->setDocumentView(doc);
    parent.addSubview(scroll);
    // The parent keeps the scroll view alive, so this raw pointer is good only while the parent
    // exists.
    return scroll.get();
}

TEST_F(SurfaceRunTest, TheMainScrollViewIsTheTallestFirstFound) {
    platform::ui::NativeView tree;
    EXPECT_EQ(PerfRun::mainScroll(&tree), nullptr);
    EXPECT_EQ(PerfRun::mainScroll(nullptr), nullptr);
    platform::ScrollView* first = surfaceRunScroll(tree, 400);
    platform::ScrollView* second = surfaceRunScroll(tree, 600);
    EXPECT_EQ(PerfRun::mainScroll(&tree), second);
    // The range is what the clip cannot show at once: 600 - 100 = 500.
    EXPECT_EQ(PerfRun::scrollRange(*second), 500);
    // A tie keeps the first found; a nested one is found too.
    platform::ScrollView* nested = surfaceRunScroll(*first, 700);
    // This one is as tall as the nested one but is a later child of the tree. Expecting the nested
    // one to win also fixes the search order: the inside of the first scroll view is visited
    // before its later siblings.
    surfaceRunScroll(tree, 700);
    EXPECT_EQ(PerfRun::mainScroll(&tree), nested);
}

TEST_F(SurfaceRunTest, ScrollingTravelsFromTheDocumentsStart) {
    // The range here is 400 - 100 = 300. Unflipped, the clip's y runs from 300 down to 0; flipped,
    // it runs from 0 up to 300. The document's origin goes from -300 to 0 in both, so the visible
    // travel is the same.
    struct Case {
        bool flipped;
        double fraction;
        double clipY;
        double documentY;  // the document's origin in the scroll view
    } cases[] = {
        // An unflipped document starts at its top, which is its highest y.
        {false, 0, 300, -300},
        {false, 1, 0, 0},
        {true, 0, 0, -300},
        {true, 1, 300, 0},
    };
    for (const Case& c : cases) {
        // A new tree for each case keeps the scroll position of one case out of the next.
        platform::ui::NativeView tree;
        platform::ScrollView* scroll = surfaceRunScroll(tree, 400, c.flipped);
        PerfRun::scrollTo(*scroll, PerfRun::scrollRange(*scroll), c.fraction);
        EXPECT_EQ(scroll->clipBounds().minY(), c.clipY) << c.flipped << " " << c.fraction;
        EXPECT_EQ(scroll->documentView()->frame().minY(), c.documentY)
            << c.flipped << " " << c.fraction;
    }
}

class PanelRunSession : public testing::SessionFixture {};

// This test verifies the dial-wheel run on a real parked face: a volume dial parked in the top
// right is turned forward and back on its wheel, and its moving frames are counted.
TEST_F(PanelRunSession, TheDialWheelRunTurnsAParkedFace) {
    platform::Bundle::main().setDeveloperBuild(true);
    launch();
    RadialConfig config = ConfigManager::shared().config();
    SliceConfig dial;
    dial.label = "Volume";
    dial.icon = "speaker.wave.2";
    dial.actionType = "dial";
    dial.hotkey = "sys:volumeUp";
    dial.script = "sys:volumeDown";
    dial.dialCorner = "tr";
    config.setSlices({dial}, *config.startRef(std::string(MenuStoreKey::universal)));
    ConfigManager::shared().save(config);
    // The refresh follows the save so that the controller works from a config that already holds
    // the dial.
    CornerDialController::shared().refresh();
    // Taken after the setup, so that lines logged while launching and parking are left out of the
    // counts below.
    const std::size_t from = lineCount();
    platform::DistributedNotificationCenter::default_().post("com.kestramond.dev.perfDialTurn");
    advance(0.1);
    EXPECT_TRUE(PerfRun::surfaceRunning);
    for (int i = 0; i < 2000 && PerfRun::surfaceRunning; ++i) advance(1.0 / 120);
    EXPECT_FALSE(PerfRun::surfaceRunning);
    const auto summary =
        linesWith("[SURFACERUN] dial wheel \u2014 build kestramond-main, 5 reps: ", from);
    ASSERT_EQ(summary.size(), 1u);
    int moving = 0;
    // The 6 skips the text "reps: " itself; %d would stop at its first letter and read nothing.
    EXPECT_EQ(std::sscanf(summary[0].c_str() + summary[0].find("reps: ") + 6, "%d", &moving), 1);
    EXPECT_GT(moving, 10) << summary[0];
    // Five reps, each forward and back, give ten plays, and each play logs its own frames line.
    EXPECT_EQ(linesWith("[FRAMES:dial wheel]", from).size(), 10u);
}

TEST_F(PanelRunSession, APanelRunMeasuresItsEightPhasesAndRestoresTheTracer) {
    platform::Bundle::main().setDeveloperBuild(true);
    launch();
    const std::size_t from = lineCount();
    auto& center = platform::DistributedNotificationCenter::default_();
    // Nothing is on screen, so each request ends with its own message. The second is not refused
    // as already running, which shows that the first left no run behind.
    center.post("com.kestramond.dev.perfStripFlip");
    center.post("com.kestramond.dev.perfDialTurn");
    advance(0.1);
    EXPECT_FALSE(PerfRun::surfaceRunning);
    EXPECT_EQ(linesWith("[SURFACERUN] strip flip: nothing on screen to play", from).size(), 1u);
    EXPECT_EQ(linesWith("[SURFACERUN] dial wheel: nothing on screen to play", from).size(), 1u);

    // The state is recorded, not assumed, because the run has to put back whatever it found.
    const bool tracing = StallTracer::shared().isRunning();
    center.post("com.kestramond.dev.perfPanels");
    advance(0.1);
    EXPECT_TRUE(PerfRun::surfaceRunning);
    // Posted in the middle of the panel run to cause the single refusal counted below.
    center.post("com.kestramond.dev.perfDialTurn");
    // Steps of 0.1 s are enough here, as frames are not counted exactly; 100 of them cap the wait
    // at 10 s.
    for (int i = 0; i < 100 && PerfRun::surfaceRunning; ++i) advance(0.1);
    EXPECT_FALSE(PerfRun::surfaceRunning);
    EXPECT_EQ(StallTracer::shared().isRunning(), tracing);

    EXPECT_EQ(linesWith("[SURFACERUN] panels \u2014 build kestramond-main: side panel open \u00b7 "
                        "side panel scroll \u00b7 side panel close \u00b7 settings open \u00b7 "
                        "settings scroll \u00b7 settings close \u00b7 setup open \u00b7 setup close",
                        from)
                  .size(),
              1u);
    EXPECT_EQ(linesWith("[SURFACERUN] refused \u2014 already running", from).size(), 1u);
    EXPECT_EQ(linesWith("[SURFACERUN] settings scroll: no scroll view 0 pt to scroll", from).size(),
              1u);
    const char* phases[] = {"side panel open", "side panel scroll", "side panel close",
                            "settings open",   "settings scroll",   "settings close",
                            "setup open",      "setup close"};
    // Each phase must log one call time and one passes line. That includes the settings scroll,
    // even though it found nothing to scroll.
    for (const char* phase : phases) {
        EXPECT_EQ(linesWith("[SURFACERUN] " + std::string(phase) + ": the call itself took ", from)
                      .size(),
                  1u)
            << phase;
        EXPECT_EQ(linesWith("[PASSES] " + std::string(phase) + ": ", from).size(), 1u) << phase;
    }
    // The phases that watched a view on screen report their frames.
    EXPECT_EQ(linesWith("[FRAMES:side panel open]", from).size(), 1u);
    EXPECT_EQ(linesWith("[FRAMES:settings open]", from).size(), 1u) << "the real settings window";
    EXPECT_EQ(linesWith("[SURFACERUN] panels done", from).size(), 1u);
}

}  // namespace
}  // namespace kestramond
