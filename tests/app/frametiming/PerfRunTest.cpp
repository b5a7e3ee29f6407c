// The scripted timing runs: a developer build's still run through the real ring, five
// repetitions measured after each close, the summary and the ledger line; refusals; the medians,
// the entrance lines and the ledger's form.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "Kestramond/diagnostics/PerfRun.h"
#include "Kestramond/diagnostics/RedrawCensus.h"
#include "Kestramond/session/PillDispatch.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/log/LogCapture.h"
#include "tests/app/menu/SessionFixture.h"

namespace kestramond {
namespace {

// Splits the ledger at its line feeds. A run that wrote nothing gives an empty list. A tail
// without a line feed is not returned but fails the check below, because the next append would run
// into it.
std::vector<std::string> perfRunLedger() {
    const auto contents = platform::Files::read(PerfRun::ledgerPath());
    std::vector<std::string> lines;
    std::string line;
    for (char c : contents.bytes) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    EXPECT_TRUE(line.empty()) << "every line ends with a line feed";
    return lines;
}

// Runs are started as a developer would start them, by posting a distributed notification, and
// then move only as the test advances the clock. Progress is read from PerfRun's static state and
// from the log lines written since a remembered line count.
class PerfRunSession : public testing::SessionFixture {
protected:
    void post(const std::string& name) {
        platform::DistributedNotificationCenter::default_().post(name);
    }
    static SliceConfig perfPill(std::string label) {
        SliceConfig p;
        p.label = std::move(label);
        return p;
    }
    static SliceConfig perfFolder(std::string label, int kids, FolderOpenStyle openAs) {
        SliceConfig f = perfPill(std::move(label));
        f.actionType = "submenu";
        f.openAs = openAs;
        std::vector<SliceConfig> children;
        // Uses f.label because the label argument has already been moved into f.
        for (int i = 0; i < kids; ++i) children.push_back(perfPill(f.label + std::to_string(i)));
        f.children = std::move(children);
        return f;
    }
    // The main ring's pills, and folders that bloom.
    static void mainRing(std::vector<SliceConfig> rows) {
        // Edits a copy and saves it whole. A failed ASSERT leaves only this helper, so the
        // configuration then stays unsaved while the calling test goes on.
        RadialConfig copy = ConfigManager::shared().config();
        copy.submenuStyle = "satellite";
        const auto ref = copy.startRef("universal");
        ASSERT_TRUE(ref);
        ASSERT_TRUE(copy.setSlices(std::move(rows), *ref));
        ConfigManager::shared().save(std::move(copy));
    }
    // The first step delivers the notification; without it running could still be false and the
    // loop would end before the run began. The loop gives up after 400 steps, 40 s of simulated
    // time, so a run that hangs fails the test instead of blocking it.
    void runToTheEnd() {
        advance(0.1);
        for (int i = 0; i < 400 && PerfRun::running; ++i) advance(0.1);
        EXPECT_FALSE(PerfRun::running);
        EXPECT_FALSE(ring().isVisible());
    }
};

TEST_F(PerfRunSession, AStillRunOpensAndClosesTheRingFiveTimesAndWritesTheLedger) {
    platform::Bundle::main().setDeveloperBuild(true);
    launch();
    // Taken after the launch, so the counts below leave out whatever the launch logged.
    const std::size_t from = lineCount();
    post("com.kestramond.dev.perfRunStill");
    advance(0.1);
    EXPECT_TRUE(PerfRun::running);
    EXPECT_TRUE(ring().isVisible());
    post("com.kestramond.dev.perfRun");  // refused: the run keeps going as it was
    advance(0.1);
    // The refused request asked for a run with a hand, so a still flag that is unchanged shows the
    // refusal came before any state was overwritten.
    EXPECT_TRUE(PerfRun::still);
    for (int i = 0; i < 200 && PerfRun::running; ++i) advance(0.1);
    EXPECT_FALSE(PerfRun::running);
    EXPECT_FALSE(ring().isVisible());

    const auto start = linesWith("[PERFRUN] start", from);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0], "[PERFRUN] start \u2014 build kestramond-main, 5 reps, STILL (no hand)");
    EXPECT_EQ(
        linesWith("[PERFRUN] refused \u2014 already running or the ring is open", from).size(), 1u);
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(linesWith("[PERFRUN] rep " + std::to_string(n) + ": steady=", from).size(), 1u)
            << n;
        EXPECT_EQ(linesWith("[PASSES] rep " + std::to_string(n) + " still: ", from).size(), 1u)
            << n;
        EXPECT_EQ(linesWith("[PERFRUN] rep " + std::to_string(n) + " open rebuilds: ", from).size(),
                  1u)
            << n;
    }
    const auto done = linesWith("[PERFRUN] done STILL \u2014 build kestramond-main: ", from);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_NE(done[0].find("(medians of 5; Apple's target \u22645)"), std::string::npos) << done[0];
    EXPECT_EQ(linesWith("[SLOWPASS] ", from).size(), 1u) << "only slow or no samples: one row";

    const auto ledger = perfRunLedger();
    ASSERT_EQ(ledger.size(), 1u);
    const auto json = nlohmann::json::parse(ledger[0]);
    EXPECT_EQ(json["still"], true);
    EXPECT_EQ(json["reps"], 5);
    EXPECT_EQ(json["build"], "kestramond-main");
    // The parsed values would be the same with spaces in the line, so the compact form is checked
    // on the raw text.
    EXPECT_EQ(ledger[0].find(' '), std::string::npos) << "compact";

    // Not while the ring is open.
    ring().show();
    // The first run is over by now, so the open ring alone must cause this refusal. The count
    // below is two because it still includes the one from the middle of the run.
    post("com.kestramond.dev.perfRun");
    advance(0.1);
    EXPECT_FALSE(PerfRun::running);
    EXPECT_EQ(linesWith("[PERFRUN] refused", from).size(), 2u);
}

