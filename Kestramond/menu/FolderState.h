#pragma once

// What opening and closing folders keep between calls: the folder hover must not reopen, and the
// petal seats whose add pill shows. (The folder just closed by hand is the hover's
// `suppressReDrillID`.) Main thread only.

#include <optional>
#include <set>

#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct FolderState {
    std::optional<platform::Uuid> hoverOpenSkipID;
    std::set<int> revealedPetalSeatSlots;
};

}  // namespace kestramond
