#pragma once

// The strips' log texts: printf-style lines and rectangles as "{{x, y}, {w, h}}".

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "Platform/geometry/Rect.h"

namespace kestramond {

inline std::string stripText(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string stripText(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, n);
    std::string long_(static_cast<std::size_t>(n) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(long_.data(), long_.size(), format, args);
    va_end(args);
    long_.resize(static_cast<std::size_t>(n));
    return long_;
}

// The smallest whole-point rectangle holding `r`, written as the platform writes rectangles.
inline std::string stripRect(const platform::Rect& r) {
    const double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
    const double x1 = std::ceil(r.maxX()), y1 = std::ceil(r.maxY());
    return stripText("{{%.0f, %.0f}, {%.0f, %.0f}}", x0, y0, x1 - x0, y1 - y0);
}

}  // namespace kestramond
