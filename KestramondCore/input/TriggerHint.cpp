/*
 * Chooses the hint for an armed pill and supplies its text.
 */
#include "KestramondCore/input/TriggerHint.h"

namespace kestramond {

std::string_view TriggerHint::text() const {
    switch (value_) {
        case release:
            return "Release to trigger";
        case click:
            return "Click to trigger";
        case pressHarder:
            return "Press harder to trigger";
    }
    return {};
}

bool TriggerHint::ridesPointer() const {
    return value_ != release;
}

// Guards outrank release: a click-only pill shows click even when releaseCommits is set. Click is
// also the fallback when no flag is set.
TriggerHint TriggerHint::forArm(bool hardPress, bool clickOnly, bool releaseCommits) {
    if (hardPress) return pressHarder;
    if (clickOnly) return click;
    if (releaseCommits) return release;
    return click;
}

}  // namespace kestramond
