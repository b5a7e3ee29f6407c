// Notifications between processes of the same user: the local path, the socket transport with
// its credential checks, the private folder and the message form.

#include "Platform/foundation/DistributedNotificationCenter.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "Platform/testing/PlatformFixture.h"

namespace {

using platform::DistributedNotificationCenter;
using platform::Notification;

class DistributedNotificationTest : public platform::testing::PlatformFixture {
protected:
    // The base fixture is set up first. mkdtemp fills in the XXXXXX in place, so the name has to
    // be a writable array, and it creates the folder with mode 0700. A short path under /tmp also
    // matters because a socket path must fit into the small sun_path field.
    void SetUp() override {
        PlatformFixture::SetUp();
        char name[] = "/tmp/kdn-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder = name;
    }
    // The transport stops before its folder is deleted, and the base fixture goes last. The
    // error_code overload keeps a failed removal from throwing out of the teardown.
    void TearDown() override {
        center().stopTransport();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        PlatformFixture::TearDown();
    }
    DistributedNotificationCenter& center() { return DistributedNotificationCenter::default_(); }
    std::filesystem::path folder;
};

TEST_F(DistributedNotificationTest, AnotherProcessesPostReachesTheObserversOverTheSocket) {
    std::vector<Notification> seen;
    center().addObserver("com.kestramond.dev.perfRun",
                         [&](const Notification& n) { seen.push_back(n); });
    ASSERT_TRUE(center().startTransport(folder));
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // What another process of this user sends (any pid but ours).
    const Notification note{"com.kestramond.dev.perfRun",
                            {{"flag", true}, {"count", std::int64_t{3}}, {"label", std::string("x")}}};
    // send returns how many processes it reached. No process has pid -1, so nothing is excluded
    // and this process's own listener counts as 1; excluding our own pid leaves 0.
    EXPECT_EQ(DistributedNotificationCenter::send(folder, note, -1), 1);
    EXPECT_EQ(DistributedNotificationCenter::send(folder, note, ::getpid()), 0)
        << "a process does not send to itself";
    // The observer's result is checked after the loop has run. Exactly one entry also shows that
    // the send which excluded our pid delivered nothing.
    runUntilIdle();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].value<std::string>("label"), "x");
    EXPECT_EQ(seen[0].value<std::int64_t>("count"), 3);
    EXPECT_EQ(seen[0].value<bool>("flag"), true);

    // A local post reaches the local observers once, not again through the socket.
    center().post("com.kestramond.dev.perfRun");
    // The count goes from 1 to 2; a 3 would mean the post had come back through the socket as
    // well.
    runUntilIdle();
    EXPECT_EQ(seen.size(), 2u);

    // Malformed and oversized messages are dropped; the listener keeps going.
    const auto raw = [&](const std::string& bytes) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path =
            (folder / ("notify-" + std::to_string(::getpid()) + ".sock")).string();
        // The extra byte copies the terminating null.
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        ::close(fd);
    };
    // Three different reasons to drop a message: text that does not parse, a nested object where a
    // plain value is required, and a length 10 bytes over the limit.
    raw("not json");
    raw("{\"name\":\"com.kestramond.dev.perfRun\",\"userInfo\":{\"deep\":{\"x\":1}}}");
    raw(std::string(DistributedNotificationCenter::kMaxMessageBytes + 10, ' '));
    runUntilIdle();
    EXPECT_EQ(seen.size(), 2u);
    // A good message after the bad ones proves that the listener still accepts, and takes the
    // count from 2 to 3.
    EXPECT_EQ(DistributedNotificationCenter::send(folder, note, -1), 1);
    runUntilIdle();
    EXPECT_EQ(seen.size(), 3u);

    // A stale socket with no listener is skipped.
    center().stopTransport();
    EXPECT_EQ(DistributedNotificationCenter::send(folder, note, -1), 0);
}

// Root can act as another user: a process of that user that reaches the socket is not heard.
TEST_F(DistributedNotificationTest, AnotherUsersProcessIsNotHeard) {
    // Switching to another user id needs root, so elsewhere the test is skipped rather than
    // failed.
    if (::geteuid() != 0) GTEST_SKIP() << "needs to run a process as another user";
    int seen = 0;
    center().addObserver("com.kestramond.dev.perfRun", [&](const Notification&) { ++seen; });
    ASSERT_TRUE(center().startTransport(folder));
    const std::string path =
        (folder / ("notify-" + std::to_string(::getpid()) + ".sock")).string();
    // Opened wide on purpose, so only the credential check stands in the way.
    ::chmod(folder.c_str(), 0755);
    ::chmod(path.c_str(), 0666);
    // Encoded before the fork, so the child has little left to do but system calls.
    const std::string message =
        DistributedNotificationCenter::encode({"com.kestramond.dev.perfRun", {}});
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is changed first, because after setuid the process no longer has the right to
        // change it. The exit codes 2, 3 and 4 tell the parent whether switching user, connecting
        // or sending failed. _exit keeps the child from running the parent's exit handlers and
        // test code.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(3);
        const bool sent = ::send(fd, message.data(), message.size(), MSG_NOSIGNAL) > 0;
        ::close(fd);
        ::_exit(sent ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Without this check a child that never connected would also leave the count at 0, and the
    // test would pass without proving anything.
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the other user's process reached the socket";
    runUntilIdle();
    EXPECT_EQ(seen, 0);
    // This user's post still goes through.
    EXPECT_EQ(DistributedNotificationCenter::send(folder, {"com.kestramond.dev.perfRun", {}}, -1), 1);
    runUntilIdle();
    EXPECT_EQ(seen, 1);
}

// privateFolder repairs the mode of a real directory but refuses a link or a plain file.
// startTransport refuses the link too, so a socket is not placed wherever the link points.
TEST_F(DistributedNotificationTest, TheFolderMustBeTheUsersOwnDirectory) {
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    ASSERT_TRUE(DistributedNotificationCenter::privateFolder(folder));
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "opened to others: closed again";

    const auto link = folder / "link";
    std::filesystem::create_directory_symlink(folder, link);
    EXPECT_FALSE(DistributedNotificationCenter::privateFolder(link)) << "a link is refused";
    EXPECT_FALSE(center().startTransport(link));
    const auto file = folder / "file";
    std::FILE* f = std::fopen(file.c_str(), "w");
    std::fclose(f);
    EXPECT_FALSE(DistributedNotificationCenter::privateFolder(file));
}

TEST_F(DistributedNotificationTest, MessagesCarryTheNameAndPlainValues) {
    // One value each of bool, floating point and string; 1.5 cannot pass for an integer, and the
    // accented letter checks text outside ASCII.
    const Notification note{"n", {{"b", false}, {"d", 1.5}, {"s", std::string("\u00e9")}}};
    const auto back = DistributedNotificationCenter::decode(DistributedNotificationCenter::encode(note));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "n");
    EXPECT_EQ(back->userInfo, note.userInfo);
    // In order: not an object, no name, an empty name, a name that is not a string, userInfo that
    // is not an object, and a null value.
    const char* bad[] = {"[]", "{}", "{\"name\":\"\"}", "{\"name\":3}",
                         "{\"name\":\"n\",\"userInfo\":[1]}", "{\"name\":\"n\",\"userInfo\":{\"a\":null}}"};
    for (const char* text : bad) EXPECT_FALSE(DistributedNotificationCenter::decode(text)) << text;
}

}  // namespace
