#include "Platform/foundation/Process.h"

#include <gtest/gtest.h>

#include <csignal>

#include "Platform/runtime/SignalSource.h"

namespace {

using platform::ProcessRequest;
using platform::SpawnProcess;

// These tests start real child processes.

TEST(SpawnProcess, ArgumentsReachTheProgramAsTheyAreNeverThroughAShell) {
    const std::vector<std::string> arguments = {"$(id -u)", "a; rm -rf /tmp/x", "`x`", "two words",
                                                "'quoted'", ""};
    std::vector<std::string> printed = {"%s\n"};
    printed.insert(printed.end(), arguments.begin(), arguments.end());
    auto result = SpawnProcess().run({"/usr/bin/printf", printed});
    ASSERT_TRUE(result.launched()) << result.launchError;
    std::string expected;
    for (const auto& a : arguments) expected += a + "\n";
    EXPECT_EQ(result.standardOutput, expected);
    EXPECT_EQ(result.exitStatus, 0);
}

TEST(SpawnProcess, ReportsExitStatusErrorOutputAndAMissingProgram) {
    auto failed = SpawnProcess().run({"/bin/ls", {"/definitely/not/here"}});
    ASSERT_TRUE(failed.launched());
    EXPECT_NE(failed.exitStatus, 0);
    EXPECT_FALSE(failed.standardError.empty());
    EXPECT_FALSE(failed.succeeded());

    auto missing = SpawnProcess().run({"/usr/bin/no-such-tool", {}});
    EXPECT_FALSE(missing.launched());
    EXPECT_NE(missing.launchError.find("/usr/bin/no-such-tool"), std::string::npos);
}

TEST(SpawnProcess, RequestEnvironmentReplacesInheritedEntries) {
    setenv("KESTRAMOND_PROBE_VALUE", "inherited", 1);
    ProcessRequest request("/usr/bin/env");
    request.environment = {"KESTRAMOND_PROBE_VALUE=given"};
    auto result = SpawnProcess().run(request);
    unsetenv("KESTRAMOND_PROBE_VALUE");
    EXPECT_NE(result.standardOutput.find("KESTRAMOND_PROBE_VALUE=given\n"), std::string::npos);
    EXPECT_EQ(result.standardOutput.find("inherited"), std::string::npos);
}

// The application blocks SIGTERM and SIGINT for its signal source; a child must not inherit that,
// or it could not be stopped.
TEST(SpawnProcess, ChildStartsWithNoBlockedSignals) {
    platform::SignalSource blocking({SIGTERM, SIGINT}, [](int) {});
    auto result = SpawnProcess().run({"/bin/grep", {"^SigBlk:", "/proc/self/status"}});
    EXPECT_EQ(result.standardOutput, "SigBlk:\t0000000000000000\n");
}

}  // namespace
