// The glass pad under the ring: a disc around the ring that swells over an opening folder's pill,
// retreats as it closes, and grows a bump under a pill sliding out for a confirmation.

#include <algorithm>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/kit/MonoCardBackground.h"

namespace kestramond {

namespace ui = platform::ui;

std::vector<GlassPadShape::Lobe> KestramondContent::glassPadLobes() const {
    std::vector<GlassPadShape::Lobe> lobes;
    if (!model) return lobes;
    const KestramondModel& m = *model;
    const double p = m.appearance().pillSize;
    const double reach = liveOrbit(m) + p / 2;
    const double r = reach * 1.12 * 1.15;
    // How far the glass shows past the outer edge of the pills: a reach of 100 gives r = 128.8 and
    // a margin of 28.8. The flank lobe below adds the same margin to its pill.
    const double margin = r - reach;
    const double h = frameOrbit(m.appearance()) + p / 2 + 20;
    lobes.push_back({Point(h, h), r});

    const std::vector<SliceConfig>& slices = m.slices();
    const auto inside = [&slices](int i) {
        return i >= 0 && static_cast<std::size_t>(i) < slices.size();
    };
    const std::optional<int> folder =
        m.satelliteParent() ? m.satelliteParent() : m.satCloseParent();
    // An open folder is timed by its opening clock, a closing one by its closing clock. The clamp
    // below keeps the lobe between nothing and the centre disc's radius.
    const double clock = m.satelliteParent() ? m.satOpenT() : std::max(m.satCloseT(), 0.0);
    if (folder && inside(*folder))
        lobes.push_back({pillCenter(*folder), r * std::clamp(clock, 0.0, 1.0)});

    const std::optional<platform::Uuid>& flank = m.confirmFlankPillID();
    if (flank && std::min(m.confirmPullT(), 1.0) > 0.001) {
        const std::optional<int> row = m.confirmPetalRow();
        std::optional<Point> centre;
        if (!m.confirmFlankIsPetal() || !row) {
            for (std::size_t i = 0; i < slices.size() && !centre; ++i) {
                const std::optional<SliceConfig> alt = slices[i].altAction();
                if (slices[i].id == *flank || (alt && alt->id == *flank))
                    centre = pillCenter(static_cast<int>(i));
            }
        } else {
            // Rows are turned into seats before a centre is looked up. A row outside the table
            // serves as its own seat, and a seat with no petal centre falls back to the bloom's
            // centre.
            const std::vector<int> seats = RingMetrics::satSeatTable(m.satelliteSlices());
            const int seat = *row >= 0 && static_cast<std::size_t>(*row) < seats.size()
                                 ? seats[static_cast<std::size_t>(*row)]
                                 : *row;
            const BloomGeom bloom = satBloom();
            centre = seat >= 0 && static_cast<std::size_t>(seat) < bloom.petalCenters.size()
                         ? bloom.petalCenters[static_cast<std::size_t>(seat)]
                         : bloom.center;
        }
        if (centre) lobes.push_back({*centre, p / 2 + margin});
    }
    return lobes;
}

ui::View KestramondContent::glassPad() const {
    if (!model) return {};
    const KestramondModel& m = *model;
    const double p = m.appearance().pillSize;
    const double r = (liveOrbit(m) + p / 2) * 1.12 * 1.15;
    // Twice the h of glassPadLobes, which puts the first lobe in the middle of this frame.
    const double side = (frameOrbit(m.appearance()) + p / 2) * 2 + 40;
    const GlassPadShape shape{glassPadLobes(), 80};
    return ui::View(MonoCardBackground{r, false,
                                       ConfigManager::shared().config().appearance.cardGlass,
                                       ui::AnyShape(shape)})
        .environment(&ui::EnvironmentValues::appearsActive, false)
        .frame(side, side)
        .opacity(hubSwallowT())
        .opacity(m.editArrangeMode() ? 0 : 1)
        .animation(ui::Animation::easeOut(0.25), m.editArrangeMode())
        .allowsHitTesting(false);
}

}  // namespace kestramond