TEST_F(PerfRunSession, AFolderRunSweepsTheFirstBloomingFolderFiveTimes) {
    platform::Bundle::main().setDeveloperBuild(true);
    launch();
    // The strip folder is passed over; the plain folder with four petals is opened.
    std::vector<SliceConfig> rows = {perfPill("a"), perfFolder("S", 3, FolderOpenStyle::strip),
                                     perfFolder("F", 4, FolderOpenStyle::submenu)};
    // Five plain pills bring the ring to eight rows.
    for (int i = 0; i < 5; ++i) rows.push_back(perfPill("p" + std::to_string(i)));
    mainRing(rows);
    const std::size_t from = lineCount();
    post("com.kestramond.dev.perfFolder");
    advance(0.01);
    EXPECT_TRUE(PerfRun::running);
    EXPECT_EQ(PerfRun::scenario, "folder");
    runToTheEnd();

    // This prefix matches both the rebuild lines and the steady lines of every repetition, so the
    // loop picks out the one it needs by its longer start.
    const auto rebuilds = linesWith("[PERFRUN] folder rep ", from);
    for (int n = 1; n <= 5; ++n) {
        const std::string rep = "[PERFRUN] folder rep " + std::to_string(n);
        const auto line = std::find_if(rebuilds.begin(), rebuilds.end(), [&](const auto& l) {
            return l.starts_with(rep + " rebuilds: ");
        });
        ASSERT_NE(line, rebuilds.end()) << n;
        // Its four petals and the add seats of its three free seats.
        EXPECT_TRUE(line->ends_with(" \u00b7 opened=true closed=true petals=7")) << *line;
        EXPECT_EQ(linesWith(rep + ": steady=", from).size(), 1u) << n;
        EXPECT_EQ(linesWith("[PASSES] folder rep " + std::to_string(n) + ": ", from).size(), 1u);
    }
    EXPECT_EQ(linesWith("[PERFRUN] done FOLDER \u2014 build kestramond-main: ", from).size(), 1u);
    EXPECT_EQ(perfRunLedger().size(), 1u);
    EXPECT_TRUE(PillDispatch::probeHoldsRing) << "held until the next show";
}

