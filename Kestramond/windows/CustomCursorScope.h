#pragma once

// Where the program's own pointer is drawn: only over the ring ("local") or over the whole
// desktop ("global"). Stored in the configuration as its raw value.

#include <optional>
#include <string_view>

namespace kestramond {

enum class CustomCursorScope { local, global };

inline std::string_view rawValue(CustomCursorScope scope) {
    return scope == CustomCursorScope::global ? "global" : "local";
}

// None for a value that names no scope.
inline std::optional<CustomCursorScope> customCursorScope(std::string_view raw) {
    if (raw == "local") return CustomCursorScope::local;
    if (raw == "global") return CustomCursorScope::global;
    return std::nullopt;
}

}  // namespace kestramond
