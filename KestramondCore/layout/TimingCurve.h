#pragma once

namespace kestramond {

// A cubic Bézier easing curve from (0, 0) to (1, 1) given by its two inner control points.
struct TimingCurve {
    double x1;
    double y1;
    double x2;
    double y2;

    constexpr TimingCurve(double x1_, double y1_, double x2_, double y2_)
        : x1(x1_), y1(y1_), x2(x2_), y2(y2_) {}

    static const TimingCurve easeIn;
    static const TimingCurve easeOut;
    static const TimingCurve easeInEaseOut;

    // The time-reversed curve.
    constexpr TimingCurve reversed() const { return {1 - x2, 1 - y2, 1 - x1, 1 - y1}; }

    // The eased progress at a time in 0...1 (clamped; NaN counts as 0). A fixed 60 bisection
    // steps, so the same time always gives the same value.
    double value(double at) const;

    // Field by field, within the rounding that 1 − x leaves, so that reversing twice gives the
    // curve back and easeIn reversed is easeOut.
    constexpr bool operator==(const TimingCurve& o) const {
        auto same = [](double a, double b) { return (a > b ? a - b : b - a) <= 1e-12; };
        return same(x1, o.x1) && same(y1, o.y1) && same(x2, o.x2) && same(y2, o.y2);
    }
};

inline constexpr TimingCurve TimingCurve::easeIn{0.42, 0, 1, 1};
inline constexpr TimingCurve TimingCurve::easeOut{0, 0, 0.58, 1};
inline constexpr TimingCurve TimingCurve::easeInEaseOut{0.42, 0, 0.58, 1};

}  // namespace kestramond
