// Two small helpers of the open folder while arranging: the log's one-line story of where a
// preview moves the folder's pills, and claiming a blank placeholder the user clicked.

#include <string>
#include <vector>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/foundation/Text.h"

namespace kestramond {

namespace {

// The label, else the name, else "·"; cut to twelve characters, never inside one.
std::string seatStoryName(const SliceConfig& pill) {
    std::string shown = pill.label;
    if (shown.empty()) shown = pill.name.value_or("·");
    return platform::text::prefixCharacters(shown, 12);
}

}  // namespace

std::string ArrangeDrag::dragSeatStory(const SatSeatMap& seats, const KestramondModel& model) {
    std::vector<std::string> lines;
    const std::vector<SliceConfig>& rows = model.satelliteSlices.peek();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SliceConfig& pill = rows[i];
        if (const auto main = seats.find(pill.id);
            main != seats.end() && main->second.row != static_cast<int>(i)) {
            lines.push_back("M'" + seatStoryName(pill) + "' " + std::to_string(i) + "→" +
                            std::to_string(main->second.row) +
                            (main->second.onShelf ? "⌥seat" : "") + " [glide]");
        }
        const std::optional<SliceConfig> alt = pill.altAction();
        if (!alt) continue;
        if (const auto seat = seats.find(alt->id); seat != seats.end()) {
            lines.push_back("A'" + seatStoryName(*alt) + "' →" + std::to_string(seat->second.row) +
                            (seat->second.onShelf ? "" : "MAIN seat") + " [" +
                            (alt->slot ? "glide" : "rides host") + "]");
        }
    }
    if (lines.empty()) return "(nothing moves)";
    std::string story;
    for (std::size_t i = 0; i < lines.size(); ++i) story += (i ? " | " : "") + lines[i];
    return story;
}

void ArrangeDrag::claimFolderBlank(const SliceConfig& pill) {
    if (!pill.isFaceless()) return;
    if (!arrangeMode().forgetEmptySlice(pill.id)) return;
    arrangeMode().setPendingArrangeAddID(pill.id);
}

}  // namespace kestramond
