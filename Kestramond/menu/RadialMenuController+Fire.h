#pragma once

// Helpers the firing files share: the frontmost app's bundle id and the diagnostic log.

#include <optional>
#include <string>

#include "Platform/appkit/Workspace.h"

namespace kestramond::fire {

// Waits measured on the uptime clock are compared with this slack: steps of 0.03 s reach 1.5 s
// only through rounding.
inline constexpr double kTimeSlack = 1e-9;

// The frontmost application's bundle identifier; none when there is no frontmost application or
// it has no identifier.
inline std::optional<std::string> frontBundleId() {
    auto front = platform::Workspace::shared().frontmostApplication();
    if (!front) return std::nullopt;
    return front->bundleIdentifier;
}

// Whether the app is frontmost (none in front never is).
inline bool isFrontmost(const std::string& bundleId) {
    auto front = frontBundleId();
    return front && *front == bundleId;
}

}  // namespace kestramond::fire
