// The servers and programs an X11 test starts end with the test program when it is killed from
// outside, as a CI timeout or ctest's timeout kills it (SIGKILL, SIGTERM: no destructor runs):
// this program, run again as a holder, starts an Xvfb, openbox, the compositing manager and the
// panel where they are installed and a session bus, from a thread that ends before it reports,
// and is killed; each of them ends too, and the servers' authority file goes.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/testing/HarnessHolder.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/x11/testing/XPrograms.h"
#include "Platform/x11/testing/Xvfb.h"
#include "tests/platform/x11/PrivateBus.h"

namespace platform::x11 {
namespace {

constexpr const char* kHarnessHolderVariable = "KESTRAMOND_TEST_X11_HARNESS_HOLDER";

// What an X11 test program starts, each kept running; none when the server or the window
// manager would not start.
std::optional<std::vector<pid_t>> harnessChildrenStart(std::string& why) {
    auto server = testing::Xvfb::start(why);
    if (!server) return std::nullopt;
    std::vector<pid_t> pids{server->pid()};
    auto manager = testing::startWindowManager(server->display(), why);
    if (!manager) return std::nullopt;
    pids.push_back(manager->pid());
    for (const char* optional : {"xcompmgr", "tint2"}) {
        std::string missing;
        if (auto program = testing::XProgram::start({optional}, server->display(), missing))
            pids.push_back(program.release()->pid());
    }
    if (auto daemon = privateBusDaemon()) {
        std::unique_ptr<platform::testing::ChildProgram> bus;
        if (!privateBusStart(*daemon, "session", bus, why)) return std::nullopt;
        pids.push_back(bus.release()->pid());
    }
    manager.release();
    server.release();
    return pids;
}

[[maybe_unused]] const bool harnessChildrenHolder = [] {
    platform::testing::holdHarnessIf(kHarnessHolderVariable, harnessChildrenStart);
    return false;
}();

class HarnessChildrenTest : public platform::testing::PlatformFixture,
                            public ::testing::WithParamInterface<int> {};

TEST_P(HarnessChildrenTest, EndWithTheTestProgramKilledFromOutside) {
    platform::testing::HarnessHolder holder(kHarnessHolderVariable, home());
    std::string why;
    const auto pids = holder.started(120, why);
    ASSERT_TRUE(pids) << why;
    ASSERT_GE(pids->size(), 2u);
    // The server's authority file, which the holder never ends normally to remove.
    const auto authority = platform::testing::commandLineValue(pids->front(), "-auth");
    ASSERT_TRUE(authority);
    ASSERT_TRUE(std::filesystem::exists(*authority));
    EXPECT_EQ(holder.outlivingItsKill(GetParam(), 30), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(*authority)) << *authority;
}

INSTANTIATE_TEST_SUITE_P(Signals, HarnessChildrenTest, ::testing::Values(SIGKILL, SIGTERM),
                         platform::testing::holderSignalName);

}  // namespace
}  // namespace platform::x11
