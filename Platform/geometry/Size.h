#pragma once

namespace platform {

// A width and a height in points.
struct Size {
    double width = 0;
    double height = 0;

    constexpr Size() = default;
    constexpr Size(double w, double h) : width(w), height(h) {}

    static constexpr Size zero() { return {}; }
    constexpr Size operator*(double k) const { return {width * k, height * k}; }

    constexpr bool operator==(const Size&) const = default;
};

}  // namespace platform
