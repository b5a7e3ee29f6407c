#pragma once

// Stand-in for the folder strips' directory model until they are built: one file of a folder
// strip, as the window picker's preview card reads it (its path, name and modification time).

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/foundation/Date.h"

namespace kestramond {

struct DirectoryStrip {
    struct Entry {
        std::string path;
        std::string name;
        std::string kind;
        std::string kindName;
        std::optional<platform::Date> added;
        platform::Date modified;
        std::optional<platform::Date> created;
        std::int64_t size = 0;
        bool operator==(const Entry&) const = default;
    };
};

}  // namespace kestramond
