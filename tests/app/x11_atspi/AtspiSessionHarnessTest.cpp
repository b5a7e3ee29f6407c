// The accessibility session a test starts (on an Xvfb of its own: a session bus, at-spi-bus-launcher, the accessibility
// bus it runs and the registry that bus starts) ends with the test program when it is killed from
// outside (SIGKILL, SIGTERM: no destructor runs): this program, run again as a holder, starts it
// from a thread that ends before it reports, and is killed.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/atspi/testing/AtspiSession.h"
#include "Platform/testing/HarnessHolder.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/x11/testing/Xvfb.h"

namespace platform::atspi {
namespace {

constexpr const char* kAtspiHolderVariable = "KESTRAMOND_TEST_ATSPI_HARNESS_HOLDER";

std::optional<std::vector<pid_t>> atspiHolderStart(std::string& why) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "atspi-holder";
    std::filesystem::create_directories(folder);
    // The registry speaks to a display.
    auto server = x11::testing::Xvfb::start(why);
    if (!server) return std::nullopt;
    auto session = testing::AtspiSession::start(folder, server->display(), why);
    if (!session) return std::nullopt;
    const std::vector<pid_t> pids{server->pid(), session->registryPid()};
    session.release();
    server.release();
    // The holder tells what runs below it besides.
    return pids;
}

[[maybe_unused]] const bool atspiHolder = [] {
    platform::testing::holdHarnessIf(kAtspiHolderVariable, atspiHolderStart);
    return false;
}();

class AtspiSessionHarnessTest : public platform::testing::PlatformFixture,
                                public ::testing::WithParamInterface<int> {};

TEST_P(AtspiSessionHarnessTest, EndsWithTheTestProgramKilledFromOutside) {
    platform::testing::HarnessHolder holder(kAtspiHolderVariable, home());
    std::string why;
    const auto pids = holder.started(120, why);
    if (!pids && why.find("not installed") != std::string::npos) GTEST_SKIP() << why;
    ASSERT_TRUE(pids) << why;
    // The X server, the session bus, the launcher, its bus and the registry.
    EXPECT_GE(pids->size(), 5u);
    EXPECT_EQ(holder.outlivingItsKill(GetParam(), 30), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, AtspiSessionHarnessTest, ::testing::Values(SIGKILL, SIGTERM),
                         platform::testing::holderSignalName);

}  // namespace
}  // namespace platform::atspi
