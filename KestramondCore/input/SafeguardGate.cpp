/*
 * Checks how a commit arrived against the pill's guards; a yes overrides both guards.
 */
#include "KestramondCore/input/SafeguardGate.h"

namespace kestramond {

std::optional<SafeguardGate::Refusal> SafeguardGate::refusal(bool hardPress, bool clickOnly,
                                                             bool viaClick, bool viaHardPress,
                                                             bool viaYes) {
    if (viaYes) return std::nullopt;
    if (hardPress && !viaHardPress) return Refusal::pressHarder;
    // A hard press also satisfies click-only, but a plain click does not satisfy hard press.
    if (clickOnly && !viaClick && !viaHardPress) return Refusal::clickToTrigger;
    return std::nullopt;
}

}  // namespace kestramond
