/*
 * Sends each line to a file descriptor or, while capturing is on, appends it to one of two
 * in-memory lists. The flag and both lists share one mutex, which every public function takes.
 */
#include "Platform/foundation/Console.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace platform {

namespace {

struct Capture {
    std::mutex mutex;
    bool on = false;
    std::vector<std::string> lines;
    std::vector<std::string> outLines;
};

// Allocated once and never freed, so code still writing during static destruction at exit finds a
// live mutex.
Capture& capture() {
    static Capture& c = *new Capture;
    return c;
}

void consoleWriteLine(int fd, std::string_view line) {
    std::string text(line);
    text += '\n';
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        // A signal that interrupts before any byte is written just means trying again; a partial
        // write moves on, so 4 of 10 bytes written leaves 6.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace

void Console::write(std::string_view line) {
    {
        // The lock ends with this block, so a slow descriptor never holds up other threads.
        std::lock_guard lock(capture().mutex);
        if (capture().on) {
            capture().lines.emplace_back(line);
            return;
        }
    }
    consoleWriteLine(STDERR_FILENO, line);
}

void Console::writeStandardOutput(std::string_view line) {
    {
        std::lock_guard lock(capture().mutex);
        if (capture().on) {
            capture().outLines.emplace_back(line);
            return;
        }
    }
    consoleWriteLine(STDOUT_FILENO, line);
}

std::vector<std::string> Console::capturedStandardOutput() {
    std::lock_guard lock(capture().mutex);
    return capture().outLines;
}

void Console::startCapturing() {
    std::lock_guard lock(capture().mutex);
    capture().on = true;
    // Starting again while already capturing drops the lines gathered so far.
    capture().lines.clear();
    capture().outLines.clear();
}

void Console::stopCapturing() {
    std::lock_guard lock(capture().mutex);
    capture().on = false;
    capture().lines.clear();
    capture().outLines.clear();
}

std::vector<std::string> Console::captured() {
    std::lock_guard lock(capture().mutex);
    return capture().lines;
}

}  // namespace platform
