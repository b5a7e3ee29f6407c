#pragma once

// The rules of an app's window strip: the name-based ids of its pills (the same app and window
// give the same id across rebuilds and launches), the order its windows keep, its limits, and
// where the hover card of one of its pills grows.

#include <cstdint>
#include <string>
#include <vector>

#include "KestramondCore/strips/FolderStrip.h"
#include "KestramondCore/layout/FaceSize.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Rect.h"

namespace kestramond {

struct AppWindowsStrip {
    static constexpr std::size_t cap = 12;
    static constexpr double refreshEvery = 2;
    static constexpr double restoreWaitCap = 1.5;
    static constexpr FaceSize pillSize = FaceSize::medium;
    // The gap between a strip's capsule and a pill's hover card.
    static constexpr double cardGap = 6;

    static platform::Uuid stripID(const std::string& bundleId);
    // Window id 0 names the strip's "More…" pill.
    static platform::Uuid petalID(const std::string& bundleId, std::uint32_t windowID);
    static platform::Uuid launchID(const std::string& bundleId);

    // The previous order's ids that are still current, then the new ones in current order:
    // windows keep their places and a new one joins the end.
    static std::vector<std::uint32_t> order(const std::vector<std::uint32_t>& previous,
                                            const std::vector<std::uint32_t>& current);

    // A restored strip shows once its windows and sites are read and no icon is pending, or
    // after the longest wait.
    static bool showsAfterRestore(bool windowsRead, bool sitesRead, int iconsPending,
                                  double waited) {
        return waited >= restoreWaitCap || (windowsRead && sitesRead && iconsPending == 0);
    }
    // The launch pill shows exactly when the app has no windows.
    static bool showsLaunchPill(int windowCount) { return windowCount == 0; }

    // How far a card of that height reaches out from the strip.
    static double cardReach(double cardHeight, double side);
    // The unit direction a pill's card grows in, away from the strip: a column's card grows
    // toward the screen's middle, a row's downward when the room below it holds the reach, else
    // upward. Screen coordinates, y up.
    static platform::Point cardSpoke(FolderStrip::Orientation orientation,
                                     const platform::Rect& capsule, const platform::Rect& visible,
                                     double reach);
    // Where the card starts: just beyond the capsule on the spoke's side, level with the pill.
    static platform::Point cardStart(platform::Point pill, const platform::Rect& capsule,
                                     double side, platform::Point spoke);
};

}  // namespace kestramond
