#pragma once

// Stand-in for the arrange aim pass until arrange drag and drop is built: a pending pass is only
// marked done (and recorded in `StandInCalls`) when a reader needs the glyph angles it feeds.

#include "Kestramond/StandInCalls.h"
#include "Kestramond/view/KestramondModel.h"

namespace kestramond {

struct ArrangeAimPass {
    // Main thread only.
    static inline bool dirty = false;

    // The aims are re-posed on the next frame that needs them.
    static void markDirty() { dirty = true; }

    static void ensure(const KestramondModel& model) {
        if (!dirty || model.isOffscreenCopy) return;
        dirty = false;
        StandInCalls::record("ArrangeAimPass.ensure");
    }
};

}  // namespace kestramond
