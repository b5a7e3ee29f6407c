#pragma once

// The current thread's call stack as symbols, innermost first, starting at the caller of
// `callStackSymbols`: one entry per frame, none where the frame's symbol is unknown.

#include <optional>
#include <string>
#include <vector>

namespace platform {

std::vector<std::optional<std::string>> callStackSymbols();

}  // namespace platform
