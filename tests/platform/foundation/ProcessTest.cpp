#include "Platform/foundation/Process.h"
#include "Platform/foundation/Spawn.h"

#include <gtest/gtest.h>

#include "Platform/testing/ChildProgram.h"
#include "Platform/testing/PlatformFixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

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

// A descriptor of ours without close-on-exec (a socket, a file another library opened, the X
// connection) stays ours: the program run gets its standard input, output and error alone, with
// or without a time limit.
TEST(SpawnProcess, RunGivesTheChildOnlyTheStandardDescriptors) {
    const int leaky = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 0);
    for (const double limit : {0.0, 60.0}) {
        ProcessRequest request("/bin/ls", {"/proc/self/fd"});
        request.timeLimit = limit;
        const auto result = SpawnProcess().run(request);
        // 0, 1, 2 and the one `ls` opens to read the folder.
        EXPECT_EQ(result.standardOutput, "0\n1\n2\n3\n") << "time limit " << limit;
        EXPECT_TRUE(result.succeeded()) << result.launchError;
        EXPECT_FALSE(result.timedOut);
    }
    ::close(leaky);
}

std::string slurpProcessStat(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A FIFO nobody ever writes to, in a folder of its own: each reader waits for ever.
struct NeverFifo {
    std::filesystem::path folder;
    std::filesystem::path path;
    bool made = false;
    explicit NeverFifo(const std::string& name)
        : folder(std::filesystem::temp_directory_path() /
                 ("kestramond-" + name + "-" + std::to_string(::getpid()))),
          path(folder / "never") {
        std::filesystem::create_directories(folder);
        made = ::mkfifo(path.c_str(), 0600) == 0;
    }
    ~NeverFifo() { std::filesystem::remove_all(folder); }
    NeverFifo(const NeverFifo&) = delete;
    NeverFifo& operator=(const NeverFifo&) = delete;
};

// `started`, a reader of the FIFO `never`, was killed: it is gone, or a zombie where whoever
// inherited it does not reap, and nobody reads the FIFO any more.
void expectKilled(pid_t started, const std::filesystem::path& never) {
    const auto stat = "/proc/" + std::to_string(started) + "/stat";
    EXPECT_TRUE(platform::testing::waitUntil(
        [&] {
            const std::string text = slurpProcessStat(stat);
            const auto paren = text.rfind(')');
            return paren == std::string::npos || text.compare(paren, 3, ") Z") == 0;
        },
        30));
    const int writer = ::open(never.c_str(), O_WRONLY | O_NONBLOCK);
    EXPECT_LT(writer, 0);
    EXPECT_EQ(errno, ENXIO);
    if (writer >= 0) ::close(writer);
}

// A program that starts a reader of the FIFO `never` and waits for it: the started one tells its
// process id, then both wait.
ProcessRequest startingAReaderOf(const std::filesystem::path& never, double timeLimit) {
    ProcessRequest request("/bin/sh", {"-c", "sh -c 'echo $$; exec cat \"$0\"' \"$0\" & wait",
                                       never.string()});
    request.timeLimit = timeLimit;
    return request;
}

// A program that never ends is killed at its time limit, and what it started goes with it; the
// output it wrote until then is kept.
TEST(SpawnProcess, AProgramPastItsTimeLimitIsKilledWithWhatItStarted) {
    const NeverFifo fifo("limit");
    ASSERT_TRUE(fifo.made);
    const auto& never = fifo.path;
    const auto result = SpawnProcess().run(startingAReaderOf(never, 1));
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.signal, SIGKILL);
    EXPECT_FALSE(result.succeeded());
    const pid_t started = static_cast<pid_t>(std::atoi(result.standardOutput.c_str()));
    ASSERT_GT(started, 0) << result.standardOutput;
    expectKilled(started, never);
}

