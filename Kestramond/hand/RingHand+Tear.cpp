// The tear-off concern's share of the ring's clicks: a click that lands in the first moments
// after the ring showed belongs to the gesture that opened it, not to a close.

#include "Kestramond/hand/RingHand.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/LogText.h"
#include "Kestramond/menu/RingSession.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

constexpr double kTearOpeningGesture = 0.25;

}  // namespace

bool RingHand::clickIsTheOpenings(const std::string& kind) const {
    if (!session().shownAt()) return false;
    const double since = platform::Clock::shared().uptime() - *session().shownAt();
    if (since >= kTearOpeningGesture) return false;
    DebugLog::write(
        logText("[CLICK] %s click %.0f ms after the show — the opening gesture's, not a close",
                kind.c_str(), since * 1000));
    return true;
}

}  // namespace kestramond
