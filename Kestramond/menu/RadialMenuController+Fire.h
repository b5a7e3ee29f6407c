#pragma once

// Helpers the firing files share: the frontmost app's bundle id and the diagnostic log.

#include <optional>
#include <string>

#include "Platform/appkit/Workspace.h"

namespace kestramond::fire {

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
