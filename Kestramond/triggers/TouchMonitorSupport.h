#pragma once

// What the touch monitor's files share: the clocks they read, the time comparisons and the
// millisecond text of durations.

#include <charconv>
#include <cmath>
#include <string>

#include "Kestramond/log/DebugLog.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond::touch {

// Durations, stamps and windows are measured on uptime.
inline double uptime() {
    return platform::Clock::shared().uptime();
}
// Seconds since the reference date: the oscilloscope's stamps and the calibration lines.
inline double absoluteNow() {
    return platform::Clock::shared().now().referenceSeconds();
}

// Two uptime readings subtracted carry rounding far below a nanosecond; differences that close
// to a bound count as on it, so that "0.35 s apart" is 0.35 whatever the readings were.
inline constexpr double kSlack = 1e-9;
inline bool longerThan(double seconds, double limit) {
    return seconds > limit + kSlack;
}
inline bool shorterThan(double seconds, double limit) {
    return seconds < limit - kSlack;
}
inline bool atMost(double seconds, double limit) {
    return seconds <= limit + kSlack;
}
inline bool atLeast(double seconds, double limit) {
    return seconds >= limit - kSlack;
}

// Whole milliseconds, truncated toward zero.
inline long long ms(double seconds) {
    const double value = seconds * 1000;
    return static_cast<long long>(std::trunc(value + (value < 0 ? -1e-6 : 1e-6)));
}
inline std::string msText(double seconds) {
    return std::to_string(ms(seconds));
}

// The shortest text that reads back as the same value, as the platform prints numbers: "1.2",
// "12.0" for whole ones, "nan".
template <class T>
std::string shortestText(T value) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string out(buffer, error == std::errc{} ? end : buffer);
    if (out.find_first_not_of("-0123456789") == std::string::npos) out += ".0";
    return out;
}

// Whether a log line would go anywhere: its text is built only then.
inline bool logging() {
    return DebugLog::hasOnLine() || DebugLog::writesFile();
}

}  // namespace kestramond::touch
