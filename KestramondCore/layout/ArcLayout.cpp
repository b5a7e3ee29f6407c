/*
 * Converts item widths to angles by dividing arc length by the radius, for placing a run or
 * counting how much of it fits, and holds the cut-off for a finished ring opening.
 */
#include "KestramondCore/layout/ArcLayout.h"

#include <numeric>

namespace kestramond {

std::vector<double> ArcLayout::angles(const std::vector<double>& advances, double tracking,
                                      double radius) {
    std::vector<double> out;
    // The empty check also keeps size() - 1 below from wrapping around.
    if (!(radius > 0) || advances.empty()) return out;
    const double whole = std::accumulate(advances.begin(), advances.end(), 0.0) +
                         tracking * static_cast<double>(advances.size() - 1);
    out.reserve(advances.size());
    double x = 0;
    for (double advance : advances) {
        // Each angle is an item's centre. Advances 10 and 20 with tracking 2 and radius 100 make a
        // run of 32, giving -0.11 and 0.06.
        out.push_back((x + advance * 0.5 - whole * 0.5) / radius);
        x += advance + tracking;
    }
    return out;
}

int ArcLayout::fitting(const std::vector<double>& advances, double tracking, double radius,
                       double maxSpan) {
    if (!(radius > 0) || advances.empty()) return 0;
    double span = advances[0] / radius;
    if (span > maxSpan) return 0;
    for (std::size_t i = 1; i < advances.size(); ++i) {
        // Tracking is added together with the item that follows it, so the last item carries no
        // trailing gap.
        span += (tracking + advances[i]) / radius;
        if (span > maxSpan) return static_cast<int>(i);
    }
    return static_cast<int>(advances.size());
}

bool RingOpen::fireIsSolo(double openProgress) {
    return openProgress < finishedAt;
}

}  // namespace kestramond
