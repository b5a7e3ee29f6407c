// The root ring's hover feedback: each new hovered pill is logged and ticks and clicks, unless the
// pointer merely left the pills, a glide carries it over them, or the seat is an unrevealed add
// seat.

#include <string>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"

namespace kestramond {

void RadialMenuController::hoverSliceSounds(std::optional<int> index) {
    if (!index || isRecenterGliding) return;
    hoverSliceSounds(index, resolvedSlices(false));
}

void RadialMenuController::hoverSliceSounds(std::optional<int> index,
                                            const std::vector<SliceConfig>& pills) {
    if (!index || isRecenterGliding) return;
    const SliceConfig* pill = *index >= 0 && *index < static_cast<int>(pills.size())
                                  ? &pills[static_cast<std::size_t>(*index)]
                                  : nullptr;
    DebugLog::write([&] {
        auto flag = [](bool on) { return on ? "true" : "false"; };
        return "[HOVER] idx=" + std::to_string(*index) + " '" +
               (pill ? pill->label : std::string("?")) + "' hardPress=" +
               flag(pill && pill->hardPress) + " confirm=" + flag(pill && pill->requireConfirm);
    });
    if (isInvisibleAddSeat(*index)) return;
    hoverCue("rootHover", "hover", true);
}

}  // namespace kestramond