// A time-limited program that ends in time while what it started still holds its output open
// is reported as it ended, with all it wrote, not at its limit; what it left running goes with
// its group.
TEST(SpawnProcess, AProgramEndingInTimeIsReportedSoWhatItLeftHoldsItsOutput) {
    const NeverFifo fifo("left");
    ASSERT_TRUE(fifo.made);
    const auto& never = fifo.path;
    // The one it starts waits for ever on the FIFO, holding both pipes; the program tells its
    // process id, writes to each pipe and ends with a status of its own.
    ProcessRequest request(
        "/bin/sh",
        {"-c", "exec cat \"$0\" & echo $!; echo out; echo err >&2; exit 3", never.string()});
    request.timeLimit = 30;
    const auto result = SpawnProcess().run(request);
    EXPECT_FALSE(result.timedOut) << "waited for the limit";
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.signal, 0);
    const pid_t started = static_cast<pid_t>(std::atoi(result.standardOutput.c_str()));
    ASSERT_GT(started, 0) << result.standardOutput;
    EXPECT_EQ(result.standardOutput, std::to_string(started) + "\nout\n");
    EXPECT_EQ(result.standardError, "err\n");
    expectKilled(started, never);
}

// A wait on the program's output that fails (the kernel short of memory) does not leave its
// caller waiting for a program that may never end: with a time limit the program goes at once
// with what it started, as at its limit; without one, a program still writing gets a broken pipe.
// Either way the failure is told.
TEST(SpawnProcess, AFailedWaitOnTheOutputEndsTheProgramInsteadOfWaitingForIt) {
    const NeverFifo fifo("failed-wait");
    ASSERT_TRUE(fifo.made);
    const auto& never = fifo.path;
    // The first wait sees the started one's process id; the next one fails.
    platform::ProcessFaults::failWaits(ENOMEM, 1);
    const auto result = SpawnProcess().run(startingAReaderOf(never, 600));
    platform::ProcessFaults::clear();
    EXPECT_NE(result.launchError.find("poll"), std::string::npos) << result.launchError;
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.signal, SIGKILL);
    const pid_t started = static_cast<pid_t>(std::atoi(result.standardOutput.c_str()));
    ASSERT_GT(started, 0) << result.standardOutput;
    expectKilled(started, never);

    // Without a limit: a program that would write for ever.
    platform::ProcessFaults::failWaits(ENOMEM);
    const auto writing = SpawnProcess().run({"/usr/bin/yes"});
    platform::ProcessFaults::clear();
    EXPECT_NE(writing.launchError.find("poll"), std::string::npos) << writing.launchError;
    EXPECT_EQ(writing.signal, SIGPIPE);
}

}  // namespace

namespace {

using platform::SpawnProcess;

bool waitFor(const std::function<bool()>& condition) {
    return platform::testing::waitUntil(condition, 30);
}

std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// `start` leaves the child running on its own: it gets no descriptor of ours beyond the three
// standard ones, sees our environment with the request's entries, and is reaped when it ends.
TEST(SpawnProcessStart, ChildRunsOnItsOwnWithOnlyTheStandardDescriptors) {
    auto folder = std::filesystem::temp_directory_path() /
                  ("kestramond-start-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto out = folder / "out.txt";
    // A descriptor without close-on-exec, which a careless spawn would hand down.
    int leaky = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 0);

    platform::ProcessRequest request("/bin/sh", {"-c", "ls /proc/self/fd > fds.tmp; "
                                                       "echo \"$KESTRAMOND_START\" >> fds.tmp; "
                                                       "mv fds.tmp out.txt"});
    request.environment = {"KESTRAMOND_START=given"};
    request.workingDirectory = folder;
    auto error = SpawnProcess().start(request);
    ::close(leaky);
    ASSERT_FALSE(error) << *error;

    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(out); }));
    EXPECT_TRUE(waitFor([] { return SpawnProcess::unreapedChildren() == 0; }));
    // 0, 1, 2 and the one `ls` opens to read the folder.
    EXPECT_EQ(slurp(out), "0\n1\n2\n3\ngiven\n");
    std::filesystem::remove_all(folder);
}

