/*
 * Eases a time by finding the curve parameter whose x matches it, then returning y at that
 * parameter.
 */
#include "KestramondCore/layout/TimingCurve.h"

#include "KestramondCore/layout/LayoutMath.h"

namespace kestramond {

namespace {
double bezier(double s, double c1, double c2) {
    double u = 1 - s;
    return 3 * u * u * s * c1 + 3 * u * s * s * c2 + s * s * s;
}
}  // namespace

double TimingCurve::value(double at) const {
    const double t = layoutmath::clamp01(at);
    double lo = 0, hi = 1;
    // Bisection relies on x never falling as the parameter grows, which holds while x1 and x2 lie
    // in 0...1.
    for (int i = 0; i < 60; ++i) {
        double mid = (lo + hi) * 0.5;
        if (bezier(mid, x1, x2) < t)
            lo = mid;
        else
            hi = mid;
    }
    return bezier((lo + hi) * 0.5, y1, y2);
}

}  // namespace kestramond
