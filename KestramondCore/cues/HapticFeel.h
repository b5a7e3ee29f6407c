#pragma once

// The moments of the ring that can be felt on the trackpad, each with its stable id (the key of
// its stored pattern and switch), its texts and its default pulse; and the pulses themselves.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "KestramondCore/cues/HapticPattern.h"

namespace kestramond {

class HapticFeel {
public:
    enum Case : std::uint8_t { tick, fire, navigate, folderOpen, folderClose, snap, cancel };
    static constexpr std::size_t caseCount = 7;

    constexpr HapticFeel(Case c) : value_(c) {}
    constexpr operator Case() const { return value_; }

    static std::span<const HapticFeel> allCases();
    static std::optional<HapticFeel> fromId(std::string_view id);

    std::string_view id() const;
    std::string_view title() const;
    std::string_view where_() const;
    std::string_view icon() const;  // a system symbol name
    std::int32_t pulse() const;     // the default pulse
    // The override when it fits 32 bits and is a known pulse, else the default pulse.
    std::int32_t pulse(std::optional<std::int64_t> override) const;
    // What to play for the stored pattern (null: none stored); never empty.
    std::vector<HapticStep> steps(const std::vector<HapticStep>* pattern) const;

    // The eight pulses a pattern may play, in the order the editors offer them.
    static std::span<const std::int32_t> tunablePulses();
    static bool isKnownPulse(std::int64_t pulse);
    static std::string pulseName(std::int32_t pulse);

private:
    Case value_;
};

}  // namespace kestramond
