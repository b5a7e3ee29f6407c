// The link mark between a root row's main and its alternate: a click parks a linked alternate
// on its seat or links a parked one to the main under it, through the one commit path.

#include <string>

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/arrange/SatHover.h"

namespace kestramond {

void ArrangeMode::arrangeToggleLink(int index) {
    if (!model()) return;
    const std::vector<SliceConfig>& shown = model()->slices.peek();
    if (index < 0 || index >= static_cast<int>(shown.size())) return;
    const platform::Uuid id = shown[static_cast<std::size_t>(index)].id;
    arrangeEngine(
        ArrangeSurface::root, true, true, [&id](std::vector<SliceConfig>& rows, int slotCount) {
            const std::vector<int> table = DualList::slotTable(rows, slotCount);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (rows[i].id != id) continue;
                if (!rows[i].altAction()) return false;
                const int seat =
                    rows[i].slot.value_or(i < table.size() ? table[i] : static_cast<int>(i));
                if (!DualList::toggleLink(rows, slotCount, seat)) return false;
                DebugLog::write("[ARRANGE] link toggled (engine) row=" + std::to_string(seat));
                return true;
            }
            return false;
        });
}

}  // namespace kestramond
