/*
 * Drives the arrow-hiding calls of CustomCursor on two simulated displays and checks that hides
 * and shows cancel out. Each row of the table calls hides, shows or timed holds, moves the
 * simulated clock where a timeout matters, then reads the result from the cursor control's
 * counters, the journal of cursor calls and the captured log lines. CustomCursor is reached
 * through static calls, so its state outlives a row: a row has to give the arrow back before the
 * next one starts. The last test covers the style and scope settings that decide whether a hide
 * happens at all.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/windows/CustomCursor.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimCursorControl.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/shell/ConfigEdit.h"

namespace kestramond {
namespace {

using platform::sim::CursorCalled;

// The helpers and the re-exported fixture methods are public because the rows reach them through
// an ArrowBalance reference; from the derived test class, protected access through a base
// reference would not compile.
class ArrowBalance : public platform::testing::PlatformFixture {
public:
    using PlatformFixture::advance;
    using PlatformFixture::cursorControl;
    using PlatformFixture::runUntilIdle;
    void SetUp() override {
        PlatformFixture::SetUp();
        ConfigManager::shared().load();
        desktop().addScreen(platform::sim::Desktop::screen({1512, 0}, {1920, 1080}, 1));
        // The callback captures this fixture, so it must be removed in TearDown before `lines` is
        // destroyed.
        DebugLog::setOnLine([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        DebugLog::setOnLine(nullptr);
        PlatformFixture::TearDown();
    }
    void style(const std::string& cursorStyle, const std::string& scope) {
        testing::editConfig([&](RadialConfig& c) {
            c.cursorStyle = cursorStyle;
            c.cursorScope = scope;
        });
    }
    // Counts the captured lines that contain the text anywhere, not only at their start.
    int count(const std::string& prefix) {
        runUntilIdle();  // the log hands its lines over on the main queue
        int n = 0;
        for (const auto& l : lines) n += l.find(prefix) != std::string::npos;
        return n;
    }
    // Counts the show calls for one display since the journal was last cleared, which the row loop
    // does before each row.
    int shows(std::uint32_t display) {
        int n = 0;
        for (const auto& c : journal().effects<CursorCalled>())
            n += c.call == CursorCalled::Call::show && c.display == display;
        return n;
    }
    std::vector<std::string> lines;
};

// This test verifies that every display hide gets exactly one show, case by case: each row runs
// its steps on two displays and ends with no hide in force and no show without a hide.
TEST_F(ArrowBalance, EveryHideGetsOneShow) {
    struct Row {
        const char* name;
        std::function<void(ArrowBalance&)> run;
    };
    const Row rows[] = {
        {"a double hide hides once",
         [](ArrowBalance& t) {
             t.style("dot", "local");
             CustomCursor::hide();
             CustomCursor::hide();
             // Two calls, yet one hide per display: the second finds the arrow already hidden.
             EXPECT_EQ(t.cursorControl().hidesOn(1), 1);
             EXPECT_EQ(t.cursorControl().hidesOn(2), 1);
             CustomCursor::show(false);
         }},
        {"a global show without force keeps the arrow hidden",
         [](ArrowBalance& t) {
             t.style("dot", "global");
             CustomCursor::hide();
             CustomCursor::show(false);
             EXPECT_TRUE(CustomCursor::hidden());
             EXPECT_TRUE(CustomCursor::watchdogRunning());
             // One hide on each of the two displays.
             EXPECT_EQ(t.cursorControl().hidesInForce(), 2);
             // Under the global scope only the forced show gives the arrow back, and the row must
             // end with no hide in force.
             CustomCursor::show(true);
         }},
        {"three reinforcements, then four shows per display",
         [](ArrowBalance& t) {
             t.style("dot", "global");
             CustomCursor::hide();
             for (int i = 0; i < 3; ++i) CustomCursor::reinforceHide();
             EXPECT_EQ(CustomCursor::depth(), 3);
             // The first hide plus three reinforcements make four per display, while the depth
             // counts the reinforcements alone. The single show below must undo all four.
             EXPECT_EQ(t.cursorControl().hidesOn(2), 4);
             CustomCursor::show(true);
             EXPECT_EQ(t.shows(1), 4);
             EXPECT_EQ(t.shows(2), 4);
             EXPECT_EQ(CustomCursor::depth(), 0);
         }},
        {"a repeated hold hides once and pushes the timeout out",
         [](ArrowBalance& t) {
             // The loop has set the "system" style, so this hold hides the arrow whatever the
             // style says.
             CustomCursor::flightHold().hold(1, "STRANDED");
             t.advance(0.8);
             CustomCursor::flightHold().hold(1, "STRANDED");
             EXPECT_EQ(t.count("[CURSOR] flight hide"), 1);
             EXPECT_EQ(t.cursorControl().hidesInForce(), 2);
             // Now 1.3 s after the first hold but only 0.5 s after the second, from which the
             // timeout runs. The next step reaches 1.1 s after the second, and the arrow is back.
             t.advance(0.5);
             EXPECT_TRUE(CustomCursor::flightHold().hidden()) << "1.3 s after the first hold";
             t.advance(0.6);
             EXPECT_FALSE(CustomCursor::flightHold().hidden());
             EXPECT_EQ(t.count("[CURSOR] flight show — arrow back (STRANDED)"), 1);
         }},
        {"a release after the timeout does nothing",
         [](ArrowBalance& t) {
             CustomCursor::dialHold().hold(1, "the dial rested");
             t.advance(1.1);
             CustomCursor::dialHold().release("the pointer moved");
             // The one show line comes from the timeout; the late release must not add another.
             EXPECT_EQ(t.count("[CURSOR] dial turn show"), 1);
         }},
        {"a move on the tap thread releases the dial hold on the main queue",
         [](ArrowBalance& t) {
             CustomCursor::dialHold().hold(1, "the dial rested");
             CustomCursor::dialTurnHiddenForTap.store(true);
             std::thread tap([] {
                 // The exchange reads and clears the flag in one step, so of several moves only
                 // one queues a release.
                 if (CustomCursor::dialTurnHiddenForTap.exchange(false))
                     platform::MainQueue::async(
                         [] { CustomCursor::dialHold().release("the pointer moved"); });
             });
             // Joining first ensures the release is already queued when the main queue is drained.
             tap.join();
             t.runUntilIdle();
             EXPECT_FALSE(CustomCursor::dialHold().hidden());
             EXPECT_FALSE(CustomCursor::dialTurnHiddenForTap.load());
         }},
        {"missing private calls still balance",
         [](ArrowBalance& t) {
             t.cursorControl().privateCallsMissing = true;
             t.style("dot", "local");
             CustomCursor::hide();
             CustomCursor::reinforceHide();
             // The hold overlaps the hide and its reinforcement; each is ended by its own call
             // below.
             CustomCursor::flightHold().hold(1, "STRANDED");
             CustomCursor::show(false);
             CustomCursor::flightHold().release("flight end");
             EXPECT_GE(t.count("[CURSOR] SetsCursorInBackground unavailable"), 1);
         }},
        {"an unreadable display list uses the main display",
         [](ArrowBalance& t) {
             t.cursorControl().displayListFails = true;
             CustomCursor::flightHold().hold(1, "STRANDED");
             EXPECT_EQ(CustomCursor::flightHold().displays(), std::vector<std::uint32_t>{1});
             // The list works again before the release, which must still show only display 1, as
             // recorded by the hold. Reading the list anew would send display 2 a show without a
             // hide.
             t.cursorControl().displayListFails = false;
             CustomCursor::flightHold().release("flight end");
         }},
        {"the watchdog restores a local-scope arrow the ring left hidden",
         [](ArrowBalance& t) {
             t.style("dot", "local");
             CustomCursor::hide();
             // No ring is open here, so just over a second is enough for the watchdog to act
             // without any show call.
             t.advance(1.01);
             EXPECT_FALSE(CustomCursor::hidden());
             EXPECT_EQ(t.count("[CURSOR] watchdog restored the arrow (menu not open)"), 1);
         }},
        {"a show without a hide does nothing",
         [](ArrowBalance&) {
             // Nothing is checked here: a stray show would appear in the loop's count of unmatched
             // shows.
             CustomCursor::show(true);
             CustomCursor::flightHold().release("flight end");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts from the same settings, empty records and working display calls, so a
        // fault switched on by one row cannot reach the next.
        style("system", "local");
        journal().clear();
        lines.clear();
        cursorControl().privateCallsMissing = false;
        cursorControl().displayListFails = false;
        row.run(*this);
        // The two counts catch opposite errors: a hide left over, and a show too many.
        EXPECT_EQ(cursorControl().hidesInForce(), 0);
        EXPECT_EQ(cursorControl().unmatchedShows(), 0);
    }
}

// This test verifies the style rules: any stored style but "system" counts as on and is logged
// as "dot"; the arrow is wanted hidden over an open ring, or everywhere with the global scope.
TEST_F(ArrowBalance, StyleAndScopeRules) {
    style("ring", "local");
    EXPECT_TRUE(CustomCursor::styleEnabled());
    EXPECT_TRUE(CustomCursor::wantsArrowHidden(true));
    EXPECT_FALSE(CustomCursor::wantsArrowHidden(false));
    CustomCursor::hide();
    EXPECT_EQ(count("[CURSOR] system arrow hidden (style=dot)"), 1);
    CustomCursor::show(true);
    style("dot", "global");
    // No ring is open, yet the global scope wants the arrow hidden.
    EXPECT_TRUE(CustomCursor::wantsArrowHidden(false));
    style("system", "global");
    // The "system" style wins over both the global scope and an open ring.
    EXPECT_FALSE(CustomCursor::wantsArrowHidden(true));
    CustomCursor::hide();
    EXPECT_EQ(cursorControl().hidesInForce(), 0) << "the system style never hides";
}

}  // namespace
}  // namespace kestramond
