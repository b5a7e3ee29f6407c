/*
 * Draws a directory entry as a cropped picture or a pill chip, choosing afresh on each redraw.
 */
#include "Kestramond/strips/DirectoryPill.h"

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/view/faces/PillChip.h"

namespace kestramond {

namespace ui = platform::ui;

ui::View DirectoryPill::body(ui::Context& ctx) const {
    // Observed before the lookup, so a pill showing its chip redraws once its picture arrives.
    // Without a store the chip stays.
    if (thumbs) ctx.observe(*thumbs);
    if (thumbs && DirectoryStrip::fillsPill(entry.kind)) {
        const auto at = thumbs->images.find(DirectoryThumbs::key(entry));
        if (at != thumbs->images.end())
            return ui::Picture(at->second)
                .resizable()
                .aspectRatio(1, ui::ContentMode::fill)
                .frame(side, side)
                .clipShape(ui::RoundedRectangle{corner, ui::Corners::continuous})
                .tag("DirectoryPill.thumbnail");
    }
    SliceConfig file = SliceConfig::file(entry.path, entry.name);
    // Derived from the path, so redrawing the same file gives the same id.
    file.id = DirectoryStrip::itemID(entry.path);
    file.isFabricated = true;
    file.hideLabel = true;
    return ui::View(PillChip{file, side, false, true, std::nullopt, false}).tag("DirectoryPill.chip");
}

}  // namespace kestramond
