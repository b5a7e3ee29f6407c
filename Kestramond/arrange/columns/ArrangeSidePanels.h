#pragma once

// Arrange mode's side columns, shown and hidden together: the navigator at the left of the ring,
// the library column at the right edge of the screen and the tray just left of it. Their frames
// beside the ring come from the arrange session (`flankCards`), else from fallbacks; the veil
// behind the ring is told where they stand so its dimming leaves them clear. Main thread.

#include <optional>
#include <vector>

#include "Platform/appkit/Screen.h"
#include "Platform/geometry/Rect.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class KestramondModel;
class ZonePanel;

struct ArrangeSidePanels {
    struct Flank {
        platform::Rect left;   // the navigator
        platform::Rect right;  // the tray
        bool operator==(const Flank&) const = default;
    };
    static constexpr double kNavigatorWidth = 224;
    static constexpr double kColumnHeight = 400;
    static constexpr double kMargin = 16;

    // Screen coordinates; none until the arrange session first placed its ring.
    static inline std::optional<Flank> flankCards;
    // While true a hide does nothing: one ring closes and the next opens under the columns.
    static inline bool heldForReopen = false;

    // The navigator's and the tray's frames on `screen` (else the main screen).
    static platform::Rect navigatorFrame(const std::optional<platform::Screen>& screen);
    static platform::Rect trayFrame(const std::optional<platform::Screen>& screen);
    // What the veil keeps clear: the navigator, and with the library its full-height column and
    // the tray.
    static std::vector<platform::Rect> veilColumns(const std::optional<platform::Screen>& screen,
                                                   bool library);

    // Shows the navigator (unless it is up) and, with `library`, the library column and the tray;
    // without, takes those two away.
    static void show(KestramondModel& model, const std::optional<platform::Screen>& screen,
                     bool library);
    // Fades all three out; they stay ordered in, transparent and click-through.
    static void hide();

private:
    static void fadeAway(ZonePanel* panel);
    static inline const bool registered_ = [] {
        platform::ResetHooks::add("ArrangeSidePanels", [] {
            flankCards.reset();
            heldForReopen = false;
        });
        return true;
    }();
};

}  // namespace kestramond
