#include "Platform/appkit/InstanceChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>

#include "Platform/foundation/Paths.h"
#include "Platform/foundation/UnixSocket.h"

namespace platform {

namespace {

constexpr const char* kProgramName = "Kestramond";

// Waits for `fd` to become ready for `events` until `deadline`.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) return false;
        pollfd p{fd, events, 0};
        int n = ::poll(&p, 1, static_cast<int>(left));
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) return false;
    }
}

// Reads until `expected` has arrived (or something else of its length), the peer closes, or
// the deadline passes; returns whether exactly `expected` came.
bool receive(int fd, const char* expected, std::chrono::steady_clock::time_point deadline) {
    char buffer[16] = {};
    const std::size_t want = std::strlen(expected);
    std::size_t got = 0;
    while (got < want && waitFor(fd, POLLIN, deadline)) {
        ssize_t n = ::recv(fd, buffer + got, want - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return std::string(buffer, got) == expected;
}

// Reads one line of at most `most` bytes (its newline included) until the deadline; none when
// no whole line came.
std::optional<std::string> receiveLine(int fd, std::size_t most,
                                       std::chrono::steady_clock::time_point deadline) {
    std::string line;
    char c = 0;
    while (line.size() < most && waitFor(fd, POLLIN, deadline)) {
        ssize_t n = ::recv(fd, &c, 1, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        line.push_back(c);
        if (c == '\n') return line;
    }
    return std::nullopt;
}

// The command handler, set by a desktop backend on the main thread and read by the listener.
std::mutex& channelHandlerMutex() {
    static std::mutex& shared = *new std::mutex;
    return shared;
}
InstanceChannel::CommandHandler& channelHandler() {
    static InstanceChannel::CommandHandler& shared = *new InstanceChannel::CommandHandler;
    return shared;
}

bool writeAll(int fd, const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        ssize_t n = ::send(fd, text, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<std::filesystem::path> InstanceChannel::socketPath(pid_t pid) {
    auto folder = Paths::privateTemporary();
    if (!folder) return std::nullopt;
    return *folder / ("instance-" + std::to_string(pid) + ".sock");
}

std::unique_ptr<InstanceChannel> InstanceChannel::listen(std::function<void()> onQuitRequest,
                                                         RunLoop& loop) {
    auto path = socketPath(::getpid());
    sockaddr_un address{};
    if (!path || !unixSocketAddress(*path, address)) return nullptr;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return nullptr;
    // A socket left by an earlier process with this pid is stale: this pid is ours now. So are
    // those of instances that ended without removing theirs.
    ::unlink(path->c_str());
    removeStaleSockets(path->parent_path(), "instance-");
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0) {
        ::close(fd);
        return nullptr;
    }
    ::chmod(path->c_str(), 0600);
    std::unique_ptr<InstanceChannel> channel(new InstanceChannel(loop, std::move(onQuitRequest)));
    channel->path_ = *path;
    channel->fd_ = fd;
    channel->sourceId_ = loop.addFdSource(fd, [raw = channel.get()] { raw->onReadable(); });
    return channel;
}

InstanceChannel::~InstanceChannel() {
    if (sourceId_) loop_.removeFdSource(sourceId_);
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
}

void InstanceChannel::onReadable() {
    for (;;) {
        int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;  // EAGAIN: nothing more waiting
        auto credentials = unixPeerCredentials(client);
        bool quit = false;
        if (credentials && credentials->uid == ::getuid()) {
            // The requester sends one short line right after connecting.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            const auto line = receiveLine(client, 72, deadline);
            quit = line == std::string(kQuitRequest);
            if (quit) {
                writeAll(client, kReceipt);
            } else if (line) {
                const std::string text = line->substr(0, line->size() - 1);
                const auto space = text.find(' ');
                const std::string verb = text.substr(0, space);
                const std::string name = space == std::string::npos ? "" : text.substr(space + 1);
                bool taken = false;
                if (isCommandWord(verb) && isCommandWord(name)) {
                    CommandHandler handler;
                    {
                        std::lock_guard lock(channelHandlerMutex());
                        handler = channelHandler();
                    }
                    taken = handler && handler(verb, name);
                }
                writeAll(client, taken ? kReceipt : kRefusal);
            }
        }
        ::close(client);
        if (quit && onQuitRequest_) {
            onQuitRequest_();
            return;
        }
    }
}

bool InstanceChannel::isCommandWord(const std::string& word) {
    if (word.empty() || word.size() > 32) return false;
    return std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

void InstanceChannel::setCommandHandler(CommandHandler handler) {
    std::lock_guard lock(channelHandlerMutex());
    channelHandler() = std::move(handler);
}

InstanceChannel::Answer InstanceChannel::sendCommand(pid_t pid, const std::string& verb,
                                                     const std::string& name,
                                                     double timeoutSeconds) {
    if (!isCommandWord(verb) || !isCommandWord(name)) return Answer::none;
    auto path = socketPath(pid);
    sockaddr_un address{};
    if (!path || !unixSocketAddress(*path, address)) return Answer::none;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Answer::none;
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(timeoutSeconds));
    Answer answer = Answer::none;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        auto credentials = unixPeerCredentials(fd);
        const std::string line = verb + " " + name + "\n";
        if (credentials && credentials->uid == ::getuid() && credentials->pid == pid &&
            writeAll(fd, line.c_str())) {
            const auto reply = receiveLine(fd, 8, deadline);
            if (reply == std::string(kReceipt))
                answer = Answer::taken;
            else if (reply == std::string(kRefusal))
                answer = Answer::refused;
        }
    }
    ::close(fd);
    return answer;
}

bool InstanceChannel::requestQuit(pid_t pid, double timeoutSeconds) {
    auto path = socketPath(pid);
    sockaddr_un address{};
    if (!path || !unixSocketAddress(*path, address)) return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(timeoutSeconds));
    bool received = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        auto credentials = unixPeerCredentials(fd);
        // Only the instance meant, of this user, gets the request.
        if (credentials && credentials->uid == ::getuid() && credentials->pid == pid &&
            writeAll(fd, kQuitRequest)) {
            received = receive(fd, kReceipt, deadline);
        }
    }
    ::close(fd);
    return received;
}

namespace {

// Whether `pid` runs this program for this user in this login session and home (`own`: this
// process's record).
std::optional<ProcessInfo> instancePeerInfo(ProcessTable& table, pid_t pid,
                                            const ProcessInfo& own) {
    if (pid <= 0 || pid == table.currentProcessId()) return std::nullopt;
    auto info = table.info(pid);
    // A copy in another home or another login session keeps its own ring.
    if (!info || info->owner != table.currentUserId() || !sameUserSession(*info, own))
        return std::nullopt;
    const std::filesystem::path exe(info->executablePath);
    if (exe.filename() != kProgramName && info->executablePath != own.executablePath)
        return std::nullopt;
    return info;
}

}  // namespace

std::vector<ProcessInfo> InstanceChannel::peers() {
    ProcessTable& table = ProcessTable::shared();
    const auto ownInfo = table.info(table.currentProcessId());
    std::vector<ProcessInfo> found;
    if (!ownInfo) return found;
    for (pid_t pid : table.allProcessIds())
        if (auto info = instancePeerInfo(table, pid, *ownInfo)) found.push_back(std::move(*info));
    return found;
}

std::optional<ProcessInfo> InstanceChannel::peer(pid_t pid) {
    ProcessTable& table = ProcessTable::shared();
    const auto ownInfo = table.info(table.currentProcessId());
    if (!ownInfo) return std::nullopt;
    return instancePeerInfo(table, pid, *ownInfo);
}

}  // namespace platform
