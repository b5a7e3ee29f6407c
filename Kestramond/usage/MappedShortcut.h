#pragma once

// One row of the shortcut map: a chord (its canonical key, which alone decides a match, and its
// glyph text), what it does, and for an app's menu shortcut the title of its top-level menu.

#include <optional>
#include <string>

#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct MappedShortcut {
    platform::Uuid id;  // fresh at every build of the rows
    std::string chordKey;
    std::string display;
    std::string label;
    std::optional<std::string> category;
};

}  // namespace kestramond
