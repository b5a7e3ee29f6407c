// Real Kestramond processes on a temporary HOME, started as an unlucky user would: two copies at
// the same moment, a hang-up signal, sockets a killed copy left, a FIFO where config.json belongs,
// a file-size limit lower than the configuration. Each waits on the processes with deadlines,
// never with sleeps.
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Kestramond/config/RadialConfig.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/foundation/ProcessTable.h"
#include "Platform/testing/ChildProgram.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

namespace fs = std::filesystem;
using platform::testing::ChildProgram;

class HostileLaunchTest : public platform::testing::PlatformFixture {
protected:
    static constexpr double kDeadline = 60;  // sanitizers on a busy machine are slow

    fs::path configFolder() { return home() / ".config/kestramond-alpha"; }
    // A copy's running flag, named by its pid.
    fs::path flag(pid_t pid) {
        return home() /
               (".cache/Kestramond/running-com.kestramond.app-" + std::to_string(pid) + ".flag");
    }
    fs::path instanceSocket(pid_t pid) {
        return *platform::Paths::privateTemporary() / ("instance-" + std::to_string(pid) + ".sock");
    }
    fs::path notifySocket(pid_t pid) {
        return *platform::Paths::privateTemporary() / "notifications" /
               ("notify-" + std::to_string(pid) + ".sock");
    }
    std::unique_ptr<ChildProgram> start(const std::string& name) {
        return std::make_unique<ChildProgram>(KESTRAMOND_EXECUTABLE, home(), name);
    }
    static bool said(ChildProgram& p, const std::string& line) {
        return p.err().find(line) != std::string::npos;
    }
    bool launched(ChildProgram& p) {
        return waitUntil([&] { return said(p, "Kestramond: Launched.") || p.ended(); },
                         kDeadline) &&
               said(p, "Kestramond: Launched.");
    }
    bool ends(ChildProgram& p) {
        return waitUntil([&] { return p.ended(); }, kDeadline);
    }
    // A socket file as a listener leaves it when it is killed: bound, never unlinked.
    static void leaveSocket(const fs::path& path) {
        fs::create_directories(path.parent_path());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
        ::close(fd);
    }
};

// This test verifies that of two copies started at the same moment exactly one stays, every
// time: the newer by start, then by pid; the other quits cleanly.
TEST_F(HostileLaunchTest, TwoCopiesStartedAtOnceLeaveExactlyTheNewerOne) {
    for (int trial = 0; trial < 4; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        auto first = start("first-" + std::to_string(trial));
        auto second = start("second-" + std::to_string(trial));
        ASSERT_GT(first->pid(), 0);
        ASSERT_GT(second->pid(), 0);
        auto& table = platform::ProcProcessTable::shared();
        const auto a = table.info(first->pid());
        const auto b = table.info(second->pid());
        ASSERT_TRUE(a && a->startTime && b && b->startTime);
        const bool secondIsNewer =
            std::pair(*a->startTime, a->pid) < std::pair(*b->startTime, b->pid);
        ChildProgram& newer = secondIsNewer ? *second : *first;
        ChildProgram& older = secondIsNewer ? *first : *second;

        ASSERT_TRUE(ends(older)) << "two copies stay\n" << older.err() << "\n" << newer.err();
        EXPECT_EQ(older.exitStatus(), 0) << older.err();
        ASSERT_TRUE(launched(newer)) << newer.err();
        EXPECT_FALSE(newer.ended()) << newer.err();
        newer.signal(SIGTERM);
        ASSERT_TRUE(ends(newer));
        EXPECT_EQ(newer.exitStatus(), 0);
    }
}

// This test verifies that sockets of copies that were killed are removed at the next launch (a
// live process's socket stays), and that a hang-up quits as SIGTERM does: status 0, the running
// flag and both sockets gone, so the next launch sees no crash.
TEST_F(HostileLaunchTest, AHangUpQuitsCleanlyAndDeadCopiesSocketsAreRemoved) {
    ChildProgram gone("/bin/true", home(), "gone");
    ASSERT_TRUE(ends(gone));
    const pid_t dead = gone.pid();
    leaveSocket(instanceSocket(dead));
    leaveSocket(notifySocket(dead));
    const pid_t alive = ::getpid();
    leaveSocket(instanceSocket(alive));

    auto program = start("hangup");
    ASSERT_TRUE(launched(*program)) << program->err();
    EXPECT_FALSE(fs::exists(fs::symlink_status(instanceSocket(dead))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(notifySocket(dead))));
    EXPECT_TRUE(fs::exists(fs::symlink_status(instanceSocket(alive))));
    EXPECT_TRUE(fs::exists(instanceSocket(program->pid())));
    EXPECT_TRUE(fs::exists(notifySocket(program->pid())));
    EXPECT_TRUE(fs::exists(flag(program->pid())));

    ASSERT_TRUE(program->signal(SIGHUP));
    ASSERT_TRUE(ends(*program));
    EXPECT_EQ(program->exitStatus(), 0) << program->err();
    EXPECT_TRUE(said(*program, "Kestramond: Quitting on SIGHUP.\n")) << program->err();
    EXPECT_FALSE(fs::exists(flag(program->pid()))) << "the next launch would report a crash";
    EXPECT_FALSE(fs::exists(instanceSocket(program->pid())));
    EXPECT_FALSE(fs::exists(notifySocket(program->pid())));
    ::unlink(instanceSocket(alive).c_str());
}

// This test verifies that a FIFO at config.json neither hangs the launch nor keeps SIGTERM from
// ending it: the program starts latched and says why the file was refused.
TEST_F(HostileLaunchTest, AFifoAtTheConfigurationsNameIsRefusedWithoutWaiting) {
    fs::create_directories(configFolder());
    ASSERT_EQ(::mkfifo((configFolder() / "config.json").c_str(), 0600), 0);
    auto program = start("fifo");
    ASSERT_TRUE(launched(*program)) << program->err();
    EXPECT_TRUE(said(*program,
                     "Kestramond: config.json could not be read: not a regular file (a FIFO). "
                     "Saves latched off; backup: COPY FAILED (not a regular file (a FIFO))\n"))
        << program->err();
    EXPECT_EQ(fs::status(configFolder() / "config.json").type(), fs::file_type::fifo);
    ASSERT_TRUE(program->signal(SIGTERM));
    ASSERT_TRUE(ends(*program));
    EXPECT_EQ(program->exitStatus(), 0);
}

// This test verifies that a file-size limit below the configuration's size fails the save with a
// message instead of ending the program (SIGXFSZ), and leaves the file as it was.
TEST_F(HostileLaunchTest, AFileSizeLimitFailsTheSaveWithAMessageAndTheProgramRuns) {
    // A configuration whose launcher is not seeded yet: the launch fills it and saves.
    const std::string before = RadialConfig().encode();
    ASSERT_TRUE(platform::Files::createDirectories(configFolder()));
    ASSERT_TRUE(platform::Files::write(configFolder() / "config.json", before));

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit lower = old;
    lower.rlim_cur = before.size() / 2;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lower), 0);
    auto program = start("limited");
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);

    ASSERT_TRUE(launched(*program)) << program->err();
    EXPECT_TRUE(said(*program, "Kestramond: Failed to save config: File too large\n"))
        << program->err();
    EXPECT_EQ(platform::Files::read(configFolder() / "config.json").bytes, before);
    ASSERT_TRUE(program->signal(SIGTERM));
    ASSERT_TRUE(ends(*program));
    EXPECT_EQ(program->exitStatus(), 0);
}

}  // namespace
}  // namespace kestramond
