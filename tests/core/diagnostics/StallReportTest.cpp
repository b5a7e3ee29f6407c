/*
 * Checks the text reports on a main loop that runs late: a census of pass lengths, single stack
 * traces, and a comparison of stack samples from slow and normal passes. Traces are first folded
 * and shortened, then joined into one line. The comparison assigns each sample to the pass that
 * contains its time, then ranks frames by how much more often they occur in slow passes. The
 * expected strings are compared in full, so wording, rounding and row order are all part of the
 * check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KestramondCore/diagnostics/StallReport.h"

namespace kestramond {
namespace {

TEST(StallReportTest, TheCensusCountsPassesByWallTimeAndAveragesTheSlowOnes) {
    // The awake figure is the wall total over the 2 seconds, (0.5 + 5 + 12) / 2 = 8.75, shown as
    // 8.8. CPU works the same way: 11.25 / 2 gives 5.6. The closing averages cover just the pass
    // of 12 ms.
    EXPECT_EQ(StallReport::passCensus({0.5, 5, 12}, {0.25, 2, 9}, 2),
              "2 passes/s (<1ms 1 \u00b7 1\u20134 0 \u00b7 4\u20138 1 \u00b7 \u22658 1), 8.8 ms/s "
              "awake, 5.6 ms/s CPU; the \u22658 ms passes: 12.0 ms wall, 9.0 ms CPU on average");
    // A pass at a bucket's bound goes to the higher bucket; CPU times shorter than the walls
    // pair as far as they go; nothing slow averages to 0.
    EXPECT_EQ(StallReport::passCensus({1, 4, 8}, {}, 1),
              "3 passes/s (<1ms 0 \u00b7 1\u20134 1 \u00b7 4\u20138 1 \u00b7 \u22658 1), 13.0 ms/s "
              "awake, 0.0 ms/s CPU; the \u22658 ms passes: 8.0 ms wall, 0.0 ms CPU on average");
}

TEST(StallReportTest, TracesFoldRuntimePlumbingAndCutLongFramesOnlyInWindows) {
    const std::vector<StallReport::Frame> frames = {
        {"Kestramond`draw()+4", "Kestramond"},
        {"libsystem_kernel.dylib`mach_msg+8", "libsystem_kernel.dylib"},
        {"libsystem_pthread.dylib`start+1", "libsystem_pthread.dylib"},
        {"libc.so.6`poll+3", "libc.so.6"},
        {"Kestramond`main+9", "Kestramond"},
        {"libobjc.A.dylib`objc_msgSend+2", "libobjc.A.dylib"},
    };
    // Neighbouring runtime frames shrink to a single ellipsis, so the three between draw and main
    // leave one mark. The objc frame after main is a run of its own and gets another.
    const auto stack = StallReport::collapse(frames);
    EXPECT_EQ(stack, (std::vector<std::string>{"Kestramond`draw()+4", "\u2026",
                                               "Kestramond`main+9", "\u2026"}));

    const std::string longFrame = "Kestramond`" + std::string(120, 'f') + "+0";
    const std::string cut = longFrame.substr(0, 110) + "\u2026";
    // Times are rounded to whole milliseconds, 42.4 to 42 and 31.6 to 32. The long frame has 133
    // characters and is cut to 110 plus an ellipsis, while the plain trace below keeps it whole.
    EXPECT_EQ(StallReport::windowTrace("folder open", 42.4, 31.6, "fire", {longFrame, "x"}),
              "[STALL-TRACE] folder open +42ms pass 32ms, last mark 'fire' \u2014 " + cut + " < x");
    EXPECT_EQ(StallReport::plainTrace(61, "open", {longFrame, "x"}),
              "[STALL-TRACE] main thread 61ms late, last mark 'open' \u2014 " + longFrame + " < x");
    // At most 24 frames in a window's trace and 32 outside one.
    const std::vector<std::string> deep(40, "f");
    // Frames are counted as separators plus one, which holds because the head of the line contains
    // no " < ".
    auto countFrames = [](const std::string& line) {
        std::size_t n = 1;
        for (std::size_t at = line.find(" < "); at != std::string::npos;
             at = line.find(" < ", at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(countFrames(StallReport::windowTrace("w", 0, 0, "m", deep)), 24u);
    EXPECT_EQ(countFrames(StallReport::plainTrace(0, "m", deep)), 32u);

    // An empty module and a missing symbol each turn into a question mark, so the line keeps its
    // shape.
    EXPECT_EQ(StallReport::frameText("", std::nullopt, 0), "?`?+0");
    EXPECT_EQ(StallReport::reportName("K", std::string(120, 's')),
              "K`" + std::string(90, 's') + "\u2026");
    // A name of exactly 90 characters is kept without an ellipsis; the cut starts at 91.
    EXPECT_EQ(StallReport::reportName("K", std::string(90, 's')), "K`" + std::string(90, 's'));
    // The limit counts characters, not bytes. In UTF-8 each of these letters takes two bytes, so a
    // cut by bytes would keep one letter instead of two.
    EXPECT_EQ(StallReport::prefix("\u00e9\u00e9\u00e9", 2), "\u00e9\u00e9");
}

// Ticks are microseconds here (msPerTick 0.001); passes of 2 ms are normal, of 20 ms slow.
class StallReportPasses : public ::testing::Test {
protected:
    // Start and end of each pass in ticks. With a limit of 8 ms the middle pass alone is slow.
    const std::vector<StallReport::Pass> passes = {{0, 2000}, {10000, 30000}, {40000, 42000}};
    std::vector<std::string> report(std::vector<StallReport::Sample> samples) {
        return StallReport::slowPassReport(std::move(samples), passes, 0.001, 8, 3, "Kestramond");
    }
};

TEST_F(StallReportPasses, OnlySlowSamplesOrSamplesBetweenPassesGiveTheFirstRowAlone) {
    // Both samples lie in the slow pass, which leaves no normal share to compare with, so the
    // report stops after its count.
    EXPECT_EQ(report({{15000, {"Kestramond`slow"}}, {20000, {"Kestramond`slow"}}}),
              (std::vector<std::string>{
                  "[SLOWPASS] 2 samples in 1 slow passes, 0 in normal ones (3 passes)"}));
    // 5000 and 35000 fall between passes, 50000 after the last.
    EXPECT_EQ(report({{5000, {"a"}}, {35000, {"a"}}, {50000, {"a"}}, {1000, {"b"}}}),
              (std::vector<std::string>{
                  "[SLOWPASS] 0 samples in 1 slow passes, 1 in normal ones (3 passes)"}));
}

TEST_F(StallReportPasses, SlowPassesAreComparedWithNormalOnesByShare) {
    // Stacks run from the innermost frame outwards. Times 1000 and 41000 fall in the normal
    // passes, the other three in the slow one.
    const std::vector<std::string> rows = report({
        {1000, {"Kestramond`idle", "Kestramond`main"}},
        {41000, {"Kestramond`idle", "Kestramond`main"}},
        {12000,
         {"libsystem_kernel.dylib`mach_msg_trap", "QuartzCore`commit", "Kestramond`layout",
          "Kestramond`main"}},
        {20000,
         {"Kestramond`paint", "QuartzCore`CABackingStoreUpdate_", "-[NSView display]",
          "Kestramond`main"}},
        // Samples come in any order: sorted by time before the walk.
        {25000, {"Kestramond`paint", "Kestramond`layout", "Kestramond`main"}},
    });
    // Shares are per sample: layout is in two of three slow stacks, hence 67%. Rows go by the gap
    // between slow and normal, ties by name, so main with no gap comes last and idle, absent from
    // slow stacks, gets no row. The "own" rows keep the app's frames and rank by slow share. A
    // "leaf" is a stack's first frame. The wait part names the system frame that called mach_msg,
    // and the display part lists what else is on the stack that updates a backing store.
    const std::vector<std::string> expected = {
        "[SLOWPASS] 3 samples in 1 slow passes, 2 in normal ones (3 passes)",
        "[SLOWPASS] slow   67% \u00b7 normal    0%  Kestramond`layout",
        "[SLOWPASS] slow   67% \u00b7 normal    0%  Kestramond`paint",
        "[SLOWPASS] slow   33% \u00b7 normal    0%  -[NSView display]",
        "[SLOWPASS] slow   33% \u00b7 normal    0%  QuartzCore`CABackingStoreUpdate_",
        "[SLOWPASS] slow   33% \u00b7 normal    0%  QuartzCore`commit",
        "[SLOWPASS] slow   33% \u00b7 normal    0%  libsystem_kernel.dylib`mach_msg_trap",
        "[SLOWPASS] slow  100% \u00b7 normal  100%  Kestramond`main",
        "[SLOWPASS] own  slow  100% \u00b7 normal  100%  Kestramond`main",
        "[SLOWPASS] own  slow   67% \u00b7 normal    0%  Kestramond`layout",
        "[SLOWPASS] own  slow   67% \u00b7 normal    0%  Kestramond`paint",
        "[SLOWPASS] leaf 66.7%  Kestramond`paint",
        "[SLOWPASS] leaf 33.3%  libsystem_kernel.dylib`mach_msg_trap",
        "[SLOWPASS] wait: 1 slow samples blocked in mach_msg; the system frames that asked:",
        "[SLOWPASS] wait  100%  QuartzCore`commit",
        "[SLOWPASS] display: 1 slow samples redraw a CPU-backed layer; on their stacks:",
        "[SLOWPASS] display  100%  -[NSView display]",
        "[SLOWPASS] display  100%  Kestramond`main",
        "[SLOWPASS] display  100%  Kestramond`paint",
    };
    EXPECT_EQ(rows, expected);
}

}  // namespace
}  // namespace kestramond
