#pragma once

// Which action kinds the pill editor may offer for a pill: the app launcher's pills may only
// launch apps or be folders of such pills; every other pill may be anything.

#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct PillTypePolicy {
    // "launch", "submenu" for a pill anywhere in the launcher menu (folders included); none,
    // meaning no restriction, for every other pill and for a pill not placed yet.
    static std::optional<std::vector<std::string>> allowedTypes(
        const std::optional<platform::Uuid>& sliceID);
};

}  // namespace kestramond