// A strip folder does not count as a folder to sweep. The run ends itself before any repetition is
// finished, so there is neither a done line nor a ledger entry.
TEST_F(PerfRunSession, AFolderRunOnARingWithoutAFolderStops) {
    platform::Bundle::main().setDeveloperBuild(true);
    launch();
    mainRing({perfPill("a"), perfFolder("S", 3, FolderOpenStyle::strip), perfPill("b")});
    const std::size_t from = lineCount();
    post("com.kestramond.dev.perfFolder");
    runToTheEnd();
    EXPECT_EQ(linesWith("[PERFRUN] folder: no folder on this ring \u2014 stopped", from).size(),
              1u);
    EXPECT_TRUE(linesWith("[PERFRUN] done", from).empty());
    EXPECT_TRUE(perfRunLedger().empty());
}

// The developer flag is not set before the launch here, and the same notification that starts a
// run elsewhere then has no effect.
TEST_F(PerfRunSession, OutsideADeveloperBuildNoRunIsObserved) {
    launch();
    const std::size_t from = lineCount();
    post("com.kestramond.dev.perfRun");
    advance(1);
    EXPECT_FALSE(PerfRun::running);
    EXPECT_TRUE(linesWith("[PERFRUN]", from).empty());
}

class PerfRunTest : public platform::testing::PlatformFixture {};

// Four points give a path of seven, out over all four and back over three, with the turning point
// stored once. Progress runs over the six gaps: 0.25 is 1.5 gaps, halfway between 10 and 20, hence
// 15, and 0.75 is the same place on the way back. At 1 the sweep is over and gives no point,
// rather than the starting point again.
TEST_F(PerfRunTest, TheFolderSweepGoesOutAndBackAtAnEvenPace) {
    const std::vector<platform::Point> points = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    const auto path = PerfRun::folderPath(points);
    ASSERT_EQ(path.size(), 7u);
    EXPECT_EQ(path[3], points[3]);
    EXPECT_EQ(path[6], points[0]);
    const std::pair<double, std::optional<double>> rows[] = {
        {0, 0}, {0.5, 30}, {0.25, 15}, {0.75, 15}, {1, std::nullopt}};
    for (const auto& [progress, x] : rows) {
        const auto at = PerfRun::folderSweepPoint(path, progress);
        ASSERT_EQ(at.has_value(), x.has_value()) << progress;
        if (at) {
            EXPECT_DOUBLE_EQ(at->x, *x) << progress;
        }
    }
    EXPECT_TRUE(PerfRun::folderPath({}).empty());
    EXPECT_EQ(PerfRun::folderPath({{1, 1}}).size(), 1u);
    // A single point makes a path with no gap to move along, so even progress 0 gives nothing.
    EXPECT_FALSE(PerfRun::folderSweepPoint(PerfRun::folderPath({{1, 1}}), 0)) << "no hover";
}

// For an even count the result is a measured value, not a mean: 1, 2, 3, 4 gives 3 and not 2.5. No
// values give 0.
TEST_F(PerfRunTest, MediansTakeTheUpperMiddle) {
    const std::pair<std::vector<double>, double> rows[] = {
        {{5, 1, 4, 2, 3}, 3}, {{4, 1, 3, 2}, 3}, {{}, 0}, {{7}, 7}};
    for (const auto& [values, median] : rows) EXPECT_EQ(PerfRun::median(values), median);
}

TEST_F(PerfRunTest, TheLedgerLineIsCompactWithSortedKeys) {
    std::vector<PerfRun::Rep> reps(4);
    // Each field gets its own spread so that a mix-up would show. Steady is 10 to 13 with the
    // upper middle 12, dropped is 0 to 3 giving 2.0, and entry falls from 20 to 17 giving 19. The
    // entry1 field is the first repetition's own 20, not a median.
    for (int i = 0; i < 4; ++i) {
        reps[i].steady = 10 + i;
        reps[i].dropped = i;
        reps[i].entry = 20 - i;
    }
    const std::string line = PerfRun::ledgerLine(reps, false, "2026-12-18T00:00:00Z");
    EXPECT_EQ(line,
              "{\"at\":\"2026-12-18T00:00:00Z\",\"build\":\"kestramond-main\",\"dropped\":2.0,"
              "\"entry\":19.0,\"entry1\":20.0,\"open\":0.0,\"pickup\":0.0,\"reps\":4,"
              "\"steady\":12.0,\"still\":false,\"worst\":0.0}\n");
}

