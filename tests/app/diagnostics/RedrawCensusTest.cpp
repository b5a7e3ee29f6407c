// The redraw census: the hooks' keys and targets, the probe list for rings of few pills, the
// scripted run on the manual clock (its refusal while running, its lines and its report file),
// and the report's formatting.

#include <nlohmann/json.hpp>

#include "Kestramond/diagnostics/RedrawCensus.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/Files.h"
#include "tests/app/diagnostics/ProbeFixture.h"

namespace kestramond::testing {
namespace {

// The census keeps its state behind static functions, so the tests drive it through RedrawCensus
// directly and read results from three places: the returned counts, the captured log lines and the
// JSON report on disk.
class RedrawCensusTest : public ProbeFixture {
protected:
    // observe() listens for the notification only in a developer build, so the scripted run below
    // could not be started by its post without this.
    bool developerBuild() const override { return true; }
    static std::vector<std::string> names(const std::vector<RedrawCensus::Probe>& probes) {
        std::vector<std::string> out;
        for (const auto& p : probes) out.push_back(p.name);
        return out;
    }
    // Reads the file anew on each call, so a run must have finished first; text that isn't JSON
    // makes parse throw and fails the test.
    nlohmann::json report() {
        return nlohmann::json::parse(platform::Files::read(RedrawCensus::reportPath()).bytes);
    }
};

TEST_F(RedrawCensusTest, TheHooksCountTheTargetFirstThenTheGhostAndNothingElse) {
    KestramondModel live, ghost, other;
    // With no target set yet the note is dropped, so models may report at any time without a
    // census open.
    RedrawCensus::note(&live, "ring.body");
    EXPECT_TRUE(RedrawCensus::counts().empty());
    RedrawCensus::beginLive(&live, &ghost);
    for (int i = 0; i < 3; ++i) RedrawCensus::note(&live, "hub");
    RedrawCensus::note(&ghost, "ring.body");
    RedrawCensus::note(&other, "ring.body");
    // With perPill still off, the index is dropped and the note lands on the shared key
    // rootPill.sprite. Once the flag is on, the same call counts under rootPill#3.sprite instead,
    // which is why both keys end at 1.
    RedrawCensus::notePill(&live, 3);
    RedrawCensus::perPill = true;
    RedrawCensus::notePill(&live, 3);
    RedrawCensus::notePill(&ghost, 1);
    RedrawCensus::notePill(&other, 1);
    // endLive() hands the counts over and clears both the target and the stored counts, so they
    // must be taken from its return value.
    const std::map<std::string, int> counts = RedrawCensus::endLive();
    EXPECT_EQ(counts, (std::map<std::string, int>{{"hub", 3},
                                                  {"ghost\u00B7ring.body", 1},
                                                  {"rootPill.sprite", 1},
                                                  {"rootPill#3.sprite", 1},
                                                  {"ghost\u00B7rootPill#1.sprite", 1}}));
    EXPECT_EQ(RedrawCensus::target(), nullptr);
    EXPECT_TRUE(RedrawCensus::counts().empty());
    // A model that is both counts under the plain key.
    RedrawCensus::beginLive(&live, &live);
    RedrawCensus::note(&live, "hub");
    EXPECT_EQ(RedrawCensus::endLive(), (std::map<std::string, int>{{"hub", 1}}));
}

TEST_F(RedrawCensusTest, ProbeNamesCarryTheHoveredIndicesOfSmallRings) {
    struct Case {
        int pills;
        const char* a;
        const char* b;
    };
    // The two hovered indices are 2 and 3, each capped at the last pill: one pill gives 0 and 0,
    // three give 2 and 2, and four or more give 2 and 3.
    for (const Case& c : {Case{1, "0", "0"}, Case{2, "1", "1"}, Case{3, "2", "2"},
                          Case{4, "2", "3"}, Case{8, "2", "3"}}) {
        const std::vector<std::string> list = names(RedrawCensus::probes(c.pills, {}, {}));
        ASSERT_EQ(list.size(), 20u);
        const std::string a = c.a, b = c.b;
        EXPECT_EQ(list[1], "hoveredSlice nil\u2192" + a);
        EXPECT_EQ(list[2], "hoveredSlice " + a + "\u2192" + a + " (same)");
        EXPECT_EQ(list[3], "hoveredSlice " + a + "\u2192" + b);
        EXPECT_EQ(list[4], "hoveredPillContact \u2192" + b);
        EXPECT_EQ(list[5], "swell cell " + b + " (its own clock)");
    }
    // A folder at index 2 adds seven probes after the twenty fixed ones, so index 19 is still the
    // hub lean and the folder's own probes fill 20 to 26.
    const std::vector<std::string> withFolder =
        names(RedrawCensus::probes(8, 2, pills("kid", 3)));
    ASSERT_EQ(withFolder.size(), 27u);
    EXPECT_EQ(withFolder.front(), "idle (nothing written)");
    EXPECT_EQ(withFolder[19], "hub lean (its own clock)");
    EXPECT_EQ(withFolder[22], "folder opens (setup)");
    EXPECT_EQ(withFolder.back(), "satelliteHovered 0\u21920 (same)");
}

TEST_F(RedrawCensusTest, AScriptedRunReportsEveryProbeAndRefusesASecondWhileOpen) {
    std::vector<SliceConfig> ring = pills("p", 8);
    ring[2] = folder("f", 3);
    SliceConfig empty = folder("e", 0);
    ring[1] = empty;  // a folder without children is not the folder
    // menu() makes the last layer the start layer, here the one with two pills. The expected 8
    // root pills show that the census takes the first stored layer instead.
    setMenus({{"universal", menu({ring, pills("later", 2)})}});
    RedrawCensus::observe();
    // The post only queues the delivery; the run starts once runUntilIdle() lets the observer,
    // registered just above, receive it.
    platform::DistributedNotificationCenter::default_().post("com.kestramond.dev.redrawCensus");
    runUntilIdle();
    EXPECT_EQ(lines("[CENSUS] start"),
              (std::vector<std::string>{
                  "[CENSUS] start \u2014 build kestramond-main, 8 root pills, folder 2, 27 probes"}));
    EXPECT_TRUE(RedrawCensus::running());
    RedrawCensus::run();
    EXPECT_EQ(lines("[CENSUS] already running").size(), 1u);
    // The first probe comes 1.0 s in and the rest follow 0.12 s apart; the extra 0.5 s leaves room
    // for the last one to close and the report to be written.
    advance(1.0 + 27 * 0.12 + 0.5);
    EXPECT_FALSE(RedrawCensus::running());
    const std::vector<std::string> probeLines = lines("[CENSUS] +");
    ASSERT_EQ(probeLines.size(), 27u);
    EXPECT_TRUE(probeLines[0].starts_with("[CENSUS] +1.00s idle (nothing written): ")) << probeLines[0];
    EXPECT_EQ(lines("[CENSUS] done"), (std::vector<std::string>{
                                          "[CENSUS] done \u2014 " +
                                          RedrawCensus::reportPath().string()}));
    const nlohmann::json r = report();
    EXPECT_EQ(r["build"], "kestramond-main");
    EXPECT_EQ(r["rootPills"], 8);
    ASSERT_EQ(r["probes"].size(), 27u);
    EXPECT_EQ(r["probes"][3]["probe"], "hoveredSlice 2\u21923");
    // The second probe is due one step after the first: 1.0 + 0.12 = 1.12.
    EXPECT_DOUBLE_EQ(r["probes"][1]["at"].get<double>(), 1.12);
    // Pretty, with sorted keys.
    EXPECT_EQ(platform::Files::read(RedrawCensus::reportPath()).bytes, r.dump(2));
    // A finished run lets the next one start.
    RedrawCensus::run();
    EXPECT_TRUE(RedrawCensus::running());
}

TEST_F(RedrawCensusTest, TheReportOrdersPartsByCountThenKey) {
    // finish() is fed made-up results, so ordering and rounding can be checked without a run. For
    // x the total is 5 + 2 + 2 = 9, c leads by count, and a goes before b on the tie.
    RedrawCensus::finish({{"x", {{"b", 2}, {"a", 2}, {"c", 5}}, 1.234},
                          {"idle", {}, 1.125}});
    // 1.125 has an exact binary value and so is a true tie at two decimals: the log line prints
    // 1.12 while the report below holds 1.13.
    EXPECT_EQ(lines("[CENSUS] +"),
              (std::vector<std::string>{
                  "[CENSUS] +1.23s x: 9 rebuilds \u2014 c 5 \u00B7 a 2 \u00B7 b 2",
                  "[CENSUS] +1.12s idle: 0 rebuilds"}));
    const nlohmann::json r = report();
    EXPECT_EQ(r["probes"][0]["total"], 9);
    EXPECT_EQ(r["probes"][0]["parts"], (nlohmann::json{{"a", 2}, {"b", 2}, {"c", 5}}));
    EXPECT_DOUBLE_EQ(r["probes"][0]["at"].get<double>(), 1.23);
    // A probe without rebuilds still writes an empty object, so a reader of the report can treat
    // parts alike for every probe.
    EXPECT_TRUE(r["probes"][1]["parts"].is_object());
    EXPECT_TRUE(r["probes"][1]["parts"].empty());
    // The report rounds halves away from zero.
    EXPECT_DOUBLE_EQ(r["probes"][1]["at"].get<double>(), 1.13);
}

TEST_F(RedrawCensusTest, AMenuWithoutAFolderRunsTwentyProbesAndNamesNone) {
    setMenus({{"universal", menu({pills("p", 3)})}});
    RedrawCensus::run();
    EXPECT_EQ(lines("[CENSUS] start"),
              (std::vector<std::string>{
                  "[CENSUS] start \u2014 build kestramond-main, 3 root pills, folder none, 20 "
                  "probes"}));
    setMenus({{"window", menu({pills("p", 3)})}});
    // Twenty probes need about 1.0 + 20 × 0.12 = 3.4 s, so five seconds end the first run.
    // Otherwise running() would still be true from it and the check below would say nothing about
    // the second call.
    advance(5);
    // There is no universal menu now, so run() returns without opening a run.
    RedrawCensus::run();
    EXPECT_FALSE(RedrawCensus::running());
}

// Keeps the base fixture's developerBuild(), which is false.
class RedrawCensusRelease : public ProbeFixture {};

TEST_F(RedrawCensusRelease, OutsideADeveloperBuildTheNotificationIsNotObserved) {
    // A menu that could be run is in place, so the build kind is the only thing left to keep the
    // census from starting.
    setMenus({{"universal", menu({pills("p", 3)})}});
    RedrawCensus::observe();
    platform::DistributedNotificationCenter::default_().post("com.kestramond.dev.redrawCensus");
    runUntilIdle();
    EXPECT_FALSE(RedrawCensus::running());
    EXPECT_TRUE(lines("[CENSUS]").empty());
}

}  // namespace
}  // namespace kestramond::testing
