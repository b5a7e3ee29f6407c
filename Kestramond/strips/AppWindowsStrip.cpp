/*
 * Works out ids, window order and hover card geometry for a window strip, keeping no state. The
 * ids come from a key made of the bundle id plus a number, so equal input gives equal ids. For a
 * card, cardReach gives the room needed, cardSpoke picks a direction from it, and cardStart turns
 * that into a point.
 */
#include "Kestramond/strips/AppWindowsStrip.h"

#include <algorithm>
#include <unordered_set>

#include "KestramondCore/model/LayerIDs.h"

namespace kestramond {

namespace {

constexpr double kAppWindowsStripPush = 0.9;
constexpr double kAppWindowsStripMargin = 8;

std::string appWindowsStripKey(const std::string& bundleId) {
    return "windowStrip:" + bundleId;
}

}  // namespace

platform::Uuid AppWindowsStrip::stripID(const std::string& bundleId) {
    return LayerIDs::deterministic(appWindowsStripKey(bundleId), 0);
}

platform::Uuid AppWindowsStrip::petalID(const std::string& bundleId, std::uint32_t windowID) {
    // Adding one leaves 0 to the strip itself. Widening to 64 bits first keeps the largest window
    // id from wrapping round to 0.
    return LayerIDs::deterministic(appWindowsStripKey(bundleId),
                                   static_cast<std::int64_t>(windowID) + 1);
}

platform::Uuid AppWindowsStrip::launchID(const std::string& bundleId) {
    // The suffix makes a separate key, so number 0 does not clash with the strip's id.
    return LayerIDs::deterministic(appWindowsStripKey(bundleId) + ":launch", 0);
}

std::vector<std::uint32_t> AppWindowsStrip::order(const std::vector<std::uint32_t>& previous,
                                                  const std::vector<std::uint32_t>& current) {
    const std::unordered_set<std::uint32_t> now(current.begin(), current.end());
    std::vector<std::uint32_t> out;
    std::unordered_set<std::uint32_t> taken;
    // taken drops repeats: 3, 5, 5 before and 5, 8, 3 now give 3, 5, 8.
    for (std::uint32_t id : previous)
        if (now.contains(id) && taken.insert(id).second) out.push_back(id);
    for (std::uint32_t id : current)
        if (taken.insert(id).second) out.push_back(id);
    return out;
}

// A card 200 high on a side of 50 needs 200 + (50 + 6 + 45) + 8 = 309.
double AppWindowsStrip::cardReach(double cardHeight, double side) {
    return cardHeight + (side + cardGap + kAppWindowsStripPush * side) +
           kAppWindowsStripMargin;
}

platform::Point AppWindowsStrip::cardSpoke(FolderStrip::Orientation orientation,
                                           const platform::Rect& capsule,
                                           const platform::Rect& visible, double reach) {
    switch (orientation) {
        case FolderStrip::Orientation::verticalLeft:
            return {1, 0};
        case FolderStrip::Orientation::verticalRight:
            return {-1, 0};
        case FolderStrip::Orientation::horizontal:
            break;
    }
    // With y up, this is the room under the capsule. When it is too small the card goes up,
    // without measuring the room above.
    const double below = capsule.minY() - visible.minY();
    return below >= reach ? platform::Point{0, -1} : platform::Point{0, 1};
}

platform::Point AppWindowsStrip::cardStart(platform::Point pill, const platform::Rect& capsule,
                                           double side, platform::Point spoke) {
    // A side of 50 starts the card 25 + 6 = 31 beyond the capsule's edge.
    const double beyond = side / 2 + cardGap;
    if (spoke.x > 0) return {capsule.maxX() + beyond, pill.y};
    if (spoke.x < 0) return {capsule.minX() - beyond, pill.y};
    if (spoke.y < 0) return {pill.x, capsule.minY() - beyond};
    return {pill.x, capsule.maxY() + beyond};
}

}  // namespace kestramond
