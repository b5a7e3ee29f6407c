#include "Platform/foundation/Process.h"

#include "Platform/foundation/Spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <mutex>
#include <string_view>
#include <thread>

extern char** environ;

namespace platform {

namespace {

std::atomic<Process*> installedProcess{nullptr};

struct Pipe {
    int fds[2] = {-1, -1};
    bool open() { return ::pipe2(fds, O_CLOEXEC) == 0; }
    void closeEnd(int i) {
        if (fds[i] >= 0) ::close(fds[i]);
        fds[i] = -1;
    }
    ~Pipe() {
        closeEnd(0);
        closeEnd(1);
    }
};

// How reading both pipes ended: `failed` when a wait for them could not be made (its errno in
// `ReadState::error`).
enum class ReadEnd { pipesClosed, childEnded, deadline, failed };

struct WaitFaults {
    int error = 0;
    int passing = 0;
};
thread_local WaitFaults waitFaults;

// Reads both pipes until both reach their end, so a child that fills one cannot block. With a
// deadline (steady-clock time) it gives up then; with the child's process descriptor it waits for
// the child's end too, and stops there, what it read so far kept (the rest of what the child
// wrote waits in the pipes).
ReadEnd readBoth(int outFd, int errFd, std::string& out, std::string& err, int& error,
                 std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt,
                 int childFd = -1) {
    pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {childFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    char buffer[16384];
    while (open > 0 || fds[2].fd >= 0) {
        int wait = -1;
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                *deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return ReadEnd::deadline;
            wait = static_cast<int>(std::min<std::int64_t>(left.count(), 60'000));
        }
        const int fault = ProcessFaults::check();
        if (fault != 0 || ::poll(fds, 3, wait) < 0) {
            if (fault == 0 && errno == EINTR) continue;
            error = fault != 0 ? fault : errno;
            return ReadEnd::failed;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !fds[i].revents) continue;
            ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                fds[i].fd = -1;
                --open;
                continue;
            }
            sinks[i]->append(buffer, static_cast<std::size_t>(n));
        }
        if (fds[2].fd >= 0 && fds[2].revents) return ReadEnd::childEnded;
    }
    return ReadEnd::pipesClosed;
}

// After a time-limited child's end, what it started may still hold its output open: the rest of
// the pipes is read for at most this long once those are killed (they let go as they die).
constexpr double kAfterEndDrain = 0.5;

std::atomic<int> unreaped{0};

// The environment of a request's child: the request's entries replace this process's entries of
// the same name. The pointers borrow from the request and `environ`.
std::vector<char*> requestEnvironment(const ProcessRequest& request) {
    std::vector<char*> envp;
    auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    auto overridden = [&](std::string_view entry) {
        for (const auto& e : request.environment)
            if (nameOf(e) == nameOf(entry)) return true;
        return false;
    };
    for (char** e = environ; e && *e; ++e)
        if (!overridden(*e)) envp.push_back(*e);
    for (const auto& e : request.environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    return envp;
}

// Spawns the request with these file actions (the working folder is added here; the actions are
// destroyed); why it could not start, or nothing.
std::optional<std::string> spawn(const ProcessRequest& request, posix_spawn_file_actions_t& actions,
                                 pid_t& pid) {
    if (request.workingDirectory)
        posix_spawn_file_actions_addchdir_np(&actions, request.workingDirectory->c_str());
    std::vector<std::string> argv{request.executable};
    argv.insert(argv.end(), request.arguments.begin(), request.arguments.end());
    const std::vector<char*> envp = requestEnvironment(request);
    SpawnOptions options;
    options.environment = envp.data();
    options.newSession = request.newSession;
    // A group of its own, so that what it started goes with it at the time limit.
    options.newGroup = request.timeLimit > 0;
    const int error = spawnChild(pid, argv, actions, options);
    if (error != 0) return request.executable + ": " + std::strerror(error);
    return std::nullopt;
}

}  // namespace

Process& Process::shared() {
    Process* backend = installedProcess.load();
    return backend ? *backend : SpawnProcess::shared();
}

void Process::install(Process* backend) { installedProcess.store(backend); }

SpawnProcess& SpawnProcess::shared() {
    static SpawnProcess& backend = *new SpawnProcess;
    return backend;
}

ProcessResult SpawnProcess::run(const ProcessRequest& request) {
    ProcessResult result;
    Pipe out, err;
    if (!out.open() || !err.open()) {
        result.launchError = std::string("pipe: ") + std::strerror(errno);
        return result;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.fds[1], STDERR_FILENO);
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (auto error = spawn(request, actions, pid)) {
        result.launchError = *error;
        return result;
    }
    out.closeEnd(1);
    err.closeEnd(1);
    int readError = 0;
    ReadEnd end = ReadEnd::pipesClosed;
    if (request.timeLimit > 0) {
        // The child's own descriptor tells its end even while what it started holds its output
        // open.
        const int childFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        const auto deadline =
            started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                          std::chrono::duration<double>(request.timeLimit));
        end = readBoth(out.fds[0], err.fds[0], result.standardOutput, result.standardError,
                       readError, deadline, childFd);
        // Past the limit, ended within it, or no longer watched: what it started goes with its
        // group either way (the child, not reaped yet, keeps the group's number from being taken
        // again), so the wait below cannot outlast the limit.
        if (end != ReadEnd::pipesClosed) ::kill(-pid, SIGKILL);
        if (end == ReadEnd::deadline) result.timedOut = true;
        if (end == ReadEnd::childEnded) {
            const auto drained =
                std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(kAfterEndDrain));
            int drainError = 0;
            readBoth(out.fds[0], err.fds[0], result.standardOutput, result.standardError,
                     drainError, drained);
        }
        if (childFd >= 0) ::close(childFd);
    } else {
        end = readBoth(out.fds[0], err.fds[0], result.standardOutput, result.standardError,
                       readError);
    }
    if (end == ReadEnd::failed) {
        // Nobody reads the pipes any more: a child still writing gets a broken pipe rather than
        // waiting on a full one for ever.
        out.closeEnd(0);
        err.closeEnd(0);
        result.launchError = std::string("poll: ") + std::strerror(readError);
    }

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            result.launchError = std::string("waitpid: ") + std::strerror(errno);
            return result;
        }
    }
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

