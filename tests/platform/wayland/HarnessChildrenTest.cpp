// The headless Sway a Wayland test starts, and a client it runs there as the compositor's user,
// end with the test program when it is killed from outside (SIGKILL, SIGTERM: no destructor
// runs), though the user they run as is another, and the compositor's folder goes: this program,
// run again as a holder, starts them from a thread that ends before it reports, and is killed.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/testing/ChildProgram.h"
#include "Platform/testing/HarnessHolder.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/wayland/testing/Sway.h"

namespace platform::wayland {
namespace {

constexpr const char* kSwayHolderVariable = "KESTRAMOND_TEST_SWAY_HARNESS_HOLDER";

std::optional<std::vector<pid_t>> swayHolderStart(std::string& why) {
    auto sway = testing::Sway::start(why);
    if (!sway) return std::nullopt;
    // A client that stays: it watches the clipboard.
    auto command = sway->command({"/usr/bin/wl-paste", "--watch", "/bin/true"});
    const std::string executable = command.front();
    command.erase(command.begin());
    auto client = std::make_unique<platform::testing::ChildProgram>(
        executable, sway->runtimeDir().parent_path(), "client", command);
    if (client->pid() == 0) {
        why = "wl-paste cannot be started";
        return std::nullopt;
    }
    std::vector<pid_t> pids{sway->pid(), client->pid()};
    client.release();
    sway.release();
    return pids;
}

[[maybe_unused]] const bool swayHolder = [] {
    platform::testing::holdHarnessIf(kSwayHolderVariable, swayHolderStart);
    return false;
}();

class SwayHarnessTest : public platform::testing::PlatformFixture,
                        public ::testing::WithParamInterface<int> {};

TEST_P(SwayHarnessTest, EndsWithTheTestProgramKilledFromOutside) {
    platform::testing::HarnessHolder holder(kSwayHolderVariable, home());
    std::string why;
    const auto pids = holder.started(120, why);
    if (!pids && why.find("sway") != std::string::npos && why.find("missing") != std::string::npos)
        GTEST_SKIP() << why;
    ASSERT_TRUE(pids) << why;
    // The compositor's folder (its configuration, runtime folder and log).
    const auto config = platform::testing::commandLineValue(pids->front(), "-c");
    ASSERT_TRUE(config);
    const std::filesystem::path folder = std::filesystem::path(*config).parent_path();
    ASSERT_TRUE(std::filesystem::exists(folder));
    EXPECT_EQ(holder.outlivingItsKill(GetParam(), 30), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
}

INSTANTIATE_TEST_SUITE_P(Signals, SwayHarnessTest, ::testing::Values(SIGKILL, SIGTERM),
                         platform::testing::holderSignalName);

}  // namespace
}  // namespace platform::wayland
