#pragma once

#include <optional>
#include <string>

namespace kestramond {

// Which app a menu session acts on: the app it was opened for, else the app under the pointer.
// An empty bundle id counts as none.
struct SessionTarget {
    static std::optional<std::string> resolve(const std::optional<std::string>& explicitId,
                                              const std::optional<std::string>& pointer);
    static bool hasTarget(const std::optional<std::string>& explicitId,
                          const std::optional<std::string>& pointer);
};

}  // namespace kestramond
