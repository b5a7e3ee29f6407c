#pragma once

// What `EditMode` keeps between two events: the pen's latch and the hub pen's menu, the
// alternative layer's latch and flip, the alternative reveal and its fold, the add seats, the live
// edit session, the editor's focus and the panel's moves. Held by `EditMode`; main thread only.

#include <memory>
#include <optional>
#include <set>

#include "Kestramond/arrange/MenuLane.h"
#include "Kestramond/arrange/edit/EditorRoute.h"
#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/session/SpringHandle.h"
#include "KestramondCore/model/LayerRef.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct EditState {
    // The seat the next Add pill firing fills, with the layer edited when it was revealed.
    struct PendingAddSeat {
        int slot = 0;
        LayerRef ref;
        bool inFolder = false;
        bool operator==(const PendingAddSeat&) const = default;
    };

    // ---- The pen ----
    // The alternative layer's latch was taken by the pen and is the pen's to release.
    bool editBadgeOwnsLatch = false;
    // The menu the hub pen belongs to (none on the compass), and whether it is the compass's.
    std::optional<MenuLane> editBadgeHubLane;
    bool editBadgeHubCompass = false;

    // ---- The alternative layer ----
    bool altLayerLatched = false;
    // The highest flip value of the running flip, for its log line.
    double flipPeak = 0;

    // ---- The alternative reveal (display-link times) ----
    bool altRevealPending = false;
    double altRevealStartedAt = 0;
    std::optional<double> altRevealFoldFrom;
    double altRevealFoldStartedAt = 0;

    // ---- Add seats ----
    std::set<int> revealedAddSeatSlots;
    std::set<int> revealedPetalSeatSlots;
    std::optional<PendingAddSeat> pendingAddSeat;

    // ---- The live edit session ----
    bool liveEditMode = false;
    std::optional<platform::Uuid> liveEditPillID;
    std::optional<EditorRoute> liveEditRouteNow;
    std::optional<SliceConfig> liveEditOriginalSlice;
    std::optional<SliceConfig> liveEditCurrentSlice;
    bool liveEditDirty = false;
    // Where the quick live editor asks to stand: its left edge and vertical centre.
    double liveEditPopupLeft = 0;
    double liveEditPopupCenterY = 0;

    // ---- The editor's focus ----
    bool editorFocusActive = false;
    bool editorFocusLibraryWasShown = false;

    // ---- Panel moves ----
    std::shared_ptr<SpringHandle> panelMoveTimer;
    double panelMoveProgress = 0;
    int panelGlideToken = 0;
};

}  // namespace kestramond
