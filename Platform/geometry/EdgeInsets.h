#pragma once

namespace platform {

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    constexpr EdgeInsets() = default;
    constexpr EdgeInsets(double t, double l, double b, double r)
        : top(t), left(l), bottom(b), right(r) {}
    static constexpr EdgeInsets all(double v) { return {v, v, v, v}; }

    constexpr bool operator==(const EdgeInsets&) const = default;
};

}  // namespace platform
