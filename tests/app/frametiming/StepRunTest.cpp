// The step scenarios of the timing runs through the real ring: the layer run's two flips, the
// arrange run's carry and drop, runs that find nothing to measure; the window censuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Kestramond/diagnostics/PerfRun.h"
#include "Kestramond/library/panel/PillLibraryPanel.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/view/FrameBeat.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/VisualEffectView.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/BackdropLayer.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/log/LogCapture.h"
#include "tests/app/menu/SessionFixture.h"

namespace kestramond {
namespace {

// Each test saves a ring, posts the notification of one scenario and lets the real ring play its
// steps while the clock is advanced. The results are then read from the log, where a repetition's
// steps share one passes line.
class StepRunSession : public testing::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        // Set before any test calls launch(), as a launch without the flag leaves the run
        // notifications without effect.
        platform::Bundle::main().setDeveloperBuild(true);
    }
    static SliceConfig stepPill(std::string label, bool folder = false) {
        SliceConfig p;
        p.label = std::move(label);
        if (folder) {
            p.actionType = "submenu";
            // The child is built by the same function with folder left false, which ends the
            // recursion after one level. It reads p.label because label has already been moved.
            p.children = std::vector<SliceConfig>{stepPill(p.label + " kid")};
        }
        return p;
    }
    // The main ring's first layer, and a second layer when `second`.
    static void mainRing(std::vector<SliceConfig> rows, bool second = false) {
        RadialConfig copy = ConfigManager::shared().config();
        const auto ref = copy.startRef("universal");
        ASSERT_TRUE(ref);
        // Copied rather than moved, because a second layer gets the same pills further down.
        ASSERT_TRUE(copy.setSlices(rows, *ref));
        auto& layers = copy.menus["universal"].layers;
        // Drops the layers the configuration already had beside the start layer. Otherwise a ring
        // saved with one layer could still offer the layer run something to flip to.
        std::erase_if(layers, [&](const auto& layer) { return layer.id != ref->layerID; });
        if (second) {
            ASSERT_TRUE(copy.addLayer("universal", "Two", rows));
        }
        ConfigManager::shared().save(std::move(copy));
    }
    // Waits up to 600 steps, 60 s of simulated time, after the step that delivers the
    // notification. A run with nothing to measure may be over within that first step, and then the
    // loop is skipped.
    void run(const std::string& notification) {
        platform::DistributedNotificationCenter::default_().post(notification);
        advance(0.1);
        for (int i = 0; i < 600 && PerfRun::running; ++i) advance(0.1);
        EXPECT_FALSE(PerfRun::running);
        EXPECT_FALSE(ring().isVisible());
    }
};

TEST_F(StepRunSession, ALayerRunFlipsToTheSecondLayerAndBackInEachRepetition) {
    launch();
    std::vector<SliceConfig> rows;
    for (int i = 0; i < 8; ++i) rows.push_back(stepPill("p" + std::to_string(i)));
    mainRing(rows, true);
    const std::size_t from = lineCount();
    run("com.kestramond.dev.perfLayer");
    for (int n = 1; n <= 5; ++n) {
        const std::string rep = "layer rep " + std::to_string(n);
        const auto passes = linesWith("[PASSES] " + rep + ": ", from);
        ASSERT_EQ(passes.size(), 1u) << n;
        // The results in step order, each done when its flip ended.
        const auto two = passes[0].find(" \u00b7 layer 2 done ");
        ASSERT_NE(two, std::string::npos) << passes[0];
        // The search starts where layer 2 was found, so it passes only if the flip back is
        // reported after the flip out.
        EXPECT_NE(passes[0].find(" layer 1 done ", two), std::string::npos) << passes[0];
        EXPECT_EQ(linesWith("[PERFRUN] " + rep + " layer 2 rebuilds (", from).size(), 1u);
        const auto figures = linesWith("[PERFRUN] " + rep + ": steady=", from);
        ASSERT_EQ(figures.size(), 1u) << n;
        // Both flips of a repetition must fall into one measured session; a second one would mean
        // the figures were split.
        EXPECT_TRUE(figures[0].ends_with(" \u00b7 1 session(s)")) << figures[0];
    }
    EXPECT_EQ(linesWith("[PERFRUN] done LAYER \u2014 build ", from).size(), 1u);
}

