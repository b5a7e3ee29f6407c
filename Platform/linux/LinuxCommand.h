#pragma once

// A desktop's own command-line client (gsettings, plasma-apply-colorscheme) run as an argument
// vector, found on the PATH, its output read until it ends or the deadline passes, when it is
// killed. Any thread; blocks.

#include <optional>
#include <string>
#include <vector>

namespace platform::linux {

struct CommandResult {
    bool ran = false;      // it started and ended before the deadline
    int exitStatus = -1;   // its exit status when it ended normally
    std::string output;    // standard output, then standard error

    bool succeeded() const { return ran && exitStatus == 0; }
};

struct Command {
    static constexpr double kSeconds = 3;
    // `argv[0]` is looked up on the PATH.
    static CommandResult run(const std::vector<std::string>& argv, double seconds = kSeconds);
    // Whether `name` is an executable on the PATH.
    static bool exists(const std::string& name);
};

}  // namespace platform::linux
