#pragma once

// A button of the arrange bar: a layer (its id in `layer`), undo and redo, the drop modes, a new
// layer, focus mode, the context app, sharing, and done.

#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct ArrangeBarAction {
    enum class Kind {
        layer,
        undo,
        redo,
        swapMode,
        folderMode,
        insertMode,
        addLayer,
        focusMode,
        contextApp,
        share,
        done
    };
    Kind kind = Kind::done;
    platform::Uuid layer;
    static ArrangeBarAction forLayer(platform::Uuid id) { return {Kind::layer, id}; }
    bool operator==(const ArrangeBarAction&) const = default;
};

}  // namespace kestramond
