#pragma once

// The user's opt-in to the diagnostic log file and the rule that combines it with the
// developer-build switch. Pure: the caller reads both facts and asks.

#include <string_view>

namespace kestramond {

struct DiagnosticLog {
    // The user-defaults Bool of the opt-in; absent reads as false.
    static constexpr std::string_view optInKey = "diagnosticLog";

    // Whether log lines go to the file: always in a developer build, otherwise only opted in.
    static constexpr bool writes(bool isDevBuild, bool optedIn) { return isDevBuild || optedIn; }
};

}  // namespace kestramond
