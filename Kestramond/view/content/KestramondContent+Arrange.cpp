// The arrange overlays' share of the content view that the geometry asks: each root pill on its
// seat of the live orbit, the hub leaning with the compass, and the pills held in the hand. Until
// arrange mode draws (a stand-in) there is no arrange placement or preview, no parked
// alternative and no hub note.

#include <cmath>
#include <numbers>

#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/layers/BandScope.h"
#include "KestramondCore/input/GrammarEngine.h"

namespace kestramond {

using platform::Point;

Point KestramondContent::pillCenterNow(int index) const {
    if (!model) return {};
    const KestramondModel& m = *model;
    const double h = RingCapture::modelFrameCenter(m);
    const int count = static_cast<int>(m.slices().size());
    const std::optional<std::vector<int>>& slots =
        m.seatTableOverride ? m.seatTableOverride : RadialMenuController::fixedSlotTable;
    const double rad =
        GrammarEngine::pillAngleDeg(index, count, m.pairLayout(), slots) * std::numbers::pi / 180;
    const double orbit = liveOrbit(m);
    return Point(h + std::cos(rad) * orbit, h + std::sin(rad) * orbit);
}

Point KestramondContent::pillCenter(int index) const {
    return BandScope::rememberPillCenter(model, index,
                                         [this, index] { return pillCenterNow(index); });
}

Point KestramondContent::compassHubCenter() const {
    if (!model) return {};
    const double h = RingCapture::modelFrameCenter(*model);
    const double orbit = liveOrbit(*model);
    const platform::Size lean = model->compassHubLean();
    return Point(h + lean.width * orbit, h + lean.height * orbit);
}

std::optional<Point> KestramondContent::arrangeFanMain(int) const {
    return std::nullopt;
}

std::optional<std::pair<int, bool>> KestramondContent::arrangePreviewSeat(ArrangeSurface,
                                                                          const platform::Uuid&,
                                                                          bool) const {
    return std::nullopt;
}

// Held in the hand: only an arrange drag carries a pill apart from its seat.
bool KestramondContent::altDetached(int index) const {
    return model && model->editArrangeMode() && model->editDragAltIndex() == index;
}

bool KestramondContent::satPetalHeld(int index) const {
    return model && model->editArrangeMode() &&
           (model->editDragSatIndex() == index || model->editDragSatAltIndex() == index);
}

bool KestramondContent::satPetalHeldAsAlt(int index) const {
    return model && model->editArrangeMode() && model->editDragSatAltIndex() == index;
}

platform::ui::View KestramondContent::hubNoteView() const { return {}; }

}  // namespace kestramond
