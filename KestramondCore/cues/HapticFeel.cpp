/*
 * Turns a haptic moment into its texts and into the taps to play, by reading a constant table at
 * the index given by the enum value. A stored pattern enters through steps, which lets
 * HapticPattern::sanitized clean it and falls back to one default tap when nothing survives. The
 * sanitizer calls back into isKnownPulse, so the pulse list here also decides which taps a stored
 * pattern keeps.
 */
#include "KestramondCore/cues/HapticFeel.h"

#include <algorithm>
#include <array>
#include <limits>

namespace kestramond {

namespace {

struct FeelRow {
    std::string_view id, title, where, icon;
    std::int32_t pulse;
};

// Rows must stand in enum order, since the accessors index by value_ and fromId pairs row i with
// kAllFeels[i]. A missing row would still compile, as empty texts and pulse 0.
constexpr std::array<FeelRow, HapticFeel::caseCount> kFeelRows{{
    {"tick", "Passing over something", "Sweeping a pill, an arrange seat, a dial's notch",
     "hand.point.up.left", 4},
    {"fire", "A pill fires", "A pill firing, a drop landing, the Pomodoro bell", "bolt.fill", 6},
    {"navigate", "Opening and closing",
     "A menu closing, a guarded pill's confirm sliding out, switching layers, the \u2325 flip",
     "arrow.turn.down.right", 3},
    {"folderOpen", "A folder opens",
     "A folder opening, a folder inside a folder opening, an app's window preview",
     "arrow.up.left.and.arrow.down.right", 6},
    {"folderClose", "A folder closes",
     "A folder closing, stepping back out of a folder, a guarded pill sliding back",
     "arrow.down.right.and.arrow.up.left", 6},
    {"snap", "A snap or an edit", "The tether tearing off, moving or editing a pill", "link", 6},
    {"cancel", "Refused or cancelled", "An action refused, cancelled or undone", "xmark", 2},
}};

constexpr std::array<HapticFeel, HapticFeel::caseCount> kAllFeels{
    HapticFeel::tick,        HapticFeel::fire, HapticFeel::navigate, HapticFeel::folderOpen,
    HapticFeel::folderClose, HapticFeel::snap, HapticFeel::cancel};

// The values jump from 6 to 15, so isKnownPulse searches the list instead of testing a range.
constexpr std::array<std::int32_t, 8> kTunablePulses{1, 2, 3, 4, 5, 6, 15, 16};

}  // namespace

std::span<const HapticFeel> HapticFeel::allCases() {
    return kAllFeels;
}

std::optional<HapticFeel> HapticFeel::fromId(std::string_view id) {
    for (std::size_t i = 0; i < kFeelRows.size(); ++i)
        if (kFeelRows[i].id == id) return kAllFeels[i];
    return std::nullopt;
}

std::string_view HapticFeel::id() const {
    return kFeelRows[value_].id;
}
std::string_view HapticFeel::title() const {
    return kFeelRows[value_].title;
}
std::string_view HapticFeel::where_() const {
    return kFeelRows[value_].where;
}
std::string_view HapticFeel::icon() const {
    return kFeelRows[value_].icon;
}
std::int32_t HapticFeel::pulse() const {
    return kFeelRows[value_].pulse;
}

std::int32_t HapticFeel::pulse(std::optional<std::int64_t> override) const {
    if (override && isKnownPulse(*override)) return static_cast<std::int32_t>(*override);
    return pulse();
}

// A null pattern, an empty one and one with no known pulse end the same way. For navigate, a
// stored {7, 0} is dropped by the sanitizer, and the default {3, 0} is returned.
std::vector<HapticStep> HapticFeel::steps(const std::vector<HapticStep>* pattern) const {
    std::vector<HapticStep> out;
    if (pattern) out = HapticPattern::sanitized(*pattern);
    if (out.empty()) out.push_back({pulse(), 0});
    return out;
}

std::span<const std::int32_t> HapticFeel::tunablePulses() {
    return kTunablePulses;
}

bool HapticFeel::isKnownPulse(std::int64_t pulse) {
    // The range test must come before the cast: 4294967300 is 2^32 + 4 and would narrow to 4, a
    // known pulse.
    if (pulse < std::numeric_limits<std::int32_t>::min() ||
        pulse > std::numeric_limits<std::int32_t>::max())
        return false;
    return std::find(kTunablePulses.begin(), kTunablePulses.end(),
                     static_cast<std::int32_t>(pulse)) != kTunablePulses.end();
}

std::string HapticFeel::pulseName(std::int32_t pulse) {
    switch (pulse) {
        case 1:
            return "Weak click";
        case 2:
            return "Strong click";
        case 3:
            return "Buzz";
        case 4:
            return "Light tap";
        case 5:
            return "Medium tap";
        case 6:
            return "Strong tap";
        case 15:
            return "Soft thud";
        case 16:
            return "Strong thud";
        default:
            // Pulses outside the list still get a readable name, such as "Pulse 7".
            return "Pulse " + std::to_string(pulse);
    }
}

}  // namespace kestramond
