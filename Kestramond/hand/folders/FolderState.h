#pragma once

// What opening and closing folders keep between calls: the folder hover must not reopen. (The
// folder just closed by hand is the hover's `suppressReDrillID`.) Main thread only.

#include <optional>

#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct FolderState {
    std::optional<platform::Uuid> hoverOpenSkipID;
};

}  // namespace kestramond
