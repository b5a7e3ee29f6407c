// Stand-in for the arrange overlays' share of the content view until arrange mode draws: each root
// pill on its seat of the live orbit, the hub leaning with the compass, and no arrange placement,
// preview, detached alternative or held petal.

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

bool KestramondContent::altDetached(int) const {
    return false;
}
bool KestramondContent::satPetalHeld(int) const {
    return false;
}
bool KestramondContent::satPetalHeldAsAlt(int) const {
    return false;
}

}  // namespace kestramond
