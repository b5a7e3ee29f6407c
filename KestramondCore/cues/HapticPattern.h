#pragma once

// One tap of the trackpad's motor and the rules that turn a stored, user-edited list of taps into
// a pattern that is safe to play: known pulses only, the first tap at once, later waits within
// 20…400 ms, at most six taps. The stored list itself is never rewritten here.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/foundation/Coding.h"

namespace kestramond {

struct HapticStep {
    std::int64_t pulse = 0;  // the actuator's waveform id
    std::int64_t gapMs = 0;  // wait after the previous step; meaningless for the first

    bool operator==(const HapticStep&) const = default;

    static HapticStep fromJSON(const platform::JsonReader& reader);
    platform::Json toJSON() const;
};

struct HapticPattern {
    static constexpr std::size_t maxSteps = 6;
    static constexpr std::int64_t minGapMs = 20;
    static constexpr std::int64_t maxGapMs = 400;
    static constexpr std::int64_t defaultGapMs = 80;

    struct Preset {
        std::string_view name;
        std::vector<HapticStep> steps;
    };
    // Starting points the haptic editor offers, in order.
    static const std::vector<Preset>& presets();

    // Keeps known pulses within 32 bits (others do not count toward the six), clamps the waits,
    // and gives the first kept step no wait.
    static std::vector<HapticStep> sanitized(std::span<const HapticStep> steps);
    // The sanitized pattern's length: the waits after the first step, in milliseconds.
    static std::int64_t length(std::span<const HapticStep> steps);
    // The patterns, plus a one-step pattern (that pulse, no wait) for every moment that has a
    // legacy pulse and no pattern of its own. Pulses and ids are copied unchecked.
    static std::map<std::string, std::vector<HapticStep>> folded(
        std::map<std::string, std::vector<HapticStep>> patterns,
        const std::map<std::string, std::int64_t>& pulses);
};

}  // namespace kestramond
