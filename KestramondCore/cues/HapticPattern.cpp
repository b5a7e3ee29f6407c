/*
 * Reads and writes single haptic steps as JSON and reduces lists of steps to playable patterns.
 * Both length and HapticFeel::steps go through sanitized, so a measured duration matches what is
 * played.
 */
#include "KestramondCore/cues/HapticPattern.h"

#include <algorithm>

#include "KestramondCore/cues/HapticFeel.h"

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

const std::vector<HapticPattern::Preset>& HapticPattern::presets() {
    // Allocated once and not deleted, so the returned reference stays valid even during static
    // destruction.
    static const auto& presets = *new std::vector<Preset>{
        {"Double tap", {{4, 0}, {4, 80}}},      {"Triple tick", {{4, 0}, {4, 60}, {4, 60}}},
        {"Tap, then buzz", {{6, 0}, {3, 90}}},  {"Heartbeat", {{6, 0}, {5, 140}}},
        {"Rising", {{4, 0}, {5, 70}, {6, 70}}}, {"Falling", {{6, 0}, {5, 70}, {4, 70}}},
    };
    return presets;
}

std::vector<HapticStep> HapticPattern::sanitized(std::span<const HapticStep> steps) {
    std::vector<HapticStep> out;
    for (const HapticStep& step : steps) {
        if (!HapticFeel::isKnownPulse(step.pulse)) continue;
        // The wait depends on what was kept, not on the position in the input: {7, 0}, {4, 500},
        // {4, 5} becomes {4, 0}, {4, 20}, because the unknown 7 is skipped and 5 is raised to the
        // minimum.
        const std::int64_t wait =
            out.empty() ? 0 : std::min(std::max(step.gapMs, minGapMs), maxGapMs);
        out.push_back({step.pulse, wait});
        if (out.size() == maxSteps) break;
    }
    return out;
}

std::int64_t HapticPattern::length(std::span<const HapticStep> steps) {
    std::int64_t total = 0;
    // Measures the cleaned steps, so dropped taps and out-of-range waits do not distort the total.
    const auto clean = sanitized(steps);
    for (std::size_t i = 1; i < clean.size(); ++i) total += clean[i].gapMs;
    return total;
}

std::map<std::string, std::vector<HapticStep>> HapticPattern::folded(
    std::map<std::string, std::vector<HapticStep>> patterns,
    const std::map<std::string, std::int64_t>& pulses) {
    for (const auto& [moment, pulse] : pulses)
        if (!patterns.contains(moment)) patterns[moment] = {HapticStep{pulse, 0}};
    return patterns;
}

}  // namespace kestramond
