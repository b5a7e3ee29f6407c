#include "Kestramond/arrange/edit/EditMode.h"

namespace kestramond {

EditMode::EditMode(RingSession& session) : RingPart(session) {}

EditMode::~EditMode() = default;

void EditMode::forgetLiveEdit() {
    state_.liveEditMode = false;
    state_.liveEditPillID.reset();
    state_.liveEditRouteNow.reset();
    state_.liveEditOriginalSlice.reset();
    state_.liveEditCurrentSlice.reset();
    state_.liveEditDirty = false;
}

void EditMode::resetAltReveal() {
    state_.altRevealPending = false;
    state_.altRevealStartedAt = 0;
    state_.altRevealFoldFrom.reset();
    state_.altRevealFoldStartedAt = 0;
}

void EditMode::forgetEditorFocusLibrary() {
    state_.editorFocusLibraryWasShown = false;
}

void EditMode::dropAltLayerLatch() {
    state_.altLayerLatched = false;
    state_.editBadgeOwnsLatch = false;
}

// The session's own objects reach this object through its port.
EditModePort& RingSession::editModePort() const {
    return editMode();
}

}  // namespace kestramond
