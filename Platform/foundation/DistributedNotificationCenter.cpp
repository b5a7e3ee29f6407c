#include "Platform/foundation/DistributedNotificationCenter.h"

#include <unistd.h>

#include "Platform/runtime/ResetHooks.h"

namespace platform {

DistributedNotificationCenter& DistributedNotificationCenter::default_() {
    static auto& center = []() -> DistributedNotificationCenter& {
        auto* created = new DistributedNotificationCenter;
        ResetHooks::add("platform.DistributedNotificationCenter",
                        [created] { created->removeAllObservers(); });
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
    deliver(Notification{name, std::move(userInfo)}, ::getuid());
}

void DistributedNotificationCenter::deliver(const Notification& notification, uid_t sender) {
    if (sender != ::getuid()) return;
    center_.post(notification.name, notification.userInfo);
}

}  // namespace platform
