/*
 * Converts one haptic step to and from JSON, asking for both keys as required, and turns older
 * single-pulse settings into one-step patterns.
 */
#include "Kestramond/feel/HapticPattern.h"

namespace kestramond {

HapticStep HapticStep::fromJSON(const platform::JsonReader& reader) {
    HapticStep out;
    out.pulse = reader.required<std::int64_t>("pulse");
    out.gapMs = reader.required<std::int64_t>("gapMs");
    return out;
}

platform::Json HapticStep::toJSON() const {
    return platform::Json{{"pulse", pulse}, {"gapMs", gapMs}};
}

std::map<std::string, std::vector<HapticStep>> HapticPattern::folded(
    std::map<std::string, std::vector<HapticStep>> patterns,
    const std::map<std::string, std::int64_t>& pulses) {
    // A feel whose pattern is an empty list still counts as having one, so its old pulse is
    // ignored.
    for (const auto& [feel, pulse] : pulses)
        if (!patterns.contains(feel)) patterns[feel] = {HapticStep{pulse, 0}};
    return patterns;
}

}  // namespace kestramond