// The test harness's own children (a server, a window manager, the program under test) get no
// descriptor of the test program's beyond the standard ones: its X connections and sockets stay
// its own.
TEST(SpawnProcessStart, ATestsChildProgramGetsOnlyTheStandardDescriptors) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("kestramond-child-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const int leaky = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 0);
    platform::testing::ChildProgram child("/bin/ls", folder, "fds", {"/proc/self/fd"});
    ::close(leaky);
    ASSERT_GT(child.pid(), 0);
    ASSERT_TRUE(waitFor([&] { return child.ended(); }));
    EXPECT_EQ(child.exitStatus(), 0) << child.err();
    // 0, 1, 2 and the one `ls` opens to read the folder.
    EXPECT_EQ(child.out(), "0\n1\n2\n3\n");
    std::filesystem::remove_all(folder);
}

// A tied child becomes its program only while the process that started it is still its parent:
// one whose parent went in the instant before it asked to end with it would run on for ever.
// Asked for another parent than its own, the helper ends without starting the program. A tied
// child whose program is missing fails to start, as an untied one does.
TEST(SpawnTiedChild, BecomesItsProgramOnlyUnderTheParentItWasStartedFor) {
    const auto tied = platform::tiedChildPrefix();
    ASSERT_EQ(tied.size(), 2u) << "no " << platform::kTiedChildHelper << " beside this program";
    const auto folder = std::filesystem::temp_directory_path() /
                        ("kestramond-tied-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    struct Case {
        const char* name;
        std::string parent;
        bool runs;
    };
    const Case cases[] = {{"its own parent", tied[1], true},
                          {"a parent gone (the first process's id)", "1", false}};
    for (const Case& c : cases) {
        const auto made = folder / "made";
        std::filesystem::remove(made);
        platform::testing::ChildProgram child(tied[0], folder, "tied",
                                              {c.parent, "/usr/bin/touch", made.string()});
        ASSERT_GT(child.pid(), 0) << c.name;
        ASSERT_TRUE(waitFor([&] { return child.ended(); })) << c.name;
        EXPECT_EQ(child.exitStatus(), c.runs ? 0 : 127) << c.name;
        EXPECT_EQ(std::filesystem::exists(made), c.runs) << c.name;
    }
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    platform::SpawnOptions options;
    options.tied = true;
    EXPECT_EQ(platform::spawnChild(pid, {"/usr/bin/no-such-tool"}, actions, options), ENOENT);
    std::filesystem::remove_all(folder);
}

// A tied removal's folder stays while it lasts and goes, with all in it, when it ends; the
// helper asked for a parent already gone removes it at once (the process killed as it started).
TEST(TiedRemoval, RemovesItsFolderWhenEndedOrWhenItsParentIsGone) {
    const auto tied = platform::tiedChildPrefix();
    ASSERT_EQ(tied.size(), 2u) << "no " << platform::kTiedChildHelper << " beside this program";
    const auto base = std::filesystem::temp_directory_path() /
                      ("kestramond-removal-" + std::to_string(::getpid()));
    const auto folder = base / "removed";
    const auto fill = [&] {
        std::filesystem::create_directories(folder / "inner");
        std::ofstream(folder / "inner" / "file") << "x";
    };
    fill();
    {
        platform::TiedRemoval removal(folder.string());
        EXPECT_GT(removal.helper(), 0);
        EXPECT_TRUE(std::filesystem::exists(folder / "inner" / "file"));
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
    fill();
    // Another process than its parent: kthreadd's.
    platform::testing::ChildProgram child(tied[0], base, "remover", {"2", "--remove", folder.string()});
    ASSERT_GT(child.pid(), 0);
    ASSERT_TRUE(waitFor([&] { return child.ended(); }));
    EXPECT_EQ(child.exitStatus(), 0) << child.err();
    EXPECT_FALSE(std::filesystem::exists(folder));
    std::filesystem::remove_all(base);
}

TEST(SpawnProcessStart, MissingProgramIsALaunchError) {
    auto error = SpawnProcess().start({"/usr/bin/no-such-tool", {}});
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("/usr/bin/no-such-tool"), std::string::npos);
    EXPECT_EQ(SpawnProcess::unreapedChildren(), 0);
}

}  // namespace
