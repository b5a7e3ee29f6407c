// The root ring's hover feedback: each new hovered pill is logged and ticks and clicks, unless the
// pointer merely left the pills, a glide carries it over them, or the seat is an unrevealed add
// seat.

#include <string>
#include <string_view>

#include "Kestramond/cues/RingCues.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"

namespace kestramond {

void RingCues::hoverSliceSounds(std::optional<int> index) {
    if (!index || ringPointer().isRecenterGliding()) return;
    hoverSliceSounds(index, ringComposition().resolvedSlices(false));
}

void RingCues::hoverSliceSounds(std::optional<int> index, const std::vector<SliceConfig>& pills) {
    if (!index || ringPointer().isRecenterGliding()) return;
    const SliceConfig* pill = *index >= 0 && *index < static_cast<int>(pills.size())
                                  ? &pills[static_cast<std::size_t>(*index)]
                                  : nullptr;
    // Appended in place: a hover change writes its line without allocating.
    DebugLog::write([&](std::string& line) {
        auto flag = [](bool on) { return on ? "true" : "false"; };
        line += "[HOVER] idx=";
        line += std::to_string(*index);
        line += " '";
        line += pill ? std::string_view(pill->label) : std::string_view("?");
        line += "' hardPress=";
        line += flag(pill && pill->hardPress);
        line += " confirm=";
        line += flag(pill && pill->requireConfirm);
    });
    if (editModePort().isInvisibleAddSeat(*index)) return;
    hoverCue("rootHover", "hover", true);
}

}  // namespace kestramond
