/*
 * Keeps small pieces of arrange state consistent for the objects around arrange mode, and gives
 * RingSession its port onto the object that arrangeMode() returns.
 */
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/CompassHistoryState.h"

namespace kestramond {

ArrangeMode::ArrangeMode(RingSession& session) : RingPart(session) {}

ArrangeMode::~ArrangeMode() = default;

void ArrangeMode::forgetHeadroomAndHandRoom() {
    arrangeHeadroomApplied_ = false;
    // Cancelled before the handle is let go, as afterwards nothing here could reach the pending
    // work.
    if (handRoomRestore_) handRoomRestore_->cancel();
    handRoomRestore_.reset();
    handRoomFrame_.reset();
}

void ArrangeMode::pushCompassUndo(CompassSnapshot snapshot) {
    CompassHistoryState& h = compassHistory_;
    h.compassUndoStack.push_back(std::move(snapshot));
    // Trimmed after the append, so the oldest step goes and kDepth remain.
    if (h.compassUndoStack.size() > CompassHistoryState::kDepth)
        h.compassUndoStack.erase(h.compassUndoStack.begin());
    h.compassRedoStack.clear();
    publishArrangeUndoState();
}

bool ArrangeMode::forgetEmptySlice(const platform::Uuid& id) {
    return arrangeEmptySliceIDs_.erase(id) > 0;
}

void ArrangeMode::markDragUndoStart() {
    arrangeHistory_.dragUndoSerial = arrangeHistory_.arrangeUndoPushSerial;
}

// The session's own objects reach this object through its port.
ArrangeModePort& RingSession::arrangeModePort() const {
    return arrangeMode();
}

}  // namespace kestramond
