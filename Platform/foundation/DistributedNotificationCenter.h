#pragma once

// Notifications between programs of the same user (developer hooks, by name, with user info),
// delivered on the main queue. A notification whose sender is another user is dropped: nothing
// another account runs can steer this program.
//
// Between processes they travel over Unix sockets in a folder private to the user: each process
// that starts the transport listens on "notify-<pid>.sock" there, and a post is handed to every
// other listener. Both ends check the peer's credentials: a listener takes a notification only
// from a process of its own user, and a post goes only to listeners of the posting user.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "Platform/foundation/NotificationCenter.h"
#include "Platform/runtime/RunLoop.h"

namespace platform {

class DistributedNotificationCenter {
public:
    // The largest message a listener reads; a larger one is dropped.
    static constexpr std::size_t kMaxMessageBytes = 64 * 1024;

    static DistributedNotificationCenter& default_();

    NotificationCenter::Token addObserver(const std::string& name, NotificationCenter::Observer observer);
    void removeObserver(NotificationCenter::Token token);
    // Posts as this process's user: to this process's observers and, with the transport on, to
    // every other listener of the user.
    void post(const std::string& name, UserInfo userInfo = {});
    // What a transport hands in, with the sender's user id.
    void deliver(const Notification& notification, uid_t sender);
    void removeAllObservers() { center_.removeAllObservers(); }

    // Listens for other processes' posts on `loop`, in `folder` (default: "notifications" in the
    // user's private temporary folder). The folder is made private to the user; one that another
    // user owns or others can enter is refused. Returns whether the transport runs.
    bool startTransport(std::optional<std::filesystem::path> folder = std::nullopt,
                        RunLoop& loop = RunLoop::main());
    void stopTransport();
    bool transportRunning() const { return fd_ >= 0; }

    // One notification as it travels ({"name": …, "userInfo": {…}}); none for a malformed text.
    static std::string encode(const Notification& notification);
    static std::optional<Notification> decode(const std::string& text);
    // Sends one notification to the listeners of `folder` but `exceptPid`; the count reached.
    static int send(const std::filesystem::path& folder, const Notification& notification,
                    pid_t exceptPid);
    // The folder, made private to the user, or none when it cannot be.
    static std::optional<std::filesystem::path> privateFolder(std::optional<std::filesystem::path> folder);

private:
    void onReadable();

    NotificationCenter center_;
    std::filesystem::path folder_;
    std::filesystem::path path_;
    RunLoop* loop_ = nullptr;
    RunLoop::Id sourceId_ = 0;
    int fd_ = -1;
};

}  // namespace platform