std::optional<std::string> SpawnProcess::start(const ProcessRequest& request) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input, output and error stay shared; nothing else of ours reaches the child.
    pid_t pid = -1;
    if (auto error = spawn(request, actions, pid)) return error;

    // One small thread per child waits for its end, so the child is reaped whenever it exits.
    unreaped.fetch_add(1);
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        unreaped.fetch_sub(1);
    }).detach();
    return std::nullopt;
}

int SpawnProcess::unreapedChildren() { return unreaped.load(); }

void ProcessFaults::failWaits(int error, int passing) { waitFaults = {error, passing}; }

void ProcessFaults::clear() { waitFaults = {}; }

int ProcessFaults::check() {
    if (waitFaults.error == 0) return 0;
    if (waitFaults.passing > 0) {
        --waitFaults.passing;
        return 0;
    }
    return waitFaults.error;
}

namespace {

// The tied-child helper beside this process's executable; none where it is missing.
const std::optional<std::string>& spawnTiedHelper() {
    static const std::optional<std::string> helper = []() -> std::optional<std::string> {
        std::error_code error;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error) return std::nullopt;
        const auto path = self.parent_path() / kTiedChildHelper;
        if (::access(path.c_str(), X_OK) != 0) return std::nullopt;
        return path.string();
    }();
    return helper;
}

