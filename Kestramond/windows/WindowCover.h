#pragma once

// Which window of another program owns a pointer event while the ring's panel is on screen: one
// in front of the panel, or, while the ring is a live-edit preview, one behind a part of the
// panel where the ring draws nothing. Also the processes with a window in front of the panel,
// and a one-line account of a point for the developer probe. The trigger engine keeps one and
// calls it on its event-tap thread only: it has no lock and must not be shared. Points are in
// the window server's coordinates (origin top left of the primary display, y down), as event
// locations are.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "KestramondCore/input/PointerOwnership.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

class WindowCover {
public:
    // Reads of the window list are reused this long, but on presses.
    static constexpr double kRefreshSeconds = 0.25;
    // The pixel answer is reused this long within this distance.
    static constexpr double kDrawsSeconds = 0.15;
    static constexpr double kDrawsDistance = 6;
    // An alpha byte above this draws.
    static constexpr int kVisibleAlpha = 40;

    struct Draws {
        platform::Point at;
        double time = 0;
        bool draws = false;
    };

    // Other processes' windows in front of the panel (number → "Owner L<layer>"), their owners,
    // and (in preview mode only) the windows behind it.
    std::map<int, std::string> above;
    std::set<std::int32_t> abovePids;
    std::map<int, std::string> beneath;
    // The panel's number at the last refresh (0: none).
    int panelNumber = 0;
    std::optional<Draws> lastDraws;
    PointerOwnership ownership;
    double refreshedAt = 0;

    // Re-reads what lies in front of (and, previewing, behind) the panel; without `force` at most
    // once per 0.25 s.
    void refresh(int panelWindowNumber, std::int32_t ownPid, bool force, bool ringIsPreview);
    // The label of the window that owns the event, or none when the ring owns it. `reach`: the
    // radius around the point in which the ring's drawing is sampled.
    std::optional<std::string> cover(platform::Point at, PointerOwnership::Event event,
                                     bool ringIsPreview, double reach);
    // "hit #N = … · above A · below B".
    std::string describe(platform::Point at, int panelWindowNumber) const;
    // Whether the panel shows a visible pixel within `reach` of the point.
    bool ringDraws(platform::Point near, double reach);

    // Test seams: the owner every event is given, and the owners of the windows above the panel,
    // kept whatever a refresh reads.
    void setCoverOwnerForTests(std::optional<std::string> owner) { coverOwner_ = std::move(owner); }
    void setAbovePidsForTests(std::set<std::int32_t> pids) {
        abovePidsOverride_ = pids;
        abovePids = std::move(pids);
    }

private:
    std::optional<int> numberAt(platform::Point at) const;

    std::optional<std::string> coverOwner_;
    std::optional<std::set<std::int32_t>> abovePidsOverride_;
};

}  // namespace kestramond
