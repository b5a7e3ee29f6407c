/*
 * Keeps the observers in one list under a mutex and hands each posted notification to those whose
 * name matches. A post copies the matching entries under the lock and calls them with it released,
 * so an observer can itself add, remove or post without deadlock. The token links a copied entry
 * back to the list.
 */
#include "Platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <memory>

#include "Platform/runtime/MainQueue.h"

namespace platform {

NotificationCenter& NotificationCenter::default_() {
    // Allocated once and never destroyed, so code running during static destruction can still use
    // it.
    static NotificationCenter& center = *new NotificationCenter;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const std::string& name,
                                                          Observer observer, Delivery delivery) {
    std::lock_guard lock(mutex_);
    Token token = nextToken_++;
    entries_.push_back({token, name, std::make_shared<Observer>(std::move(observer)), delivery});
    return token;
}

void NotificationCenter::removeObserver(Token token) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [token](const Entry& e) { return e.token == token; });
}

void NotificationCenter::removeAllObservers() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

bool NotificationCenter::isRegistered(Token token) {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [token](const Entry& e) { return e.token == token; });
}

void NotificationCenter::post(const std::string& name, UserInfo userInfo) {
    std::vector<Entry> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& e : entries_)
            if (e.name.empty() || e.name == name) matching.push_back(e);
    }
    if (matching.empty()) return;
    // One immutable copy is shared, which keeps it alive for main-queue observers that run after
    // this call returns.
    auto notification = std::make_shared<const Notification>(Notification{name, std::move(userInfo)});
    for (const auto& e : matching) {
        if (!isRegistered(e.token)) continue;
        if (e.delivery == Delivery::posting) {
            (*e.observer)(*notification);
        } else {
            // The token is checked again when the task runs, since the observer may be removed
            // while it waits.
            MainQueue::async([this, token = e.token, observer = e.observer, notification] {
                if (isRegistered(token)) (*observer)(*notification);
            });
        }
    }
}

}  // namespace platform
