#pragma once

// The ring's entrance style as the developer toggle sets it through the distributed notification
// "com.kestramond.staticEntrance": the requested mode, checked against the known modes before it
// names or indexes anything.

#include <array>
#include <optional>
#include <string_view>

#include "Platform/foundation/NotificationCenter.h"

namespace kestramond {

struct EntranceMode {
    static constexpr const char* kNotification = "com.kestramond.staticEntrance";
    static constexpr const char* kDefaultsKey = "kestramond.entranceMode";
    static constexpr std::array<std::string_view, 3> kNames{"goo", "static", "crisp"};

    // The user-info value "to" read as a decimal integer, 0 when absent or not a number; none when
    // it names no known mode.
    static std::optional<int> requested(const platform::Notification& notification);
    // The mode's name; "?" for a mode outside the known ones.
    static std::string_view name(int mode);
};

}  // namespace kestramond