TEST_F(StepRunSession, AnArrangeRunCarriesAPlainPillToItsNeighbourAndBack) {
    launch();
    // The folder comes first so that the run has to pass over it to find two plain pills side by
    // side.
    std::vector<SliceConfig> rows = {stepPill("F", true)};
    for (int i = 0; i < 7; ++i) rows.push_back(stepPill("p" + std::to_string(i)));
    mainRing(rows);
    StandInCalls::clear();
    const std::size_t from = lineCount();
    run("com.kestramond.dev.perfArrange");
    const auto passes = linesWith("[PASSES] arrange rep 1: ", from);
    ASSERT_EQ(passes.size(), 1u);
    // Unlike in the layer run, this checks only that each result is there, not the order.
    for (const char* result : {"enter done", "carry to the neighbour done", "carry back and drop done",
                               "leave done"})
        EXPECT_NE(passes[0].find(result), std::string::npos) << result << " in " << passes[0];
    EXPECT_EQ(linesWith("[PERFRUN] arrange backdrops: ", from).size(), 5u);
    EXPECT_EQ(linesWith("[PERFRUN] arrange glass views: ", from).size(), 5u);
    EXPECT_TRUE(linesWith("[PERFRUN] arrange \u2014 no two", from).empty());
    EXPECT_EQ(linesWith("[EDIT] arrange mode ← perfrun", from).size(), 5u);
    EXPECT_EQ(linesWith("[EDIT] arrange mode → ring (perfrun)", from).size(), 5u);
    // Each carry ends in the arrange mouse-up.
    EXPECT_EQ(linesWith("[EDITDRAG] up with NO press session", from).size() +
                  linesWith("[EDITDRAG] up — dragging=", from).size(),
              5u);
    EXPECT_EQ(linesWith("[PERFRUN] done ARRANGE \u2014 build ", from).size(), 1u);
}

// Each ring lacks just what its scenario needs. In the last one the folder stands between the two
// plain pills, and the first and last rows do not count as neighbours. Such a run says what is
// missing but still ends with one done line, unlike the folder sweep, which stops without one.
TEST_F(StepRunSession, RunsWithNothingToMeasureFinishAtOnce) {
    struct Case {
        const char* notification;
        std::vector<SliceConfig> rows;
        const char* line;
    };
    const Case cases[] = {
        {"com.kestramond.dev.perfLayer", {stepPill("a"), stepPill("b")},
         "[PERFRUN] layer \u2014 this menu has no second layer with a key; nothing to measure"},
        {"com.kestramond.dev.perfArrangeFolder", {stepPill("a"), stepPill("b")},
         "[PERFRUN] arrangeFolder \u2014 this menu has no folder; nothing to measure"},
        {"com.kestramond.dev.perfArrange", {stepPill("a"), stepPill("F", true), stepPill("b")},
         "[PERFRUN] arrange \u2014 no two neighbouring plain pills; no drag"},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notification);
        mainRing(c.rows);
        // Taken again for each case, after its ring is saved, so the single done line counted
        // below belongs to this run.
        const std::size_t from = lineCount();
        run(c.notification);
        // Asks only for at least one line, since the message may be repeated with the repetitions.
        EXPECT_FALSE(linesWith(c.line, from).empty());
        EXPECT_EQ(linesWith("[PERFRUN] done ", from).size(), 1u);
    }
}

