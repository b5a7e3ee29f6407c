/*
 * Decides whether a hand-moved position may join the trail and names the first rule that forbids
 * it.
 */
#include "KestramondCore/overlays/TrailGate.h"

namespace kestramond {

std::string TrailGate::Verdict::text() const {
    if (allows()) return "allow";
    return "deny:" + std::string(denied);
}

TrailGate::Verdict TrailGate::handFeed(const Context& c) {
    if (!c.featureOn) return {"featureOff"};
    if (c.gliding) return {"gliding"};
    // The comparison is strict, so the window closes once sinceClose reaches the lifetime.
    const bool inWindow = c.alwaysOn || c.menuVisible || c.sinceClose < c.lifetime;
    if (!inWindow) return {"outsideWindow"};
    if (c.editing) return {"editing"};
    return {};
}

}  // namespace kestramond
