#pragma once

// The motion preferences: every spring animation of the ring's views is made here from its call
// site's response and damping, as an ease-out of 0.12 s under reduce motion, or as the user's
// own spring when "uniformSprings" is on.

#include "Kestramond/log/DefaultsCache.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

struct Motion {
    struct SpringPrefs {
        bool uniform = false;
        double response = 0.3;
        double damping = 0.62;
        bool operator==(const SpringPrefs&) const = default;
    };

    static platform::ui::Animation spring(double response, double damping);
    // "springResponse", "springDamping" and "uniformSprings", read again after a defaults change.
    static DefaultsCache<SpringPrefs>& springPrefsStore();
    static SpringPrefs readPrefs(const platform::UserDefaults& defaults);
};

}  // namespace kestramond
