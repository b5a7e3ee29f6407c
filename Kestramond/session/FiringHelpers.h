#pragma once

// Helpers the firing files share: the frontmost app's bundle id, and which pills may wait in the
// undo window.

#include <optional>
#include <string>

#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/model/ActionType.h"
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

// Kinds whose fire may wait in the undo window.
inline bool undoableKind(ActionType kind) {
    switch (kind) {
        case ActionType::hotkey:
        case ActionType::launch:
        case ActionType::url:
        case ActionType::shell:
        case ActionType::shortcut:
        case ActionType::notion:
        case ActionType::file:
            return true;
        default:
            return false;
    }
}

inline bool hasThenSteps(const SliceConfig& pill) {
    return pill.thenSteps && !pill.thenSteps->empty();
}

}  // namespace kestramond::fire
