#include "Kestramond/session/RingRows.h"

#include <algorithm>

#include "Kestramond/view/FrameScratch.h"
#include "KestramondCore/arrange/DualList.h"

namespace kestramond {

namespace {

// The seat table `normalize` reads, kept between calls.
struct RingRowsSeatTable {};

}  // namespace

void RingRows::normalize(std::vector<SliceConfig>& rows) {
    if (rows.empty()) return;
    FrameScratch<std::vector<int>>::Lease kept(
        FrameScratch<std::vector<int>>::shared<RingRowsSeatTable>());
    const std::vector<int>& table = *kept;
    DualList::slotTable(rows, 8, *kept);
    // Alternates are read where they are; only one that moves is copied.
    const auto hasAlt = [](const SliceConfig& row) {
        return row.altActionBox && !row.altActionBox->empty();
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].isFaceless() || !hasAlt(rows[i])) continue;
        const std::optional<int>& altSlot = rows[i].altActionBox->front().slot;
        if (!altSlot || *altSlot == table[i]) continue;
        const auto j = std::find(table.begin(), table.end(), *altSlot);
        if (j == table.end()) continue;
        const auto at = static_cast<std::size_t>(j - table.begin());
        if (at == i || hasAlt(rows[at])) continue;
        std::optional<SliceConfig> alt = rows[i].altAction();
        rows[i].setAltAction(std::nullopt);
        rows[at].setAltAction(std::move(alt));
    }
}

}  // namespace kestramond
