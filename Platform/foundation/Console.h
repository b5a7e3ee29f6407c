#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The system console: whole lines on standard error ("Kestramond: Config file changed,
// reloading..."). Tests capture the lines instead of printing them.
struct Console {
    // Any thread. Writes the line and a newline in one write, so lines of threads never mix.
    static void write(std::string_view line);

    static void startCapturing();
    static void stopCapturing();
    static std::vector<std::string> captured();

    // Any thread. The line and a newline on standard output, in one write (a command-line tool's
    // report); captured apart from the console's lines while capturing.
    static void writeStandardOutput(std::string_view line);
    static std::vector<std::string> capturedStandardOutput();
};

}  // namespace platform
