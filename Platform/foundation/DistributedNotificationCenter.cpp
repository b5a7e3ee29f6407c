/*
 * Posts named notifications to observers in this process and, while the transport runs, to other
 * processes of the same user. A post travels as one JSON text over a short-lived socket connection
 * to each listener found in the folder, then goes to the local observers through center_. On the
 * receiving side the run loop calls onReadable, which checks the peer's user id, decodes the
 * message and hands it to deliver. fd_ is the switch: it is -1 while the transport is off, and
 * nothing leaves the process until startTransport has succeeded.
 */
#include "Platform/foundation/DistributedNotificationCenter.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

#include "Platform/foundation/Paths.h"
#include "Platform/foundation/UnixSocket.h"
#include "Platform/runtime/ResetHooks.h"

namespace platform {

namespace {

// The pid goes between these two, so process 1234 listens on "notify-1234.sock". send finds
// listeners by matching the same two strings, so programs that disagree on them do not reach each
// other.
constexpr const char* kSocketPrefix = "notify-";
constexpr const char* kSocketSuffix = ".sock";
// Applied per listener and per wait, on the posting thread: a connect that hangs and a full queue
// can each cost this long.
constexpr int kSendTimeoutMs = 200;
constexpr int kReceiveTimeoutMs = 200;

// Waits until one of `events` holds on the descriptor. A poll interrupted by a signal starts again
// with the full timeout.
bool distributedWait(int fd, short events, int timeoutMs) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, timeoutMs);
        // poll also returns above 0 when just POLLHUP or POLLERR is set; the mask makes that count
        // as not ready.
        if (n > 0) return (p.revents & events) != 0;
        if (n == 0 || errno != EINTR) return false;
    }
}

}  // namespace

DistributedNotificationCenter& DistributedNotificationCenter::default_() {
    static auto& center = []() -> DistributedNotificationCenter& {
        auto* created = new DistributedNotificationCenter;
        // A reset empties the center but keeps the object, so the captured pointer and references
        // handed out earlier stay valid.
        ResetHooks::add("platform.DistributedNotificationCenter", [created] {
            created->removeAllObservers();
            created->stopTransport();
        });
        return *created;
    }();
    return center;
}

NotificationCenter::Token DistributedNotificationCenter::addObserver(
    const std::string& name, NotificationCenter::Observer observer) {
    return center_.addObserver(name, std::move(observer), NotificationCenter::Delivery::mainQueue);
}

void DistributedNotificationCenter::removeObserver(NotificationCenter::Token token) {
    center_.removeObserver(token);
}

void DistributedNotificationCenter::post(const std::string& name, UserInfo userInfo) {
    Notification notification{name, std::move(userInfo)};
    // Leaves out this process's own socket, because the deliver below already serves the local
    // observers; otherwise they would be told twice.
    if (fd_ >= 0) send(folder_, notification, ::getpid());
    deliver(notification, ::getuid());
}

void DistributedNotificationCenter::deliver(const Notification& notification, uid_t sender) {
    // onReadable has checked the uid already; this covers a caller that hands in a notification
    // directly.
    if (sender != ::getuid()) return;
    center_.post(notification.name, notification.userInfo);
}

std::string DistributedNotificationCenter::encode(const Notification& notification) {
    nlohmann::json info = nlohmann::json::object();
    for (const auto& entry : notification.userInfo) {
        const auto& key = entry.first;
        // The value is a variant; visiting it stores whichever type it holds, so a bool travels as
        // a JSON bool and decode can restore the type.
        std::visit([&info, &key](const auto& v) { info[key] = v; }, entry.second);
    }
    return nlohmann::json{{"name", notification.name}, {"userInfo", info}}.dump();
}

std::optional<Notification> DistributedNotificationCenter::decode(const std::string& text) {
    // The last argument turns parse exceptions off: malformed text gives a discarded value, which
    // is not an object and so fails the next check.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    auto name = json.find("name");
    if (name == json.end() || !name->is_string() || name->get_ref<const std::string&>().empty())
        return std::nullopt;
    Notification out{name->get<std::string>(), {}};
    if (auto info = json.find("userInfo"); info != json.end()) {
        if (!info->is_object()) return std::nullopt;
        for (const auto& [key, value] : info->items()) {
            // The integer test must come before is_number, which is true for integers as well: 3
            // comes back as int64 and 3.5 as double. A null, array or nested object rejects the
            // whole notification, not just its entry.
            if (value.is_boolean())
                out.userInfo[key] = value.get<bool>();
            else if (value.is_number_integer())
                out.userInfo[key] = value.get<std::int64_t>();
            else if (value.is_number())
                out.userInfo[key] = value.get<double>();
            else if (value.is_string())
                out.userInfo[key] = value.get<std::string>();
            else
                return std::nullopt;
        }
    }
    return out;
}

