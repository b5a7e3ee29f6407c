#pragma once

// Notifications between programs of the same user (developer hooks, by name, with user info),
// delivered on the main queue. A notification whose sender is another user is dropped: nothing
// another account runs can steer this program.

#include <sys/types.h>

#include <string>

#include "Platform/foundation/NotificationCenter.h"

namespace platform {

class DistributedNotificationCenter {
public:
    static DistributedNotificationCenter& default_();

    NotificationCenter::Token addObserver(const std::string& name, NotificationCenter::Observer observer);
    void removeObserver(NotificationCenter::Token token);
    // Posts as this process's user.
    void post(const std::string& name, UserInfo userInfo = {});
    // What a transport hands in, with the sender's user id.
    void deliver(const Notification& notification, uid_t sender);
    void removeAllObservers() { center_.removeAllObservers(); }

private:
    NotificationCenter center_;
};

}  // namespace platform
