#pragma once

// One step of the arrange undo history: the layer it belongs to and that layer's root pills
// before the change, and the history itself with its push count. Stand-in until the arrange
// store is built (it adds the whole-menu step).

#include <cstddef>
#include <utility>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/model/LayerRef.h"

namespace kestramond {

struct ArrangeSnapshot {
    LayerRef ref;
    std::vector<SliceConfig> slices;
};

struct ArrangeUndoState {
    static constexpr std::size_t kDepth = 50;

    std::vector<ArrangeSnapshot> arrangeUndoStack;
    // Every push counts; a drag's saves are the difference from `dragUndoSerial`, the count
    // when the drag lifted its pill.
    int arrangeUndoPushSerial = 0;
    int dragUndoSerial = 0;

    void push(ArrangeSnapshot step) {
        arrangeUndoStack.push_back(std::move(step));
        if (arrangeUndoStack.size() > kDepth) arrangeUndoStack.erase(arrangeUndoStack.begin());
        ++arrangeUndoPushSerial;
    }
};

}  // namespace kestramond
