#pragma once

// The messaging time-outs set on other apps' elements, as every accessibility backend keeps
// them: an element's own, else the one set on its app (the element of id 0), else the
// backend's default. Not locked: the backend keeps it under its own lock.

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "Platform/ax/AxElement.h"

namespace platform {

class AxTimeouts {
public:
    // The time-out set on `element` itself, none where there is none.
    std::optional<double> own(const AxElement& element) const {
        return find(element.pid(), element.id());
    }
    // `element`'s own, else its app's, else `fallback`.
    double of(const AxElement& element, double fallback) const {
        if (auto seconds = own(element)) return *seconds;
        return find(element.pid(), 0).value_or(fallback);
    }
    // Refuses a negative time-out; 0 puts back the default.
    AxError set(const AxElement& element, double seconds) {
        if (seconds < 0) return AxError::illegalArgument;
        if (seconds == 0)
            seconds_.erase({element.pid(), element.id()});
        else
            seconds_[{element.pid(), element.id()}] = seconds;
        return AxError::success;
    }

private:
    std::optional<double> find(pid_t pid, std::uint64_t id) const {
        if (auto it = seconds_.find({pid, id}); it != seconds_.end()) return it->second;
        return std::nullopt;
    }

    std::map<std::pair<pid_t, std::uint64_t>, double> seconds_;
};

}  // namespace platform
