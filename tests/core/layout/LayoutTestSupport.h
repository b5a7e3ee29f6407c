/*
 * Gives the layout tests tolerance-based comparisons for points and sizes, numbered ids, and
 * stream output placed in the types' own namespace, so that argument-dependent lookup finds it
 * when an assertion prints a failure.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Size.h"

namespace platform {
inline std::ostream& operator<<(std::ostream& os, const Point& p) {
    return os << "(" << p.x << ", " << p.y << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Size& s) {
    return os << "(" << s.width << " x " << s.height << ")";
}
}  // namespace platform

namespace kestramond::testing {

// A readable pill id: n in the last byte.
inline platform::Uuid pillId(std::uint8_t n) {
    platform::Uuid::Bytes b{};
    b[15] = n;
    return platform::Uuid(b);
}

// Each axis is checked on its own and the bound is inclusive. A NaN coordinate fails, because its
// comparison is false.
inline ::testing::AssertionResult near(platform::Point a, platform::Point b, double tol = 1e-9) {
    if (std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " is not within " << tol << " of " << b;
}

inline ::testing::AssertionResult near(platform::Size a, platform::Size b, double tol = 1e-9) {
    return near(platform::Point(a.width, a.height), platform::Point(b.width, b.height), tol);
}

}  // namespace kestramond::testing