// `program` as posix_spawnp finds it (along this process's PATH when it names no folder), or the
// error number posix_spawn would give when it cannot be run: the helper runs whatever it is
// given, so a missing program still fails to start rather than starting and ending at once.
int spawnTiedProgram(const std::string& program, bool searchPath, std::string& path) {
    if (!searchPath || program.find('/') != std::string::npos) {
        path = program;
        return ::access(path.c_str(), X_OK) == 0 ? 0 : errno;
    }
    const char* variable = std::getenv("PATH");
    const std::string dirs = variable ? variable : "/usr/local/bin:/usr/bin:/bin";
    int error = ENOENT;
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        start = end + 1;
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) {
            path = candidate;
            return 0;
        }
        if (errno == EACCES) error = EACCES;
    }
    return error;
}

// The thread tied children are started from: made at the first, never ended (the kernel's
// parent-death signal follows the thread that started a child, and fires when it ends).
class SpawnTiedThread {
public:
    static SpawnTiedThread& shared() {
        static SpawnTiedThread& thread = *new SpawnTiedThread;
        return thread;
    }
    int run(std::function<int()> spawn) {
        std::packaged_task<int()> task(std::move(spawn));
        auto result = task.get_future();
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_one();
        return result.get();
    }

private:
    SpawnTiedThread() {
        std::thread([this] {
            for (;;) {
                std::packaged_task<int()> task;
                {
                    std::unique_lock lock(mutex_);
                    wake_.wait(lock, [this] { return !tasks_.empty(); });
                    task = std::move(tasks_.front());
                    tasks_.pop_front();
                }
                task();
            }
        }).detach();
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<int()>> tasks_;
};

}  // namespace

std::vector<std::string> tiedChildPrefix() {
    if (!spawnTiedHelper()) return {};
    return {*spawnTiedHelper(), std::to_string(::getpid())};
}

TiedRemoval::TiedRemoval(std::string path) : path_(std::move(path)) {
    const std::optional<std::string>& helper = spawnTiedHelper();
    if (!helper) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd ? O_WRONLY : O_RDONLY, 0);
    const std::vector<std::string> argv{*helper, std::to_string(::getpid()), "--remove", path_};
    pid_t pid = 0;
    // From the tied children's thread, whose end (the process's) is the helper's signal.
    if (SpawnTiedThread::shared().run([&] { return spawnChild(pid, argv, actions); }) == 0)
        helper_ = pid;
}

TiedRemoval::~TiedRemoval() {
    if (helper_ > 0) {
        // Not reaped before this, so the id is still the helper's.
        ::kill(helper_, SIGTERM);
        while (::waitpid(helper_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    // A helper signalled before it was ready ends without removing it.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

int spawnChild(pid_t& pid, const std::vector<std::string>& argv,
               posix_spawn_file_actions_t& actions, const SpawnOptions& options) {
    if (argv.empty()) {
        posix_spawn_file_actions_destroy(&actions);
        return EINVAL;
    }
    if (options.tied && spawnTiedHelper()) {
        std::string program;
        if (const int error = spawnTiedProgram(argv.front(), options.searchPath, program)) {
            posix_spawn_file_actions_destroy(&actions);
            return error;
        }
        std::vector<std::string> tied{*spawnTiedHelper(), std::to_string(::getpid()), program};
        tied.insert(tied.end(), argv.begin() + 1, argv.end());
        SpawnOptions through = options;
        through.tied = false;
        through.searchPath = false;
        return SpawnTiedThread::shared().run(
            [&] { return spawnChild(pid, tied, actions, through); });
    }
    std::vector<char*> raw;
    for (const auto& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
    raw.push_back(nullptr);
    posix_spawn_file_actions_addclosefrom_np(&actions, options.lastKept + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (options.newSession) {
        flags |= POSIX_SPAWN_SETSID;
    } else if (options.newGroup) {
        flags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    posix_spawnattr_setflags(&attributes, flags);
    char* const* environment = options.environment ? options.environment : environ;
    const int error =
        options.searchPath
            ? ::posix_spawnp(&pid, raw[0], &actions, &attributes, raw.data(), environment)
            : ::posix_spawn(&pid, raw[0], &actions, &attributes, raw.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return error;
}

}  // namespace platform
