// Adding an empty pill into the open folder while arranging: at a free seat, on a free seat's
// shelf (the editor opens on its alternate) or before the first row, the folder stepping round.

#include <algorithm>
#include <string>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/cues/HapticFeel.h"
#include "KestramondCore/cues/SoundCue.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

void ArrangeMode::arrangeAddChild(std::optional<int> slot, bool atStart, bool edit,
                                  EditorRoute::Face face) {
    const std::optional<LayerRef> ref = currentEditRef();
    if (!ref || !model()) return;
    KestramondModel& m = *model();
    const std::optional<int> parent = m.satelliteParent.peek();
    const std::vector<SliceConfig>& roots = m.slices.peek();
    if (!parent || *parent < 0 || *parent >= static_cast<int>(roots.size())) return;
    const platform::Uuid parentID = roots[static_cast<std::size_t>(*parent)].id;
    std::vector<SliceConfig> pills = laneSlices(*ref);

    SliceConfig pill = SliceConfig::blank(platform::Uuid::random());
    pill.slot = slot;

    // The folder on show is the main's children when any of them is drawn (or nothing is),
    // else the parent row's alternate, itself a folder.
    const std::vector<SliceConfig>& drawn = m.satelliteSlices.peek();
    std::optional<std::vector<SliceConfig>> list = childrenOf(parentID, pills);
    bool intoAlternate = false;
    if (list && !drawn.empty()) {
        const bool shown = std::any_of(list->begin(), list->end(), [&](const SliceConfig& c) {
            return std::any_of(drawn.begin(), drawn.end(),
                               [&](const SliceConfig& d) { return d.id == c.id; });
        });
        if (!shown) list.reset();
    }
    SliceConfig* row = nullptr;
    if (!list) {
        for (SliceConfig& each : pills)
            if (each.id == parentID) row = &each;
        if (!row) return;
        const std::optional<SliceConfig> alt = row->altAction();
        if (!alt || !alt->children) return;
        list = alt->children;
        intoAlternate = true;
    }

    if (edit)
        pendingArrangeAddID_ = pill.id;
    else
        arrangeEmptySliceIDs_.insert(pill.id);
    if (atStart) {
        stepFanClockwise(*list);
        pill.slot = 0;
        list->insert(list->begin(), pill);
    } else {
        list->push_back(pill);
    }
    if (intoAlternate) {
        std::optional<SliceConfig> alt = row->altAction();
        alt->children = *list;
        row->setAltAction(std::move(alt));
    } else if (!setChildren(parentID, pills, *list)) {
        return;
    }
    writeLaneSlices(*ref, std::move(pills));
    arrangeDrag().publishReorder([&] { m.satelliteSlices = *list; });
    if (m.satRevealGhost.peek()) {
        platform::ui::withTransaction({std::nullopt, true}, [&] {
            m.satRevealGhost = false;
            if (m.satStartShiftOrds.peek()) m.satStartShiftOrds = std::nullopt;
            m.satRevealAtStart = false;
        });
    }
    if (edit) {
        const EditorRoute route{face, pill.id};
        ringCues().hapticNavigation(true, HapticFeel::navigate, SoundCue::nav, false,
                                    "arrangeAddChild");
        editMode().presentPillEditor(pill.id, route);
    } else {
        DebugLog::write(std::string("[ARRANGE] empty slice added ") +
                        (atStart ? "at START" : "at end"));
    }
}

void ArrangeMode::stepFanClockwise(std::vector<SliceConfig>& pills) {
    for (std::size_t i = 0; i < pills.size(); ++i) {
        SliceConfig& pill = pills[i];
        pill.slot = pill.slot.value_or(static_cast<int>(i)) + 1;
        // A parked alternate keeps its own seat and steps too; a linked one rides its main.
        if (std::optional<SliceConfig> alt = pill.altAction(); alt && alt->slot) {
            alt->slot = *alt->slot + 1;
            pill.setAltAction(std::move(alt));
        }
    }
}

}  // namespace kestramond
