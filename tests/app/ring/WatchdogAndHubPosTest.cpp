// The body's build watchdog and the hub unit frame: its z, its animation rule and the rationed
// "[HUBPOS]" line.

#include "Kestramond/diagnostics/RedrawCensus.h"
#include "Platform/foundation/UserDefaults.h"
#include "RingFixture.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;

// Calls the body's build watchdog and the hub's frame directly, then checks their effects on the
// frame meter, the redraw census and the log. The hub's line budget is a static counter that the
// base fixture zeroes before each test, so the line numbers expected here start at 1. Log lines
// arrive through a queue, which has to run before they are read.
class WatchdogAndHubPosTest : public testing::RingFixture {
protected:
    void frameHub(int times) {
        for (int k = 0; k < times; ++k) (void)content.hubUnitFrame(content.hubUnit());
    }
    // Lets "[HUBPOS]" lines through to the log. Call it before framing the hub, since frames spend
    // the budget even while the channel is off.
    static void hubPosChannel() {
        platform::UserDefaults::standard().set(DebugLog::kProbesKey, std::string("HUBPOS"));
    }
};

TEST_F(WatchdogAndHubPosTest, SlowBuildsAreLoggedAndMarked) {
    struct Case {
        double ms;
        bool hook;
        std::string line;  // empty: none
        std::string mark;  // empty: none
    };
    // The limit is 8 ms with a small tolerance: 8 + 1e-10 still passes, 8.4 does not. The text
    // shows whole milliseconds, with the tie 8.5 going to the even 8 and 12.6 to 13. The mark is
    // set even when no hook listens.
    const Case cases[] = {
        {8.0, true, "", ""},
        {8.0 + 1e-10, true, "", ""},
        {8.4, true, "[BODY-SLOW] 8ms", "body 8ms"},
        {8.4, false, "", "body 8ms"},
        {8.5, true, "[BODY-SLOW] 8ms", "body 8ms"},
        {12.6, true, "[BODY-SLOW] 13ms", "body 13ms"},
    };
    for (const Case& c : cases) {
        FrameMeter& meter = FrameMeter::shared();
        meter.beginSession("open");  // fresh counters, and a session the mark can land in
        std::vector<std::string> lines;
        if (c.hook)
            DebugLog::setOnLine([&](const std::string& line) { lines.push_back(line); });
        else
            DebugLog::setOnLine(nullptr);
        KestramondContent::bodyBuildFinished(c.ms);
        runUntilIdle();
        // The hook holds a reference to this pass's vector, so it is removed before the vector
        // goes away, but only after the queue has delivered.
        DebugLog::setOnLine(nullptr);
        EXPECT_EQ(meter.bodyBuilds, 1);
        EXPECT_DOUBLE_EQ(meter.bodyMs, c.ms);
        ASSERT_EQ(lines.size(), c.line.empty() ? 0u : 1u) << c.ms;
        if (!c.line.empty()) {
            EXPECT_EQ(lines[0].substr(lines[0].find("[BODY")), c.line);
        }
        // Without a slow build, the last mark is still the "open" that began the session.
        EXPECT_EQ(meter.lastMarkLabel(), c.mark.empty() ? "open" : c.mark) << c.ms;
    }
}

TEST_F(WatchdogAndHubPosTest, EveryBodyBuildIsMeteredAndCensused) {
    RedrawCensus::beginLive(&model);
    FrameMeter::shared().bodyBuilds = 0;
    host();
    EXPECT_EQ(FrameMeter::shared().bodyBuilds, 1);
    EXPECT_EQ(RedrawCensus::counts().at("ring.body"), 1);
    EXPECT_EQ(RedrawCensus::counts().at("hub"), 1);
    // The change makes the hosted view stale, so the next host() call builds the body a second
    // time.
    model.showHitTestDebug = true;
    host();
    EXPECT_EQ(FrameMeter::shared().bodyBuilds, 2);
    RedrawCensus::end();
}

TEST_F(WatchdogAndHubPosTest, BudgetIsSpentWithTheChannelOffAndCappedWhileMuted) {
    hookLines();
    frameHub(15);
    EXPECT_EQ(KestramondContent::hubPosLines, 12) << "spent without a channel";
    model.gooMuted = true;
    // Muting raises the cap on the same counter from 12 to 40: 28 of these frames count and the
    // last 12 add nothing.
    frameHub(40);
    EXPECT_EQ(KestramondContent::hubPosLines, 40);
    EXPECT_TRUE(linesContaining("[HUBPOS]").empty());
}

TEST_F(WatchdogAndHubPosTest, MutedFromTheStartWritesFortyLines) {
    hubPosChannel();
    hookLines();
    model.gooMuted = true;
    frameHub(41);
    const auto lines = linesContaining("[HUBPOS]");
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_EQ(lines.back().substr(0, 12), "[HUBPOS] #40");
}

TEST_F(WatchdogAndHubPosTest, LinesAndZByCompassState) {
    hubPosChannel();
    hookLines();
    const double home = h();
    char homeText[32];
    std::snprintf(homeText, sizeof homeText, "%.1f", home);
    struct Case {
        CompassTransition transition;
        double z;
        bool drops;
        std::string lean;
    };
    // Only the committed state lowers the hub to -1, while both committed and arriving drop the
    // animation.
    const Case cases[] = {
        {CompassTransition::leaning(0, 0), 0, false, "lean=0/0.00 swapT=0.00"},
        {CompassTransition::committed(3, 1.4, "main"), -1, true, "lean=3/1.40 swapT=1.00"},
        {CompassTransition::idle(), 0, false, "lean=-/0.00 swapT=0.00"},
        {CompassTransition::arriving(), 0, true, "lean=-/0.00 swapT=0.00"},
    };
    for (const Case& c : cases) {
        model.compassTransition = c.transition;
        // With no lean, the logged centre stays equal to home.
        model.compassHubLean = platform::Size(0, 0);
        frameHub(1);
        EXPECT_EQ(content.hubUnitZ(), c.z);
        EXPECT_EQ(content.hubDropsAnimation(), c.drops);
    }
    const auto lines = linesContaining("[HUBPOS]");
    ASSERT_EQ(lines.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        const std::string expected = "[HUBPOS] #" + std::to_string(k + 1) + " centre=(" +
                                     homeText + "," + homeText + ") home=" + homeText + " " +
                                     cases[k].lean + " swallow=1.00 bodyT=1.00 muted=n layer=";
        EXPECT_EQ(lines[k], expected);
    }
}

}  // namespace
}  // namespace kestramond
