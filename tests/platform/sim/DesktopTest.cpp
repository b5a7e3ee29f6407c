/*
 * Checks the simulated desktop from both sides: the tests set up apps, processes, program results
 * and HTTP routes through the fixture, then use them through the platform's own interfaces. What
 * those calls do is gathered in one journal, which the tests compare by kind of effect or entry by
 * entry. Time moves when a test advances it, and HTTP completions wait until the run loop is
 * drained, so results are read after that.
 */
#include "Platform/sim/Desktop.h"

#include <csignal>

#include "Platform/foundation/Http.h"
#include "Platform/foundation/Process.h"
#include "Platform/foundation/ProcessTable.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimBackends.h"
#include "Platform/testing/PlatformFixture.h"

namespace {

using namespace platform::sim;
using platform::HttpRequest;
using platform::HttpResponse;
using platform::HttpResult;

class DesktopTest : public platform::testing::PlatformFixture {};

TEST_F(DesktopTest, StandardDesktopHasOneRetinaScreenTheFinderAndAFrontApp) {
    ASSERT_EQ(desktop().screens().size(), 1u);
    const SimScreen& screen = desktop().screens()[0];
    EXPECT_EQ(screen.frame, platform::Rect(0, 0, 1512, 982));
    // The menu bar is taken off the height while the origin stays at 0, since y grows upwards and
    // the bar is at the top.
    EXPECT_EQ(screen.visibleFrame, platform::Rect(0, 0, 1512, 982 - Desktop::kMenuBarHeight));
    EXPECT_EQ(screen.scale, 2);

    auto apps = desktop().runningApps();
    ASSERT_EQ(apps.size(), 2u);
    EXPECT_EQ(apps[0].bundleIdentifier, "com.apple.finder");
    auto front = desktop().frontApp();
    ASSERT_TRUE(front);
    EXPECT_NE(front->bundleIdentifier, "com.apple.finder");
    // Compares addresses: the current desktop must be the fixture's own object, not an equal one.
    EXPECT_EQ(&Desktop::current(), &desktop());
}

// The journal records each effect with the time it happened.
TEST_F(DesktopTest, AppChangesAreJournaledWithTheirTimes) {
    RunningApp notes = desktop().launch({0, "com.apple.Notes", "Notes", "", ""});
    EXPECT_GT(notes.pid, 0);
    advance(1.5);
    EXPECT_TRUE(desktop().activate(notes.pid));
    advance(0.5);
    EXPECT_TRUE(desktop().terminate(notes.pid));
    EXPECT_FALSE(desktop().activate(notes.pid));

    // When the front app ends, the Finder takes its place. Neither that change nor the failed
    // activation is journaled, which leaves exactly three entries.
    EXPECT_EQ(desktop().frontApp()->bundleIdentifier, "com.apple.finder");
    auto entries = journal().entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(std::get<AppLaunched>(entries[0].effect), (AppLaunched{notes.pid, "com.apple.Notes"}));
    EXPECT_EQ(std::get<AppActivated>(entries[1].effect), (AppActivated{notes.pid, "com.apple.Notes"}));
    EXPECT_EQ(std::get<AppTerminated>(entries[2].effect),
              (AppTerminated{notes.pid, "com.apple.Notes"}));
    // The launch is at t, the activation at t + 1.5 and the end at t + 2.0. One check uses the
    // uptime and the other the date, so both clocks must advance together.
    EXPECT_DOUBLE_EQ(entries[1].uptime - entries[0].uptime, 1.5);
    EXPECT_DOUBLE_EQ(entries[2].date.since(entries[0].date), 2.0);
}

TEST_F(DesktopTest, ProcessTableListsThisProgramTheAppsAndOtherProcesses) {
    desktop().addProcess({7000, "/opt/other/Kestramond", false, 501});
    desktop().addProcess({7001, "", false, 0});  // unreadable
    auto& table = platform::ProcessTable::shared();
    EXPECT_EQ(&table, &processTable());

    auto pids = table.allProcessIds();
    // This program is listed first, ahead of the apps and the added processes.
    EXPECT_EQ(pids.front(), table.currentProcessId());
    EXPECT_EQ(table.info(7000)->executablePath, "/opt/other/Kestramond");
    EXPECT_EQ(table.info(7000)->owner, 501u);
    // An empty path stands for a process that cannot be read: it gives no information although it
    // was added.
    EXPECT_FALSE(table.info(7001));
    EXPECT_EQ(table.info(Desktop::kFinderPid)->owner, table.currentUserId());

    // sendSignal tells whether the process exists. SIGTERM removes a plain process from the table
    // and an app from the desktop, while the unknown pid is refused and leaves no journal entry.
    EXPECT_TRUE(table.sendSignal(7000, SIGTERM));
    EXPECT_TRUE(table.sendSignal(Desktop::kFinderPid, SIGTERM));
    EXPECT_FALSE(table.sendSignal(424242, SIGTERM));
    EXPECT_FALSE(table.info(7000));
    EXPECT_FALSE(desktop().app(Desktop::kFinderPid));
    EXPECT_EQ(journal().effects<ProcessSignalled>(),
              (std::vector<ProcessSignalled>{{7000, SIGTERM}, {Desktop::kFinderPid, SIGTERM}}));
}

TEST_F(DesktopTest, ProcessesAreRecordedAndAnsweredAsTold) {
    platform::ProcessResult failing;
    failing.exitStatus = 2;
    failing.standardError = "no such shortcut";
    // The result is set for the executable, whatever its arguments; a program with none set, such
    // as open below, succeeds.
    processes().setResult("/usr/bin/shortcuts", failing);

    auto ran = platform::Process::shared().run({"/usr/bin/open", {"-a", "Safari"}});
    auto failed = platform::Process::shared().run({"/usr/bin/shortcuts", {"run", "x"}});
    EXPECT_TRUE(ran.succeeded());
    EXPECT_EQ(failed.exitStatus, 2);
    // A non-zero exit status is still a run, so both requests are journaled.
    EXPECT_EQ(journal().effects<ProcessRan>(),
              (std::vector<ProcessRan>{{"/usr/bin/open", {"-a", "Safari"}},
                                       {"/usr/bin/shortcuts", {"run", "x"}}}));
}

// Requests go through the loader's queue, which the fixture drains with the run loop.
TEST_F(DesktopTest, HttpAnswersFromTheRouteTableThroughTheLoaderQueue) {
    const std::string index = "https://presets.example.org/index.json";
    http().route("GET", index, HttpResponse{200, "{\"presets\":[]}"});
    http().fail("GET", "https://presets.example.org/down.json", "The request timed out.");

    std::vector<HttpResult> results;
    // The three URLs cover a routed answer, a failure set on purpose and an address with no route,
    // which comes back as an error rather than a crash or silence.
    for (const char* url : {index.c_str(), "https://presets.example.org/down.json",
                            "https://presets.example.org/unknown.json"}) {
        HttpRequest request;
        request.url = url;
        platform::Http::send(request, [&](HttpResult r) { results.push_back(std::move(r)); });
    }
    // No completion may run inside send; the results arrive only once the queue is drained.
    EXPECT_TRUE(results.empty());
    runUntilIdle();

    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].response, (HttpResponse{200, "{\"presets\":[]}"}));
    EXPECT_EQ(results[1].error, "The request timed out.");
    EXPECT_EQ(results[2].error, "no route for GET https://presets.example.org/unknown.json");
    auto requested = journal().effects<HttpRequested>();
    // Requests are journaled whatever their outcome, so the two that failed count as well.
    ASSERT_EQ(requested.size(), 3u);
    EXPECT_EQ(requested[0].url, index);
}

}  // namespace