TEST_F(StepRunSession, CompassListAndGlassRunsFinishEveryStep) {
    struct Case {
        const char* notification;
        const char* scenario;
        std::vector<const char*> results;
    };
    const Case cases[] = {
        {"com.kestramond.dev.perfCompass", "compass", {"to Universal done"}},
        {"com.kestramond.dev.perfArrangeList",
         "arrangeList",
         {"enter done", "list open done", "list close done", "leave done"}},
        {"com.kestramond.dev.perfArrangeGlass",
         "arrangeGlass",
         {"enter done", "library scroll done", "leave done"}},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        const std::size_t from = lineCount();
        run(c.notification);
        for (int n = 1; n <= 5; ++n) {
            const auto passes =
                linesWith("[PASSES] " + std::string(c.scenario) + " rep " + std::to_string(n) + ": ",
                          from);
            ASSERT_EQ(passes.size(), 1u) << n;
            std::size_t at = 0;
            for (const char* result : c.results) {
                // Each search goes on from the previous hit, so the results must come in the
                // listed order. After a miss the position is npos, and the later searches fail
                // too.
                at = passes[0].find(result, at);
                EXPECT_NE(at, std::string::npos) << result << " in " << passes[0];
            }
        }
        EXPECT_EQ(linesWith("[PERFRUN] done ", from).size(), 1u);
    }
    // These counters run across all three scenarios. The five repetitions of arrangeList account
    // for all of them, so the compass and glass runs must add none.
    EXPECT_EQ(PillLibraryPanel::shared().perfListOpens(), 5);
    EXPECT_EQ(PillLibraryPanel::shared().perfListCloses(), 5);
    // The library column is there; its list scrolls inside the hosting view, not in a native
    // scroll view the glass run could drive.
    EXPECT_EQ(linesWith("[GLASSCULL] no scroll view").size(), 5u);
}

class StepRunTest : public platform::testing::PlatformFixture {};

TEST_F(StepRunTest, TheLibraryScrollRunsToTheEndAndBackCountingCulledGlass) {
    testing::LogCapture log;
    // Each scroll gets a new scratch, so a scrollDone left over from the one before cannot pass
    // for this one's.
    auto scratch = std::make_shared<PerfRun::StepScratch>();
    PerfRun::scrollLibrary(scratch);
    runUntilIdle();
    // The flag must be set even when there is nothing to scroll, because whoever waits for the
    // scroll has only this to tell that it is over.
    EXPECT_TRUE(scratch->scrollDone);
    EXPECT_EQ(log.startingWith("[GLASSCULL] no library").size(), 1u);

    auto panel = std::make_shared<ZonePanel>(platform::Rect{0, 0, 300, 200},
                                             platform::StyleMask::borderless,
                                             platform::BackingStore::buffered, false);
    auto content = std::make_shared<platform::ui::NativeView>();
    panel->setContentView(content);
    // Set after the view is handed to the panel, so the size holds whatever the panel gave it.
    content->setFrame({0, 0, 300, 200});
    PillLibraryPanel::shared().panel = panel;
    panel->orderFront();
    scratch = std::make_shared<PerfRun::StepScratch>();
    PerfRun::scrollLibrary(scratch);
    runUntilIdle();
    EXPECT_TRUE(scratch->scrollDone);
    EXPECT_EQ(log.startingWith("[GLASSCULL] no scroll view").size(), 1u);

    // A 600-point list in a 200-point clip, glass every 100 points; the last one is hidden.
    auto scroll = std::make_shared<platform::ScrollView>(platform::Rect{0, 0, 300, 200});
    auto doc = std::make_shared<platform::ui::NativeView>();
    doc->setFrame({0, 0, 300, 600});
    // The rows are 80 high, at y 0, 100 and so on to 500. The scroll starts with the clip at 400
    // to 600, and after the first frame, a little over 7 points down, its lower edge is just under
    // 393. The top of row 0 at 80 is then 312 points below it, the next rows 212, 112 and 12, and
    // the last two are in view at 0. Only the last is hidden, which gives the count of one off in
    // view.
    for (int i = 0; i < 6; ++i) {
        auto glass = std::make_shared<platform::VisualEffectView>();
        glass->setFrame({0, 100.0 * i, 300, 80});
        glass->setHidden(i == 5);
        doc->addSubview(glass);
    }
    scroll->setDocumentView(doc);
    content->addSubview(scroll);
    scratch = std::make_shared<PerfRun::StepScratch>();
    PerfRun::scrollLibrary(scratch);
    // Steps of 1/120 s let the scroll advance frame by frame. The limit of 400 is about 3.3 s,
    // after which an unfinished scroll fails below.
    for (int i = 0; i < 400 && !scratch->scrollDone; ++i) advance(1.0 / 120);
    runUntilIdle();
    EXPECT_TRUE(scratch->scrollDone);
    // The unflipped list starts at its top: the last two rows are in the clip, the hidden one
    // among them; the others stand below it by their gaps.
    EXPECT_EQ(log.startingWith("[GLASSCULL] frame 1 y="),
              std::vector<std::string>{
                  "[GLASSCULL] frame 1 y=7 off-in-view 1: 312on 212on 112on 12on 0on 0off"});
    // The summary is the last line written. Its 400 points are the full travel, a list of 600 less
    // the 200 that the clip shows.
    const auto last = log.startingWith("[GLASSCULL] ");
    ASSERT_FALSE(last.empty());
    EXPECT_NE(last.back().find(" frames over 400 pt: on screen but OFF (worst frame) "),
              std::string::npos)
        << last.back();
    EXPECT_TRUE(last.back().ends_with(" \u00b7 glass views 6")) << last.back();
    ASSERT_TRUE(PerfRun::glassBeat);
    // The beat object outlives the scroll, so it must have been stopped; a running one would keep
    // ticking after the measurement.
    EXPECT_FALSE(PerfRun::glassBeat->isRunning());
    EXPECT_EQ(log.startingWith("[FRAMES:glass cull scroll]").size(), 1u);
}