// The first row sorts to 12, 14, 15, 16, 20 with median 15, and its late frames have median 1, so
// both limits are met. In the second row 17.4 prints as 17 but is compared unrounded, so it misses
// the limit of 17. Entry times that are all zero mean nothing was measured, and no entrance line
// is logged.
TEST_F(PerfRunTest, FinishLogsTheEntranceLinesAndAppendsToTheLedger) {
    struct Row {
        std::vector<double> entries;
        std::vector<int> late;
        const char* expected;
    };
    const Row rows[] = {
        {{12, 14, 16, 20, 15},
         {0, 1, 0, 2, 1},
         "[PERFRUN] arrange entrance: entry frame 12/14/16/20/15 ms \u2192 median 15 (line "
         "\u226417; "
         "rep 1 \u2264 warm+10) \u00b7 late frames in the entry second 0/1/0/2/1 \u2192 median 1 "
         "(line \u22641) \u2014 ON THE LINE"},
        {{17.4, 17.4, 17.4, 17.4, 17.4},
         {0, 0, 0, 0, 0},
         "[PERFRUN] arrange entrance: entry frame 17/17/17/17/17 ms \u2192 median 17 (line "
         "\u226417; rep 1 \u2264 warm+10) \u00b7 late frames in the entry second 0/0/0/0/0 \u2192 "
         "median 0 (line \u22641) \u2014 not there yet"},
        {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, nullptr},
    };
    for (const Row& row : rows) {
        testing::LogCapture log;
        std::vector<PerfRun::Rep> reps(5);
        for (int i = 0; i < 5; ++i) {
            reps[i].entry = row.entries[i];
            reps[i].late = row.late[i];
        }
        // finish() takes the scenario from this static, which decides both the name in the done
        // line and whether entrance lines are considered.
        PerfRun::scenario = "arrangeGlass";
        PerfRun::finish(reps);
        runUntilIdle();
        const auto entrance = log.startingWith("[PERFRUN] arrange entrance");
        if (row.expected)
            EXPECT_EQ(entrance, std::vector<std::string>{row.expected});
        else
            EXPECT_TRUE(entrance.empty());
        EXPECT_EQ(log.startingWith("[PERFRUN] done ARRANGEGLASS \u2014 build").size(), 1u);
        EXPECT_TRUE(log.startingWith("[PERFRUN] arrange pick-up").empty());
    }
    EXPECT_EQ(perfRunLedger().size(), 3u) << "each run appends";

    // A ledger that cannot take the line says so.
    platform::FileFaults::inject(platform::FileOperation::append);
    testing::LogCapture log;
    // The failed append must be reported in the log and leave the three earlier lines as they
    // were.
    PerfRun::finish({});
    runUntilIdle();
    platform::FileFaults::clear();
    EXPECT_EQ(log.startingWith("[PERFRUN] ledger not written \u2014 ").size(), 1u);
    EXPECT_EQ(perfRunLedger().size(), 3u);
}

TEST_F(PerfRunTest, TheCensusListGoesByCountHighestFirst) {
    // The census gets only the address of an int as its key, so nothing on this path may read a
    // model through the pointer.
    int model = 0;
    const auto* target = reinterpret_cast<const KestramondModel*>(&model);
    RedrawCensus::beginLive(target, nullptr);
    EXPECT_EQ(PerfRun::censusList(1), "");
    for (int i = 0; i < 3; ++i) RedrawCensus::note(target, "hub");
    RedrawCensus::note(target, "ring.body");
    RedrawCensus::notePill(target, 2);  // one key for every pill without per-pill counting
    // Switched on between two notes for the same pill, so that pill is counted once under the
    // shared key and once under its own.
    RedrawCensus::perPill = true;
    RedrawCensus::notePill(target, 2);
    // Over half a second, three notes make 6/s and one makes 2/s. Equal counts are listed by name,
    // which puts rootPill#2 before rootPill although it was noted later.
    EXPECT_EQ(PerfRun::censusList(0.5),
              "hub 6/s \u00b7 ring.body 2/s \u00b7 rootPill#2.sprite 2/s \u00b7 rootPill.sprite 2/s");
    // Ending the census drops the target and the counts together, so the list has to be read
    // before this.
    RedrawCensus::end();
    EXPECT_EQ(RedrawCensus::target(), nullptr);
    EXPECT_TRUE(RedrawCensus::counts().empty());
}

}  // namespace
}  // namespace kestramond
