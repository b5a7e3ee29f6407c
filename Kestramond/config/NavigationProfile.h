#pragma once

// A named, saved set of the five settings that decide how the ring is driven. Like a design
// profile, its id is drawn anew at every decoding and takes part in equality.

#include <string>

#include "Kestramond/config/SettingsEnums.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct NavigationProfile {
    platform::Uuid id = platform::Uuid::random();
    std::string name;
    NavScheme navScheme = NavScheme::arrows;
    TriggerMode triggerMode = TriggerMode::toggle;
    MenuPosition menuPosition = MenuPosition::cursor;
    bool pinToMainDisplay = false;
    double autoDismissTimeout = 0;

    bool operator==(const NavigationProfile&) const = default;

    // All six keys are required; an unknown case name fails the profile.
    static NavigationProfile fromJSON(const platform::JsonReader& reader);
    platform::Json toJSON() const;
};

}  // namespace kestramond