TEST_F(StepRunTest, TheWindowCensusesCountBackdropsAndGlass) {
    // No window is on screen yet, and both censuses then give an empty text instead of a zero
    // count.
    EXPECT_EQ(PerfRun::backdropCensus(), "");
    EXPECT_EQ(PerfRun::glassCensus(), "");
    auto window = std::make_shared<platform::Window>(platform::Rect{0, 0, 200, 200}, 0,
                                                     platform::BackingStore::buffered, false);
    auto content = std::make_shared<platform::ui::NativeView>();
    // The view needs a layer of its own before a sublayer can be added to it on the next line.
    content->setWantsLayer(true);
    content->layer()->addSublayer(std::make_shared<platform::drawing::BackdropLayer>());
    const auto glass = [&](platform::Rect frame, bool hidden) {
        auto g = std::make_shared<platform::VisualEffectView>();
        g->setFrame(frame);
        g->setHidden(hidden);
        content->addSubview(g);
    };
    glass({10, 10, 50, 50}, false);    // in view
    // Has the same frame as the one in view, so being hidden must decide before position does, or
    // it would be counted as in view.
    glass({10, 10, 50, 50}, true);     // hidden
    glass({400, 400, 50, 50}, false);  // outside the content: out of view
    window->setContentView(content);
    content->setFrame({0, 0, 200, 200});
    window->orderFront();
    EXPECT_EQ(PerfRun::backdropCensus(), "NSWindow 1");
    // The three groups do not overlap and add up to the total of 3 in front.
    EXPECT_EQ(PerfRun::glassCensus(), "NSWindow 3: 1 in view, 1 out of view, 1 hidden");
    // A scenario made of steps is told here from the folder run, which follows a sweep path
    // instead.
    EXPECT_TRUE(PerfRun::isStepScenario("arrangeGlass"));
    EXPECT_FALSE(PerfRun::isStepScenario("folder"));
}

}  // namespace
}  // namespace kestramond
