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
};

Capture& capture() {
    static Capture& c = *new Capture;
    return c;
}

}  // namespace

void Console::write(std::string_view line) {
    {
        std::lock_guard lock(capture().mutex);
        if (capture().on) {
            capture().lines.emplace_back(line);
            return;
        }
    }
    std::string text(line);
    text += '\n';
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(STDERR_FILENO, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void Console::startCapturing() {
    std::lock_guard lock(capture().mutex);
    capture().on = true;
    capture().lines.clear();
}

void Console::stopCapturing() {
    std::lock_guard lock(capture().mutex);
    capture().on = false;
    capture().lines.clear();
}

std::vector<std::string> Console::captured() {
    std::lock_guard lock(capture().mutex);
    return capture().lines;
}

}  // namespace platform
