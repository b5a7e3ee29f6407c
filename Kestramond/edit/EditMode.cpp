#include "Kestramond/edit/EditMode.h"

namespace kestramond {

EditMode::EditMode(RingSession& session) : RingPart(session) {}

EditMode::~EditMode() = default;

void EditMode::forgetLiveEdit() {
    liveEditMode_ = false;
    liveEditPillID_.reset();
}

void EditMode::resetAltReveal() {
    altRevealPending_ = false;
    altRevealStartedAt_ = 0;
    altRevealFoldFrom_.reset();
    altRevealFoldStartedAt_ = 0;
}

void EditMode::forgetEditorFocusLibrary() {
    editorFocusLibraryWasShown_ = false;
}

void EditMode::dropAltLayerLatch() {
    altLayerLatched_ = false;
}

void EditMode::clearRevealedAddSeats() {
    revealedAddSeatSlots_.clear();
}

}  // namespace kestramond
