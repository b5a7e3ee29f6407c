// Real Kestramond processes on a temporary HOME: start-up, SIGTERM, a newer instance's quit
// request, and the menu-scan query. These run alone (the program's guard stops other copies of
// itself) and wait on the processes with deadlines, never with sleeps.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/testing/PlatformFixture.h"

extern char** environ;

namespace kestramond {
namespace {

namespace fs = std::filesystem;

// One started Kestramond, its output going to files.
class Program {
public:
    Program(const fs::path& folder, const std::string& name, std::vector<std::string> args = {})
        : out_(folder / (name + ".out")), err_(folder / (name + ".err")) {
        std::vector<std::string> argv{KESTRAMOND_EXECUTABLE};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The child starts with the signals unblocked, whatever this test process blocks.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
        if (posix_spawn(&pid_, raw[0], &actions, &attributes, raw.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    ~Program() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    pid_t pid() const { return pid_; }
    std::string out() const { return platform::Files::read(out_).bytes; }
    std::string err() const { return platform::Files::read(err_).bytes; }
    // The exit status once the process ended normally; none while it runs.
    bool ended() {
        if (status_) return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
        return status_.has_value();
    }
    std::optional<int> exitStatus() const {
        if (!status_ || !WIFEXITED(*status_)) return std::nullopt;
        return WEXITSTATUS(*status_);
    }

private:
    fs::path out_, err_;
    pid_t pid_ = 0;
    std::optional<int> status_;
};

class RealProcessTest : public platform::testing::PlatformFixture {
protected:
    static constexpr double kDeadline = 60;  // sanitizers on a busy machine are slow

    fs::path flag() { return home() / ".cache/Kestramond/running-com.kestramond.app.flag"; }
    // The quit sequence stores the open folder strips first; SIGTERM skips it.
    bool quitSequenceRan() {
        auto defaults = home() / ".local/share/Kestramond/Preferences/com.kestramond.app.json";
        return platform::Files::read(defaults).bytes.find("\"stripSession\"") != std::string::npos;
    }
    bool launched(Program& p) {
        return waitUntil([&] { return p.err().find("Kestramond: Launched.") != std::string::npos; },
                         kDeadline);
    }
    bool ends(Program& p) { return waitUntil([&] { return p.ended(); }, kDeadline); }
};

TEST_F(RealProcessTest, FreshHomeStartsAndSigtermSkipsTheQuitSequence) {
    Program first(home(), "first");
    ASSERT_TRUE(launched(first)) << first.err();
    // The start-up console lines, in their order, after the store's own.
    std::string console = first.err();
    auto tap = console.find("Kestramond: Event tap started for trigger 'ctrl+alt+shift+cmd+tab'\n");
    auto done = console.find("Kestramond: Launched. Trigger: ctrl+alt+shift+cmd+tab\n");
    EXPECT_NE(tap, std::string::npos) << console;
    EXPECT_NE(done, std::string::npos) << console;
    EXPECT_LT(tap, done);
    // The configuration folder with the shipped defaults.
    EXPECT_TRUE(fs::exists(home() / ".config/kestramond-alpha/config.json"));
    EXPECT_TRUE(fs::exists(flag()));
    EXPECT_TRUE(fs::exists(home() / ".config/kestramond-alpha/binary-stamp.txt"));
    auto stamp = platform::Files::read(home() / ".config/kestramond-alpha/binary-stamp.txt").bytes;

    ::kill(first.pid(), SIGTERM);
    ASSERT_TRUE(ends(first));
    EXPECT_EQ(first.exitStatus(), 0);
    EXPECT_FALSE(fs::exists(flag()));
    EXPECT_FALSE(quitSequenceRan());

    // SIGINT, as from a terminal, does the same; the launch after that runs the same executable.
    Program second(home(), "second");
    ASSERT_TRUE(launched(second)) << second.err();
    EXPECT_EQ(platform::Files::read(home() / ".config/kestramond-alpha/binary-stamp.txt").bytes,
              stamp);
    ::kill(second.pid(), SIGINT);
    ASSERT_TRUE(ends(second));
    EXPECT_EQ(second.exitStatus(), 0);
    EXPECT_FALSE(fs::exists(flag()));
}

TEST_F(RealProcessTest, ANewerInstanceAsksTheOlderOneToQuit) {
    Program older(home(), "older");
    ASSERT_TRUE(launched(older)) << older.err();
    Program newer(home(), "newer");
    ASSERT_TRUE(ends(older));
    EXPECT_EQ(older.exitStatus(), 0);
    EXPECT_TRUE(quitSequenceRan());
    ASSERT_TRUE(launched(newer)) << newer.err();
    // (The running flag is one file for both: the older one's quit may take the newer one's.)
    EXPECT_FALSE(newer.ended());
    // The older one's socket went with it.
    EXPECT_FALSE(fs::exists(*platform::Paths::privateTemporary() /
                            ("instance-" + std::to_string(older.pid()) + ".sock")));

    ::kill(newer.pid(), SIGTERM);
    ASSERT_TRUE(ends(newer));
    EXPECT_EQ(newer.exitStatus(), 0);
}

TEST_F(RealProcessTest, ABrokenConfigurationStartsLatchedWithItsBackup) {
    auto folder = home() / ".config/kestramond-alpha";
    fs::create_directories(folder);
    const std::string broken = "{\"trigger\": \"cmd+space\",";
    ASSERT_TRUE(platform::Files::write(folder / "config.json", broken));

    Program program(home(), "latched");
    ASSERT_TRUE(launched(program)) << program.err();
    EXPECT_EQ(platform::Files::read(folder / "config.json").bytes, broken);
    auto names = platform::Files::list(folder).value_or(std::vector<std::string>{});
    auto backups = std::count_if(names.begin(), names.end(), [](const std::string& name) {
        return name.starts_with("config.json.bak-decodefail-");
    });
    EXPECT_EQ(backups, 1);
    for (const auto& name : names) {
        if (name.starts_with("config.json.bak-decodefail-")) {
            EXPECT_EQ(platform::Files::read(folder / name).bytes, broken);
        }
    }

    ::kill(program.pid(), SIGTERM);
    ASSERT_TRUE(ends(program));
    EXPECT_EQ(platform::Files::read(folder / "config.json").bytes, broken);
}

TEST_F(RealProcessTest, MenuScanAnswersWithoutDisturbingARunningInstance) {
    Program running(home(), "running");
    ASSERT_TRUE(launched(running)) << running.err();
    Program query(home(), "query", {"--dump-menuscan", "com.example.NotRunning"});
    ASSERT_TRUE(ends(query));
    EXPECT_EQ(query.exitStatus(), 0);
    EXPECT_EQ(query.out(), "com.example.NotRunning: not running\n");
    EXPECT_FALSE(running.ended());

    ::kill(running.pid(), SIGTERM);
    ASSERT_TRUE(ends(running));
}

}  // namespace
}  // namespace kestramond
