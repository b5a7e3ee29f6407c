// The hub unit as one layer of the ring: scaled with the compass lean and the spring hold,
// behind its siblings while a compass pill swaps in, centred where the hub stands now, and moved
// at once while the compass commits or the goo is muted. Each framing spends one of the few
// "[HUBPOS]" lines a presentation has.

#include <algorithm>
#include <cstdio>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/Probes.h"
#include "Kestramond/view/content/KestramondContent.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

constexpr int kHubPosCap = 40;
constexpr int kHubPosUnmuted = 12;

bool hubUnitLeansIn(const CompassTransition& c) {
    return c.kind == CompassTransition::Kind::leaning ||
           c.kind == CompassTransition::Kind::committed;
}

}  // namespace

double KestramondContent::hubUnitZ() const {
    if (!model) return 0;
    const CompassTransition& c = model->compassTransition();
    return hubUnitLeansIn(c) && c.t > 0 ? -1 : 0;
}

ui::View KestramondContent::hubUnitFrame(ui::View unit) const {
    if (!model) return unit;
    const KestramondModel& m = *model;
    Probes::redrawNote(model, "hub");
    if (hubPosLines < kHubPosCap) {
        const bool muted = m.gooMuted();
        if (muted || hubPosLines < kHubPosUnmuted) {
            ++hubPosLines;
            const platform::Point centre = compassHubCenter();
            if (DebugLog::probeChannels().count("HUBPOS") &&
                (DebugLog::writesFile() || DebugLog::hasOnLine())) {
                const CompassTransition& c = m.compassTransition();
                const bool leans = hubUnitLeansIn(c);
                const std::string lean = leans ? std::to_string(c.index) : "-";
                const double t = leans ? c.t : 0;
                char line[320];
                std::snprintf(line, sizeof line,
                              "[HUBPOS] #%d centre=(%.1f,%.1f) home=%.1f lean=%s/%.2f swapT=%.2f "
                              "swallow=%.2f bodyT=%.2f muted=%s layer=%s",
                              hubPosLines, centre.x, centre.y, RingCapture::modelFrameCenter(m),
                              lean.c_str(), t, leans ? std::clamp(c.t, 0.0, 1.0) : 0.0,
                              hubSwallowT.peek(), m.emergence.bodyT(), muted ? "y" : "n",
                              m.layerName().c_str());
                DebugLog::write(std::string(line));
            }
        }
    }
    const platform::Point at = compassHubCenter();
    const bool drops = hubDropsAnimation();
    return unit.scaleEffect(hubScaleNow())
        .zIndex(hubUnitZ())
        .position(at.x, at.y)
        .transaction([drops](ui::Transaction& t) {
            if (drops) t.animation.reset();
        });
}

}  // namespace kestramond
