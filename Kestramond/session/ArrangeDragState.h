#pragma once

// What the controller keeps of an arrange drag between pointer frames: the press, the held seat
// table, the sides swap under the hand and its latch, the previews on show, the drop record and
// its stamp. Held by `ArrangeDrag`; main thread only.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "KestramondCore/arrange/ArrangeSurface.h"
#include "KestramondCore/arrange/SatHover.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

struct ArrangeDragState {
    // One sides swap committed under the hand.
    struct SidesSwapMade {
        int seat = 0;
        SatHover::Op op;
        platform::Uuid heldID;
        bool operator==(const SidesSwapMade&) const = default;
    };

    // ---- The press ----
    // The layer popover was up at this press: the click that follows only closed it.
    bool swallowArrangeClick = false;
    std::optional<platform::Point> editPressPoint;  // set: a press session exists
    std::optional<int> editPressPillIndex;
    std::optional<int> editPressAltIndex;
    std::optional<int> editPressSatIndex;
    std::optional<int> editPressSatAltIndex;
    std::optional<int> editPressSatGhost;

    // ---- The root drag's seats ----
    std::optional<std::vector<int>> editDragBaseTable;
    std::optional<int> editDragSourceSlot;
    // The direction around the hub the hand points to (0 up, clockwise in 45° steps), the one
    // before it, and the last hover position.
    std::optional<int> arrangeHandSeat;
    std::optional<int> arrangeHandCameFrom;
    std::optional<platform::Point> arrangeHandPoint;

    // ---- The sides swap under the hand ----
    std::optional<int> swapUnderHandSeat;  // the latch
    bool swapCommittedUnderHand = false;
    std::optional<int> swapPreviewSpent;
    int dragSidesSwaps = 0;
    std::optional<SidesSwapMade> dragSidesSwapLast;

    // ---- Hover decisions and the previews on show ----
    std::optional<SatHover::Take> springHeldTake;
    SatHover::Decision satMainLiveDecision = SatHover::Decision::nothing();
    SatHover::Decision satAltLiveDecision = SatHover::Decision::nothing();
    std::optional<int> satPetalPreviewTarget;
    std::optional<int> satAltPreviewTarget;
    std::optional<int> lastCellGateTarget;
    bool satAltPreviewSides = false;
    bool satAltInnerSimPublished = false;
    bool satStartShiftPublished = false;
    bool satSplitSeatsPublished = false;
    std::string lastAltAim;
    std::string lastHoverStory;
    // The drag step's throttle (media time) and the developer build's drag-rate meter.
    std::optional<platform::Point> pendingDragCursor;
    double lastDragPublishAt = 0;
    int dragEventCount = 0;
    double dragRateWindowStart = 0;
    // A shift state that stands for the live flags while a key change is re-asked; and the count
    // of key changes, so a late second beat knows it was overtaken.
    std::optional<bool> shiftEdge;
    int swapKeyToken = 0;
    std::map<ArrangeSurface, std::string> arrangeTickLast;
    // The tag of the hover step that last published a picture (diagnostics).
    std::string lastPictureWriter = "—";

    // ---- The drop record ----
    std::optional<std::string> satShadowPending;
    std::optional<SatHover::Op> satShadowOp;
    int satMotionDirty = 0;
    int arrangeStampToken = 0;

    // ---- Commits and the arrange session's edges ----
    bool folderArrangeFromRoot = false;
    bool exitResyncCut = false;
    bool arrangeCommitRigid = false;
};

// Writes a view-model property only when the value differs, so an unchanged value copies
// nothing and tells no reader.
template <class T, class V>
void writeChanged(platform::ui::Observed<T>& property, const V& value) {
    if (!(property.peek() == value)) property = T(value);
}

}  // namespace kestramond
