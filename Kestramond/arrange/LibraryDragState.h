#pragma once

// What the controller keeps of a drag that brings a pill from outside the ring: the library item in
// the hand, the draft dragged from the draft shelf, and an option-drag copy of a ring pill. Held by
// `ArrangeDrag`; main thread only.

#include <optional>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/library/view/LibraryDragItem.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

struct LibraryDragState {
    struct CopyDrag {
        SliceConfig copy;
        platform::Point grabbedAt;
    };
    std::optional<LibraryDragItem> libraryDragItem;
    std::optional<platform::Uuid> draggingDraft;
    std::optional<CopyDrag> copyDrag;
};

}  // namespace kestramond
