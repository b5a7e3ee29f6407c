#pragma once

// A named, saved appearance. Its id is not stored: every decoding draws a new one, and
// equality compares it, so two decodings of one file are different profiles.

#include <string>

#include "Kestramond/config/AppearanceConfig.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct DesignProfile {
    platform::Uuid id = platform::Uuid::random();
    std::string name;
    AppearanceConfig appearance;

    bool operator==(const DesignProfile&) const = default;

    // "name" and "appearance" are both required.
    static DesignProfile fromJSON(const platform::JsonReader& reader);
    platform::Json toJSON() const;
};

}  // namespace kestramond
