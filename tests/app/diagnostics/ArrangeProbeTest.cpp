// The arrange lag probe: its gate, the armed line's switches, the frame gaps and the end check.
#include <algorithm>
#include <string>
#include <vector>

#include "Kestramond/diagnostics/ArrangeProbe.h"
#include "Kestramond/diagnostics/StallTracer.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/UserDefaults.h"
#include "tests/app/log/LoggedFixture.h"

namespace kestramond {
namespace {

// Feeds the arrange probe frame times and library events by hand, moves the fixture's clock
// forward, then reads back the logged lines and StallTracer's shared threshold. A window opens
// with arm, collects gaps and library events, and closes when the end check logs the totals and
// restores the threshold. Frame times are passed in as arguments while the end check waits on the
// clock, so a test controls the two separately. The parameterized class at the end reuses the
// fixture to check only the wording of the switches.
class ArrangeProbeTest : public testing::LoggedFixture {
protected:
    // A developer build alone does not open the gate, as the first test shows: the channel must
    // also be named under the probes key.
    void probeOn() {
        platform::Bundle::main().setDeveloperBuild(true);
        platform::UserDefaults::standard().set(DebugLog::kProbesKey,
                                               std::string(ArrangeProbe::kChannel));
    }
    std::vector<std::string> lines() { return messagesStartingWith("[ARRANGEPROBE]"); }
    double now() { return clock().uptime(); }
};

TEST_F(ArrangeProbeTest, WithTheChannelOffNothingIsArmed) {
    platform::Bundle::main().setDeveloperBuild(true);
    ArrangeProbe::arm("hub");
    ArrangeProbe::frame(now());
    // A 20 ms gap would count as slow in an armed window, so the silence comes from the gate and
    // not from a quick frame.
    ArrangeProbe::frame(now() + 0.02);
    ArrangeProbe::libraryBody();
    ArrangeProbe::libraryCards(3, "first build");
    // Three seconds outlast the window and its end check, so a late totals line would be caught
    // too.
    advance(3);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(StallTracer::shared().threshold, ArrangeProbe::kStall);
}

// This test verifies a whole window: the armed line, a line per gap from the second frame on
// (12.0 ms is not slow, 12.1 ms is), the library lines, nothing past the window, and the totals
// with the stall threshold restored 2.05 s after arming.
TEST_F(ArrangeProbeTest, AWindowLogsEveryGapAndEndsWithTheTotals) {
    probeOn();
    ArrangeProbe::arm("library button");
    EXPECT_EQ(StallTracer::shared().threshold, ArrangeProbe::kArmedStall);
    // The clock stands still between these calls, so the gaps come from the offsets alone: 0.012 -
    // 0 is 12.0 ms and 0.0241 - 0.012 is 12.1 ms.
    const double t = now();
    ArrangeProbe::frame(t);
    ArrangeProbe::frame(t + 0.012);
    ArrangeProbe::frame(t + 0.0241);
    ArrangeProbe::libraryBody();
    ArrangeProbe::libraryCards(3.25, "library, clipboard");
    ArrangeProbe::frame(t + 2);  // past the window
    advance(2.04);
    // At 2.04 s the window is over but the end check is still 0.01 s away, so this body logs
    // nothing while the armed threshold still holds.
    ArrangeProbe::libraryBody();
    EXPECT_EQ(StallTracer::shared().threshold, ArrangeProbe::kArmedStall);
    advance(0.01);
    EXPECT_EQ(StallTracer::shared().threshold, ArrangeProbe::kStall);
    // The 3.25 ms build prints as 3.2 because 3.25 is exact in binary and the tie goes to the even
    // digit.
    EXPECT_EQ(lines(),
              (std::vector<std::string>{
                  "[ARRANGEPROBE] armed (library button) \u2014 frames and 10 ms stalls for 2.0 s "
                  "| layer row shown \u00b7 blur on \u00b7 pointer glides \u00b7 library slides",
                  "[ARRANGEPROBE] frame 1 gap 12.0 ms mark '\u2014'",
                  "[ARRANGEPROBE] frame 2 gap 12.1 ms SLOW mark '\u2014'",
                  "[ARRANGEPROBE] library render 1 mark '\u2014'",
                  "[ARRANGEPROBE] library cards built in 3.2 ms \u2014 changed: library, clipboard",
                  "[ARRANGEPROBE] done \u2014 2 frames, 1 slower than 12 ms"}));
}

TEST_F(ArrangeProbeTest, ArmingAgainRestartsTheCountsAndOnlyTheLastCheckEnds) {
    probeOn();
    ArrangeProbe::arm("hub");
    ArrangeProbe::frame(now());
    ArrangeProbe::frame(now() + 0.016);
    advance(1);
    ArrangeProbe::arm("hub again");
    ArrangeProbe::frame(now());
    ArrangeProbe::frame(now() + 0.0161);
    ArrangeProbe::frame(now() + 0.0322);
    // The clock is now 2.05 s past the first arming, when its end check falls due. That check must
    // neither log totals nor restore the threshold, as the second window runs until 3.05 s.
    advance(1.05);
    EXPECT_TRUE(lines().back().starts_with("[ARRANGEPROBE] frame 2 gap 16.1 ms SLOW"));
    EXPECT_EQ(StallTracer::shared().threshold, ArrangeProbe::kArmedStall);
    advance(1);
    const auto all = lines();
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                            [](const std::string& l) { return l.find("armed") != std::string::npos; }),
              2);
    // Only the second window's two gaps count; the 16 ms gap from before the second arming would
    // have made three.
    EXPECT_EQ(all.back(), "[ARRANGEPROBE] done \u2014 2 frames, 2 slower than 12 ms");
    EXPECT_EQ(StallTracer::shared().threshold, ArrangeProbe::kStall);
}

struct SwitchCase {
    std::vector<const char*> on;
    const char* text;
};

class ArrangeProbeSwitches : public ArrangeProbeTest,
                             public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(ArrangeProbeSwitches, TheArmedLineNamesTheSwitchesInForce) {
    // Keys left out of a case stay unset, which gives the default wording.
    for (const char* key : GetParam().on) platform::UserDefaults::standard().set(key, true);
    EXPECT_EQ(ArrangeProbe::switches(), GetParam().text);
}

// The last case sets both library keys and expects OFF, so noLibrary takes precedence over
// libraryNoSlide.
INSTANTIATE_TEST_SUITE_P(
    Switches, ArrangeProbeSwitches,
    ::testing::Values(
        SwitchCase{{}, "layer row shown \u00b7 blur on \u00b7 pointer glides \u00b7 library slides"},
        SwitchCase{{"dev.lagTest.hideLayerRow", "dev.lagTest.noBlur", "dev.lagTest.pointerJumps"},
                   "layer row HIDDEN \u00b7 blur OFF \u00b7 pointer JUMPS \u00b7 library slides"},
        SwitchCase{{"dev.lagTest.libraryNoSlide"},
                   "layer row shown \u00b7 blur on \u00b7 pointer glides \u00b7 library APPEARS"},
        SwitchCase{{"dev.lagTest.libraryNoSlide", "dev.lagTest.noLibrary"},
                   "layer row shown \u00b7 blur on \u00b7 pointer glides \u00b7 library OFF"}));

}  // namespace
}  // namespace kestramond
