#include "Platform/foundation/ProcessTable.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Files.h"
#include "Platform/testing/PlatformFixture.h"

namespace {

using platform::ProcProcessTable;
namespace fs = std::filesystem;

TEST(ProcProcessTable, FindsThisProcessWithItsExecutableAndOwner) {
    ProcProcessTable table;
    pid_t self = table.currentProcessId();
    auto pids = table.allProcessIds();
    EXPECT_NE(std::find(pids.begin(), pids.end(), self), pids.end());
    auto info = table.info(self);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->executablePath, platform::Bundle::main().executablePath().string());
    EXPECT_FALSE(info->executableReplaced);
    EXPECT_EQ(info->owner, getuid());
    EXPECT_FALSE(table.info(-1));
    EXPECT_FALSE(table.sendSignal(0, SIGTERM));  // never the whole process group
}

TEST(ProcProcessTable, ParentsComeFromTheStatRecord) {
    ProcProcessTable table;
    EXPECT_EQ(table.parentOf(getpid()), getppid());
    EXPECT_EQ(table.parentOf(-4), std::nullopt);
    struct Case {
        const char* record;
        std::optional<pid_t> parent;
    };
    const Case cases[] = {
        {"1234 (cat) S 77 1234 1234 0 -1", 77},
        {"1234 (my (odd) prog) R 9 1 1", 9},
        {"1 (init) S 0 1 1", 0},
        {"1234 (cat) S x 1", std::nullopt},
        {"1234 (cat)", std::nullopt},
        {"1234 cat S 7", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProcProcessTable::parentInStatRecord(c.record), c.parent) << c.record;
}

// The start time tells a process from a later one given the same pid: this process has one, and
// the record's 22nd field is read past a command holding blanks and parentheses.
TEST(ProcProcessTable, ReadsTheStartTime) {
    auto& table = ProcProcessTable::shared();
    auto own = table.info(table.currentProcessId());
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->startTime);
    struct Case {
        const char* record;
        std::optional<std::uint64_t> start;
    };
    const Case cases[] = {
        {"1234 (cat) S 77 1234 1234 0 -1 4194560 108 0 0 0 0 0 0 0 20 0 1 0 98765 5 6", 98765},
        {"1234 (a (b) c) R 9 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 42 5", 42},
        {"1234 (cat) S 77 1234 1234 0 -1 4194560 108 0 0 0 0 0 0 0 20 0 1 0", std::nullopt},
        {"1234 (cat) S 77 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 x 5", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProcProcessTable::startInStatRecord(c.record), c.start) << c.record;
}

// HOME and XDG_RUNTIME_DIR tell one user's sessions and homes apart: this process's are read from
// its environment as it started, and a record's entries are matched by their whole name.
TEST(ProcProcessTable, ReadsHomeAndRuntimeFolderFromTheEnvironment) {
    auto own = ProcProcessTable::shared().info(getpid());
    ASSERT_TRUE(own);
    if (const char* home = std::getenv("HOME")) {
        EXPECT_EQ(own->home, std::string(home));
    }
    using namespace std::string_view_literals;
    struct Case {
        std::string_view record;
        std::optional<std::string> home;
    };
    const Case cases[] = {
        {"PATH=/bin\0HOME=/home/me\0SHELL=/bin/sh\0"sv, "/home/me"},
        {"HOMEDIR=/x\0HOME=/y"sv, "/y"},
        {"XHOME=/x\0"sv, std::nullopt},
        {"HOME=\0"sv, ""},
        {"HOME"sv, std::nullopt},
        {""sv, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProcProcessTable::environmentValue(c.record, "HOME"), c.home) << c.record;
}

// Copies of one user run in one session only with the same readable HOME and runtime folder.
TEST(ProcProcessTable, OneSessionIsOneOwnerHomeAndRuntimeFolder) {
    const platform::ProcessInfo base{1, "/k", false, 1000, 5, "/home/me", "/run/user/1000"};
    auto with = [&](auto change) {
        platform::ProcessInfo other = base;
        change(other);
        return other;
    };
    EXPECT_TRUE(platform::sameUserSession(base, base));
    EXPECT_FALSE(platform::sameUserSession(base, with([](auto& p) { p.owner = 1001; })));
    EXPECT_FALSE(platform::sameUserSession(base, with([](auto& p) { p.home = "/tmp/h"; })));
    EXPECT_FALSE(platform::sameUserSession(base, with([](auto& p) { p.home.reset(); })));
    EXPECT_FALSE(platform::sameUserSession(base, with([](auto& p) { p.runtimeDir.reset(); })));
    const auto noRuntime = with([](auto& p) { p.runtimeDir.reset(); });
    EXPECT_TRUE(platform::sameUserSession(noRuntime, noRuntime));
}

// A program replaced on disk while it runs is still recognised by its path. The subject is a real
// child process: a copy of cat, waiting on its input.
class ProcProcessTableChild : public platform::testing::PlatformFixture {};

TEST_F(ProcProcessTableChild, RecognisesAnExecutableRemovedSinceItStartedAndSignalsIt) {
    fs::path program = home() / "Kestramond";
    ASSERT_TRUE(platform::Files::copy("/bin/cat", program));
    int input[2];
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t child = -1;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);

    ProcProcessTable table;
    ASSERT_TRUE(waitUntil(
        [&] {
            auto info = table.info(child);
            return info && info->executablePath == program.string();
        },
        10));
    ASSERT_TRUE(platform::Files::remove(program));
    auto info = table.info(child);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->executablePath, program.string());
    EXPECT_TRUE(info->executableReplaced);

    EXPECT_TRUE(table.sendSignal(child, SIGTERM));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    close(input[1]);
}

}  // namespace
