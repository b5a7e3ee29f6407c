/*
 * Adds scroll deltas up in `carry` until CornerDial counts a whole step, then answers with its
 * direction alone.
 */
#include "Kestramond/dials/DialScrollTurner.h"

#include <cmath>
#include <variant>

#include "KestramondCore/kinds/CornerDial.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

bool DialScrollTurner::naturalScrolling() {
    const auto value = platform::UserDefaults::global().object("com.apple.swipescrolldirection");
    if (!value) return true;
    if (const bool* flag = std::get_if<bool>(&*value)) return *flag;
    return true;
}

int DialScrollTurner::notches(double dy, bool momentum) {
    carry += (momentum ? CornerDial::momentumWeight : 1.0) *
             CornerDial::handDelta(dy, naturalScrolling());
    const int whole = CornerDial::notches(carry).steps;
    if (whole == 0) return 0;
    // Cleared before the time check, so a step that comes too soon after the last notch is
    // dropped, not saved; a count of 3 still gives 1.
    carry = 0;
    const double now = platform::Clock::shared().uptime();
    if (now - lastNotch < CornerDial::detentGap) return 0;
    lastNotch = now;
    return whole > 0 ? 1 : -1;
}

}  // namespace kestramond
