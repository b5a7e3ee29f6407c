#pragma once

// printf-style text for the ring session's log lines (the lines' own formats, byte for byte).

#include <cstdarg>
#include <cstdio>
#include <string>

namespace kestramond {

std::string logText(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string logText(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

}  // namespace kestramond
