#pragma once

// What opening and closing folders keep between calls: the folder just closed by hand (no drill
// into it until the hand leaves it or comes home), the folder hover must not reopen, and the
// petal seats whose add pill shows. Main thread only.

#include <optional>
#include <set>

#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct FolderState {
    std::optional<platform::Uuid> suppressReDrillID;
    std::optional<platform::Uuid> hoverOpenSkipID;
    std::set<int> revealedPetalSeatSlots;
};

}  // namespace kestramond
