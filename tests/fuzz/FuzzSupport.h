#pragma once

// Shared by the libFuzzer targets: the input as text, and the failure of a round trip, which
// aborts so libFuzzer keeps the input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Platform/foundation/Coding.h"

namespace kestramond::fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

[[noreturn]] inline void roundTripFailed(const char* what, const std::string& first,
                                         const std::string& second) {
    std::fprintf(stderr, "round trip not stable: %s\n--- first:\n%s\n--- second:\n%s\n", what,
                 first.c_str(), second.c_str());
    std::abort();
}

// The same for two JSON values: only what differs is shown.
[[noreturn]] inline void roundTripFailed(const char* what, const platform::Json& first,
                                         const platform::Json& second) {
    roundTripFailed(what, platform::Json::diff(first, second).dump(2), "(the differences above)");
}

}  // namespace kestramond::fuzz
