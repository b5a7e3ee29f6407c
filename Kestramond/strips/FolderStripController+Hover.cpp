// Resting on a window pill of an app-windows strip or a file pill of a directory strip grows the
// strip card out of that pill; leaving it sends the card back.

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/strips/FolderStripModel.h"
#include "Kestramond/strips/StripWindowCard.h"
#include "Kestramond/windows/ZonePanel.h"
#include "KestramondCore/model/ActionType.h"

namespace kestramond {

namespace {

// The card's small pill, in the ring's proportions.
StripWindowCard::Place stripHoverPlace(platform::Point centre, const platform::Rect& capsule,
                                  FolderStrip::Orientation orientation, double pill,
                                  const platform::Screen& screen) {
    const AppearanceConfig& look = ConfigManager::shared().config().appearance;
    // Guards the divisions below: without a positive pill size the fixed ratios are used.
    const bool sized = look.pillSize > 0;
    StripWindowCard::Place place;
    place.pillCentre = centre;
    place.capsule = capsule;
    place.orientation = orientation;
    place.side = pill;
    // Scales the ring's look to this strip's pill: radius 11 on a ring pill of 50 is 0.22, which
    // gives 8.8 on a strip pill of 40.
    place.corner = pill * (sized ? look.pillCornerRadius / look.pillSize : 0.22);
    place.iconSide = pill * (sized ? look.iconSize / look.pillSize : 0.42);
    place.screen = screen;
    return place;
}

}  // namespace

// Shows the card only for a pill that focuses a window on a visible, resting strip with no menu
// open; everything else, including no pill at all, sends the card back.
void FolderStripController::windowPillHover(const std::optional<Id>& pill, const Id& id) {
    const StripRef s = strip(id);
    if (!s || !s->panel->isVisible() || s->dragging || s->menuShowing || !pill)
        return StripWindowCard::leave();
    // `found` points into this local list, so the list has to live until showWindow has been
    // called.
    const std::vector<SliceConfig> pills = FolderStripModel::pills(s->model->folder.peek());
    const auto found =
        std::find_if(pills.begin(), pills.end(), [&](const SliceConfig& p) { return p.id == *pill; });
    if (found == pills.end() || ActionType::from(found->actionType) != ActionType::focusWindow)
        return StripWindowCard::leave();
    const FolderStrip::Metrics m = metrics();
    const platform::Rect capsule = drawnCapsule(*s);
    const FolderStrip::Orientation o = s->model->orientation.peek();
    const int index = static_cast<int>(found - pills.begin());
    // The last argument is the scroll offset, zero here; dirPillHover passes the strip's own.
    const platform::Point centre = m.pillCentre(index, o, capsule, 0);
    StripWindowCard::showWindow(*found,
                                stripHoverPlace(centre, capsule, o, m.pill,
                                           screenNearest(capsuleOnScreen(*s))));
}

// Works like windowPillHover but looks in the directory entries, which may be absent, rather than
// in the folder's pills.
void FolderStripController::dirPillHover(const std::optional<Id>& pill, const Id& id) {
    const StripRef s = strip(id);
    if (!s || !s->panel->isVisible() || s->dragging || s->menuShowing || !pill)
        return StripWindowCard::leave();
    const auto& entries = s->model->dirEntries.peek();
    if (!entries) return StripWindowCard::leave();
    // Entries are matched by the id derived from their path.
    const auto found = std::find_if(entries->begin(), entries->end(), [&](const auto& e) {
        return DirectoryStrip::itemID(e.path) == *pill;
    });
    if (found == entries->end()) return StripWindowCard::leave();
    const FolderStrip::Metrics m = metrics();
    const platform::Rect capsule = drawnCapsule(*s);
    const FolderStrip::Orientation o = s->model->orientation.peek();
    // Place 0 on the strip is not an entry, so the entries start at place 1: the third one, index
    // 2 in the list, sits at place 3. Without the added 1 the card would grow out of the pill
    // before it.
    const int index = static_cast<int>(found - entries->begin()) + 1;
    const platform::Point centre = m.pillCentre(index, o, capsule, s->model->scrollOffset);
    StripWindowCard::showFile(*found, *pill,
                              stripHoverPlace(centre, capsule, o, m.pill,
                                         screenNearest(capsuleOnScreen(*s))));
}

}  // namespace kestramond
