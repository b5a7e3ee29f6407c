#pragma once

// A dictionary behind one lock, shared by any thread: the common store of the name, icon, sound
// and symbol caches. Each operation holds the lock for its own map access only; a caller that
// misses computes the value outside the lock, so two threads may both compute it and the later
// store wins. Entries are never evicted.

#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace kestramond {

template <class Key, class Value, class Hash = std::hash<Key>>
class SharedCache {
public:
    SharedCache() = default;
    SharedCache(const SharedCache&) = delete;
    SharedCache& operator=(const SharedCache&) = delete;

    // The entry, or none for a missing key. With an optional `Value` a stored none is an entry
    // (a remembered miss), which differs from a missing key.
    std::optional<Value> value(const Key& key) const {
        std::lock_guard guard(lock_);
        auto it = map_.find(key);
        if (it == map_.end()) return std::nullopt;
        return it->second;
    }

    void set(Value value, const Key& key) {
        std::lock_guard guard(lock_);
        map_.insert_or_assign(key, std::move(value));
    }

    void removeAll() {
        std::unordered_map<Key, Value, Hash> emptied;
        {
            std::lock_guard guard(lock_);
            emptied.swap(map_);
        }
        // The old entries are destroyed here, outside the lock.
    }

private:
    mutable std::mutex lock_;
    std::unordered_map<Key, Value, Hash> map_;
};

}  // namespace kestramond
