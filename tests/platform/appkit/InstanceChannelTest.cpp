#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "Platform/appkit/InstanceChannel.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimBackends.h"
#include "Platform/testing/PlatformFixture.h"

namespace platform {
namespace {

class InstanceChannelTest : public testing::PlatformFixture {
protected:
    // Sends from another thread (the listener answers on this thread's loop) and waits for the
    // answer while turning the loop.
    bool requestFromThread(pid_t pid) {
        std::atomic<int> result{-1};
        std::thread requester([&] { result = InstanceChannel::requestQuit(pid, 5) ? 1 : 0; });
        waitUntil([&] { return result.load() >= 0; }, 10);
        requester.join();
        return result.load() == 1;
    }
};

TEST_F(InstanceChannelTest, QuitRequestOfThisUserIsReceiptedThenHandled) {
    int requests = 0;
    auto channel = InstanceChannel::listen([&] { ++requests; });
    ASSERT_TRUE(channel);
    auto path = InstanceChannel::socketPath(::getpid());
    ASSERT_TRUE(path);
    EXPECT_TRUE(std::filesystem::exists(*path));

    EXPECT_TRUE(requestFromThread(::getpid()));
    EXPECT_EQ(requests, 1);

    channel.reset();
    EXPECT_FALSE(std::filesystem::exists(*path));
    EXPECT_FALSE(InstanceChannel::requestQuit(::getpid(), 1));
}

// This test verifies that a request goes only to the instance it was meant for: a socket that
// answers under another process's name is not told anything.
TEST_F(InstanceChannelTest, RequestGoesOnlyToTheInstanceMeant) {
    int requests = 0;
    auto channel = InstanceChannel::listen([&] { ++requests; });
    ASSERT_TRUE(channel);
    const pid_t other = ::getpid() + 100000;
    auto planted = *InstanceChannel::socketPath(other);
    std::filesystem::create_symlink(*InstanceChannel::socketPath(::getpid()), planted);

    EXPECT_FALSE(requestFromThread(other));
    runUntilIdle();
    EXPECT_EQ(requests, 0);
}

TEST_F(InstanceChannelTest, AnythingButTheQuitRequestIsIgnored) {
    int requests = 0;
    auto channel = InstanceChannel::listen([&] { ++requests; });
    ASSERT_TRUE(channel);
    std::atomic<bool> done{false};
    std::thread talker([&] {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        auto path = InstanceChannel::socketPath(::getpid())->string();
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            (void)!::write(fd, "stop\n", 5);
        char buffer[8];
        (void)!::read(fd, buffer, sizeof buffer);  // ends when the listener closes
        ::close(fd);
        done = true;
    });
    waitUntil([&] { return done.load(); }, 10);
    talker.join();
    EXPECT_EQ(requests, 0);
}

// This test verifies the peers: this user's copies of the program in this session and home, a
// replaced executable of this program included.
TEST_F(InstanceChannelTest, PeersAreThisUsersCopiesOfTheProgramInThisSession) {
    const uid_t user = desktop().userId();
    const std::optional<std::string> home = "/home/me";
    const std::optional<std::string> run = "/run/user/1000";
    desktop().setOwnSession(std::nullopt, home, run);
    desktop().addProcess({6001, "/opt/builds/Kestramond", false, user, std::nullopt, home, run});
    desktop().addProcess({6002, "/home/sam/Kestramond", false, user + 1, std::nullopt, home, run});
    desktop().addProcess({6003, "/usr/bin/bash", false, user, std::nullopt, home, run});
    // This program's own executable, replaced on disk since that copy started.
    auto own = processTable().info(desktop().ownPid());
    ASSERT_TRUE(own);
    desktop().addProcess({6004, own->executablePath, true, user, std::nullopt, home, run});
    // A test's or a benchmark's copy, in a home of its own; one in another session.
    desktop().addProcess({6005, "/opt/builds/Kestramond", false, user, std::nullopt,
                          std::string("/tmp/bench-home"), run});
    desktop().addProcess({6006, "/opt/builds/Kestramond", false, user, std::nullopt, home,
                          std::string("/run/user/1000-b")});

    std::vector<pid_t> pids;
    for (const auto& peer : InstanceChannel::peers()) pids.push_back(peer.pid);
    EXPECT_EQ(pids, (std::vector<pid_t>{6001, 6004}));
    // One process looked up answers as the whole table does.
    for (const pid_t pid : {6001, 6002, 6003, 6004, 6005, 6006, 7000, desktop().ownPid()})
        EXPECT_EQ(InstanceChannel::peer(pid).has_value(),
                  std::find(pids.begin(), pids.end(), pid) != pids.end())
            << pid;
    const auto app = Workspace::shared().application(6001);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->bundleIdentifier, Bundle::main().identifier());
    EXPECT_FALSE(Workspace::shared().application(6003));

    // Without its own home this process cannot tell a copy of its session: it reaches none.
    desktop().setOwnSession(std::nullopt, std::nullopt, run);
    EXPECT_TRUE(InstanceChannel::peers().empty());
}

}  // namespace
}  // namespace platform
