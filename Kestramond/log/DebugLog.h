#pragma once

// Stand-in for the diagnostic log until the log itself is built: `write` keeps every line in
// memory, in order, so tests can read what was logged. No file, no gate, no stamp yet.

#include <string>
#include <vector>

namespace kestramond {

struct DebugLog {
    static void write(const std::string& message);

    // The lines written so far, oldest first.
    static std::vector<std::string> recorded();
    static void clearRecorded();
};

}  // namespace kestramond
