#pragma once

// One region of a window-layout pill. Like a step, its id is drawn anew at every decoding.

#include <string>

#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct LayoutPlacement {
    platform::Uuid id = platform::Uuid::random();
    std::string region;  // "left-half", "first-third", …
    std::string kind;    // "app", "file", "url", "hovered", "empty"
    std::string value;

    bool operator==(const LayoutPlacement&) const = default;

    static LayoutPlacement fromJSON(const platform::JsonReader& reader);
    platform::Json toJSON() const;
};

}  // namespace kestramond
