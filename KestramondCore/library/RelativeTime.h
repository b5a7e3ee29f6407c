#pragma once

// The relative time a library row shows for a date ("just now", "5 min. ago"). The wording past
// the first minute is the platform's relative formatter's, handed in by the caller. Pure.

#include <concepts>
#include <string>

#include "Platform/foundation/Date.h"

namespace kestramond {

struct RelativeTime {
    // A date less than a minute old, or in the future, is "just now"; any other is the
    // formatter's text for the date relative to `now`.
    template <class Formatter>
        requires std::invocable<const Formatter&, platform::Date, platform::Date>
    static std::string string(platform::Date date, platform::Date now, const Formatter& formatter) {
        if (now.since(date) < 60) return "just now";
        return formatter(date, now);
    }
};

}  // namespace kestramond
