/*
 * Sorts the time since a key press into phases and turns it into the fraction of the guide ring
 * left to draw.
 */
#include "KestramondCore/guides/TriggerTimingGuide.h"

#include <algorithm>
#include <cmath>

namespace kestramond {

TriggerTimingGuide::Phase TriggerTimingGuide::phase(double sincePress) {
    // Written so that NaN fails both tests and lands on `over`.
    if (sincePress >= 0 && sincePress <= tapMark) return Phase::tapOrSwipe;
    if (sincePress > tapMark && sincePress <= total) return Phase::swipeOnly;
    return Phase::over;
}

double TriggerTimingGuide::remaining(double sincePress) {
    // At 0.25 s this is 1 - 0.25 / 0.4 = 0.375, which is `markPosition`.
    const double left = 1 - sincePress / total;
    // Must come before the clamp, which would pass NaN through.
    if (std::isnan(left)) return 0;
    return std::clamp(left, 0.0, 1.0);
}

bool TriggerTimingGuide::shows(bool enabled, bool menuIsOpen, bool mouseButtonDown, bool tapOpens,
                               bool swipeOpens) {
    return enabled && !menuIsOpen && !mouseButtonDown && (tapOpens || swipeOpens);
}

}  // namespace kestramond
