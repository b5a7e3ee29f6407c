#pragma once

// One step of the arrange undo history and the history itself. A step names its menu and layer
// and holds either the layer's root pills before an arranged write or, for a change of the
// menu's layers, the whole menu before it (`structure`).

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/model/LayerRef.h"
#include "KestramondCore/model/MenuLayers.h"

namespace kestramond {

struct ArrangeSnapshot {
    LayerRef ref;
    std::vector<SliceConfig> slices;
    // Present exactly for a step of the menu's layers.
    std::optional<MenuLayers<SliceConfig>> structure;
};

// Lives as long as the controller: leaving arrange mode keeps it for the next session.
struct ArrangeUndoState {
    static constexpr std::size_t kDepth = 50;

    std::vector<ArrangeSnapshot> arrangeUndoStack;  // oldest first
    // Every push counts; a drag's saves are the difference from `dragUndoSerial`, the count
    // when the drag lifted its pill.
    int arrangeUndoPushSerial = 0;
    int dragUndoSerial = 0;
    std::vector<ArrangeSnapshot> arrangeRedoStack;  // oldest first
    // A restored step is being written: arranged writes push nothing meanwhile.
    bool arrangeRestoreInFlight = false;

    // A new step: at most `kDepth` after it, and the redo line ends.
    void push(ArrangeSnapshot step) {
        ++arrangeUndoPushSerial;
        if (arrangeUndoStack.size() >= kDepth) arrangeUndoStack.erase(arrangeUndoStack.begin());
        arrangeUndoStack.push_back(std::move(step));
        arrangeRedoStack.clear();
    }
};

}  // namespace kestramond