std::optional<std::filesystem::path> DistributedNotificationCenter::privateFolder(
    std::optional<std::filesystem::path> folder) {
    if (!folder) {
        auto base = Paths::privateTemporary();
        if (!base) return std::nullopt;
        folder = *base / "notifications";
    }
    const uid_t uid = ::getuid();
    // mkdir makes just the last component, so the parent has to exist. EEXIST is accepted here
    // because the checks below judge whatever already has the name.
    if (::mkdir(folder->c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    struct stat st {};
    // lstat does not follow a symbolic link, so a link in the folder's place fails the directory
    // test even if it points to a good folder.
    if (::lstat(folder->c_str(), &st) != 0) return std::nullopt;
    if (!S_ISDIR(st.st_mode) || st.st_uid != uid) return std::nullopt;
    // 077 covers the group and other bits: 0755 & 077 is 055, so the folder is narrowed to 0700,
    // while 0700 gives 0 and is left alone.
    if ((st.st_mode & 077) != 0 && ::chmod(folder->c_str(), 0700) != 0) return std::nullopt;
    return folder;
}

bool DistributedNotificationCenter::startTransport(std::optional<std::filesystem::path> folder,
                                                   RunLoop& loop) {
    // A second start replaces the first. If a later step fails, the earlier transport is already
    // gone.
    stopTransport();
    auto place = privateFolder(std::move(folder));
    if (!place) return false;
    const auto path =
        *place / (kSocketPrefix + std::to_string(::getpid()) + kSocketSuffix);
    sockaddr_un address{};
    if (!unixSocketAddress(path, address)) return false;
    // SOCK_SEQPACKET keeps message boundaries, so one recv yields one whole notification without a
    // length header. SOCK_NONBLOCK lets the accept loop in onReadable end when no connection
    // waits.
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    // A socket an earlier process with this pid left is stale: the pid is ours now. So are
    // those of processes that ended without removing theirs.
    ::unlink(path.c_str());
    removeStaleSockets(*place, kSocketPrefix);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0) {
        ::close(fd);
        return false;
    }
    ::chmod(path.c_str(), 0600);
    // The members are set after bind and listen have succeeded, so a failed start leaves fd_ at -1
    // and stopTransport has nothing to undo.
    folder_ = *place;
    path_ = path;
    fd_ = fd;
    loop_ = &loop;
    sourceId_ = loop.addFdSource(fd, [this] { onReadable(); });
    return true;
}

void DistributedNotificationCenter::stopTransport() {
    if (fd_ < 0) return;
    // The source goes before the descriptor is closed; otherwise the loop could watch a number the
    // system has since given to another file.
    if (loop_ && sourceId_) loop_->removeFdSource(sourceId_);
    ::close(fd_);
    ::unlink(path_.c_str());
    fd_ = -1;
    sourceId_ = 0;
    loop_ = nullptr;
    path_.clear();
}

void DistributedNotificationCenter::onReadable() {
    // The extra byte tells a full message from an oversized one: a 70000-byte message is cut to
    // 65537, which exceeds the 65536 limit and is dropped.
    std::vector<char> buffer(kMaxMessageBytes + 1);
    for (;;) {
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;  // nothing more waiting
        const auto peer = unixPeerCredentials(client);
        const std::optional<uid_t> uid = peer ? std::optional<uid_t>(peer->uid) : std::nullopt;
        // Another user's process is not read at all.
        if (uid && *uid == ::getuid() && distributedWait(client, POLLIN, kReceiveTimeoutMs)) {
            // accept4 was not given SOCK_NONBLOCK, so MSG_DONTWAIT keeps this read from blocking
            // the loop.
            const ssize_t n = ::recv(client, buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (n > 0 && static_cast<std::size_t>(n) <= kMaxMessageBytes) {
                if (auto note = decode(std::string(buffer.data(), static_cast<std::size_t>(n))))
                    deliver(*note, *uid);
            }
        }
        ::close(client);
    }
}

int DistributedNotificationCenter::send(const std::filesystem::path& folder,
                                        const Notification& notification, pid_t exceptPid) {
    const std::string message = encode(notification);
    // Listeners would drop it anyway, so nothing is connected for an oversized message.
    if (message.size() > kMaxMessageBytes) return 0;
    const std::string own = kSocketPrefix + std::to_string(exceptPid) + kSocketSuffix;
    std::error_code error;
    int reached = 0;
    // With a folder that cannot be opened the iterator starts at its end, and the count stays 0.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name == own || name.rfind(kSocketPrefix, 0) != 0 ||
            name.size() <= std::strlen(kSocketSuffix) ||
            name.compare(name.size() - std::strlen(kSocketSuffix), std::string::npos,
                         kSocketSuffix) != 0)
            continue;
        sockaddr_un address{};
        if (!unixSocketAddress(entry.path(), address)) continue;
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) continue;
        int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        if (rc != 0 && errno == EINPROGRESS) rc = distributedWait(fd, POLLOUT, kSendTimeoutMs) ? 0 : -1;
        // Only a listener of this user gets the notification.
        const auto peer = rc == 0 ? unixPeerCredentials(fd) : std::nullopt;
        const std::optional<uid_t> uid = peer ? std::optional<uid_t>(peer->uid) : std::nullopt;
        // A listener counts as reached when the whole message was accepted for sending, not when
        // it was decoded. MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that
        // would end this process.
        if (uid && *uid == ::getuid() && distributedWait(fd, POLLOUT, kSendTimeoutMs) &&
            ::send(fd, message.data(), message.size(), MSG_NOSIGNAL) ==
                static_cast<ssize_t>(message.size()))
            ++reached;
        ::close(fd);
    }
    return reached;
}

}  // namespace platform
