/*
 * Judges the opening position by its distance from the last trusted one: with none to compare it
 * passes, a changed display fails at any gap, and a gap of exactly `maxGap` passes.
 */
#include "KestramondCore/input/PointerContinuity.h"

namespace kestramond {

PointerContinuity::Verdict PointerContinuity::verdict(platform::Point open,
                                                      std::optional<platform::Point> trusted,
                                                      bool sameDisplay, double maxGap) {
    if (!trusted) return Verdict::trusted();
    double gap = open.distance(*trusted);
    if (!sameDisplay) return Verdict::jumped(gap, true);
    if (gap > maxGap) return Verdict::jumped(gap, false);
    return Verdict::trusted();
}

}  // namespace kestramond
