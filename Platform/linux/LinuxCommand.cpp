/*
 * Runs a program with a deadline and collects what it prints. `run` checks the name with `exists`,
 * spawns the child with its output on a pipe, reads until the end of output, then waits for the
 * exit; both stages share one deadline. A child that outlasts it is killed and reaped, and the
 * result then keeps `ran` false.
 */
#include "Platform/linux/LinuxCommand.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "Platform/foundation/Spawn.h"

namespace platform::linux {

namespace {

// Output beyond this is not a client's answer.
constexpr std::size_t kCommandOutputMax = 64 * 1024;

}  // namespace

bool Command::exists(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // `<=` lets the last entry end the loop: its end is the string's size, so the next start lies
    // one past it. Empty entries are skipped, so "/a::/b" tries /a and /b.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && ::access((std::filesystem::path(dir) / name).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

CommandResult Command::run(const std::vector<std::string>& argv, double seconds) {
    CommandResult result;
    if (argv.empty() || !exists(argv[0])) return result;
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Both streams share one pipe, so their text is mixed in the order it arrives. The copies made
    // here lose the close-on-exec flag that the pipe's own ends carry.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    // The client gets no descriptor of ours beyond these three.
    SpawnOptions options;
    options.searchPath = true;
    pid_t pid = 0;
    // The write end is closed right after this; a copy left open here would keep the read below
    // from ever seeing the end of output.
    const int spawned = spawnChild(pid, argv, actions, options);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    bool late = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            late = true;
            break;
        }
        pollfd fd{fds[0], POLLIN, 0};
        const int ready = ::poll(&fd, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        // A wait that cannot be made would only spin to the deadline: the client goes now.
        if (ready < 0) {
            late = true;
            break;
        }
        if (ready == 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Reading goes on past the limit, so the child does not block on a full pipe; the last
        // append can overshoot by up to 4095 bytes.
        if (result.output.size() < kCommandOutputMax)
            result.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    // A client that closed its output may still be ending: it too has until the deadline.
    while (!late) {
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) break;
        if (ended < 0 && errno != EINTR) return result;
        if (std::chrono::steady_clock::now() >= deadline) late = true;
        if (!late) ::poll(nullptr, 0, 5);
    }
    if (late) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return result;
    }
    result.ran = true;
    // A child ended by a signal leaves -1 here, so `succeeded` is false though it ran.
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    return result;
}

}  // namespace platform::linux
