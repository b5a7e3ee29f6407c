#pragma once

// The system glyph bundle's property lists (read only): the symbol names in the system's order,
// its categories, which categories each symbol is in, and extra search terms. A file comes back
// parsed, as a JSON value of the same shape (arrays, dictionaries, strings, numbers, Booleans);
// none when the file is missing, unreadable or not a property list. Without a backend (another
// operating system) every file is missing.

#include <optional>
#include <string_view>

#include "Platform/foundation/Coding.h"

namespace platform {

class SymbolBundle {
public:
    virtual ~SymbolBundle() = default;
    // Any thread.
    virtual std::optional<Json> propertyList(std::string_view fileName) const = 0;

    // The installed backend, or none.
    static SymbolBundle* installed();
    static void install(SymbolBundle* bundle);
    // The file through the installed backend; none without one.
    static std::optional<Json> read(std::string_view fileName);
};

}  // namespace platform
