#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// A value in a notification's user info.
using NotificationValue = std::variant<bool, std::int64_t, double, std::string>;
using UserInfo = std::map<std::string, NotificationValue>;

struct Notification {
    std::string name;
    UserInfo userInfo;

    // The value under `key` when it holds a T.
    template <class T>
    std::optional<T> value(const std::string& key) const {
        auto it = userInfo.find(key);
        if (it == userInfo.end() || !std::holds_alternative<T>(it->second)) return std::nullopt;
        return std::get<T>(it->second);
    }
};

// In-process notifications by name.
class NotificationCenter {
public:
    using Token = std::uint64_t;
    using Observer = std::function<void(const Notification&)>;
    // Where an observer runs: on the posting thread, during `post`, or later on the main queue.
    enum class Delivery { posting, mainQueue };

    static NotificationCenter& default_();

    // An empty name observes every notification.
    Token addObserver(const std::string& name, Observer observer,
                      Delivery delivery = Delivery::posting);
    void removeObserver(Token token);
    // Any thread. Observers added or removed by an observer take effect for the next post; one
    // removed before its turn in this post is skipped.
    void post(const std::string& name, UserInfo userInfo = {});
    // Forgets every observer (tests, between cases).
    void removeAllObservers();

private:
    struct Entry {
        Token token;
        std::string name;
        std::shared_ptr<Observer> observer;
        Delivery delivery;
    };
    bool isRegistered(Token token);

    std::mutex mutex_;
    std::vector<Entry> entries_;
    Token nextToken_ = 1;
};

}  // namespace platform
