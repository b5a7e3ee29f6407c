#pragma once

// A haptic feel's stored pulse steps. Only the stored form and the fold of the older
// one-pulse-per-feel setting live here so far; playback comes with the haptics engine.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Platform/foundation/Coding.h"

namespace kestramond {

struct HapticStep {
    std::int64_t pulse = 0;  // actuator waveform id
    std::int64_t gapMs = 0;  // wait before the pulse

    bool operator==(const HapticStep&) const = default;

    static HapticStep fromJSON(const platform::JsonReader& reader);
    platform::Json toJSON() const;
};

struct HapticPattern {
    // The patterns, plus a one-step pattern (that pulse, no gap) for every feel that has a
    // legacy pulse and no pattern of its own.
    static std::map<std::string, std::vector<HapticStep>> folded(
        std::map<std::string, std::vector<HapticStep>> patterns,
        const std::map<std::string, std::int64_t>& pulses);
};

}  // namespace kestramond
