#pragma once

// What `ArrangeMode` keeps of an arrange session between its edges: the generation of the side
// columns' delayed arrival, the spring that tucks the root alternates, the folder badge the pointer
// wears and the clipboard's last look. The hand room's frame and its pending shrink stay with the
// session's state. Held by `ArrangeMode`; main thread only.

#include <memory>

#include "Kestramond/session/SpringHandle.h"

namespace kestramond {

// What the pointer does while `placeArrangeRing` moves the ring: it keeps its place on the ring,
// goes to the hub's new centre, or stays where it is.
enum class ArrangeHand { followsRing, toHub, stays };

struct ArrangeSessionState {
    std::shared_ptr<SpringHandle> altRootTuck;
    // Every change of the mode moves it on, so an arrival from an earlier change is dropped.
    int libraryArrivalToken = 0;
    bool folderModeCursorShown = false;
    double folderModeCursorSetAt = 0;  // media time
    // The clipboard's change count at its last look, and the opening that made the suggestion.
    int lastPasteboardChange = 0;
    int clipSuggestionOpenNo = 0;
};

}  // namespace kestramond
