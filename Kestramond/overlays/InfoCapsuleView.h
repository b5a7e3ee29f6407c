#pragma once

// Stand-in for the info capsule until the overlay windows are built: what it would show.

#include <optional>
#include <string>

namespace kestramond {

struct InfoCapsuleView {
    std::string text;
    std::optional<std::string> symbol;  // a symbol name, such as "info.circle"
    bool operator==(const InfoCapsuleView&) const = default;
};

}  // namespace kestramond
