// The controller's ring geometry: the capture's hit-test states and pictures (the ring fully out,
// the fixed slot table only).

#include <algorithm>
#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/Probes.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingCapture.h"
#include "Platform/ui/ControlTypes.h"

namespace kestramond {

// Collects the lengths from ringFrame and the hub point into one snapshot that the root row and
// both fans are computed from. Gives none if the panel, the model or a converted hub point is
// lacking.
std::optional<RingCaptureGeometry> RingGeometry::captureGeometry() const {
    if (!panel() || !model()) return std::nullopt;
    const std::optional<RingFrame> ring = ringFrame();
    if (!ring) return std::nullopt;
    const platform::Rect frame = panel()->frame();
    // The panel's centre is a screen point; the hand port turns it into the view coordinates the
    // capture works in.
    const std::optional<platform::Point> hub =
        handPort().viewPoint(platform::Point(frame.midX(), frame.midY()));
    if (!hub) return std::nullopt;
    RingCaptureGeometry g;
    g.orbit = ring->orbit;
    g.pillSize = ring->pillSize;
    g.aimHub = *hub;
    // A borrowed pointer: the geometry must not be kept longer than the session's model.
    g.model = model().get();
    g.seats = RingCaptureGeometry::Seats::countedFixed;
    g.seatCount = ring->count;
    // Pinned to the end of the emergence, so hit tests do not follow an opening that is still in
    // motion.
    g.emergence = RingCaptureGeometry::Emergence::out;
    g.emergeNow = 1;
    return g;
}

std::optional<FanState> RingGeometry::openFanStateForHits() const {
    if (!model()) return std::nullopt;
    const std::optional<RingCaptureGeometry> geometry = captureGeometry();
    if (!geometry) return std::nullopt;
    return RingCapture::openFan(*model(), *geometry);
}

std::optional<FanState> RingGeometry::closingFanStateForHits() const {
    if (!model()) return std::nullopt;
    const std::optional<RingCaptureGeometry> geometry = captureGeometry();
    if (!geometry) return std::nullopt;
    return RingCapture::closingFan(*model(), *geometry);
}

// An open parent wins: if one folder opens while another is still closing, this is false and the
// open fan is used.
bool RingGeometry::fanIsClosingForHits() const {
    return model() && !model()->satelliteParent() && model()->satCloseParent().has_value();
}

// A given `closing` overrides the model's own state. Edit arrange mode yields no picture, so
// petalHomeScreen finds nothing there either.
std::optional<FanPicture> RingGeometry::fanPictureForHits(std::optional<bool> closing) const {
    if (!model() || model()->editArrangeMode()) return std::nullopt;
    const bool useClosing = closing.value_or(fanIsClosingForHits());
    const std::optional<FanState> state =
        useClosing ? closingFanStateForHits() : openFanStateForHits();
    if (!state) return std::nullopt;
    return FanLayout::place(*state);
}

std::optional<platform::Point> RingGeometry::petalHomeScreen(const platform::Uuid& id) const {
    if (!panel()) return std::nullopt;
    const std::optional<FanPicture> picture = fanPictureForHits(std::nullopt);
    if (!picture) return std::nullopt;
    const std::optional<FanPlaced> petal = picture->petal(id);
    if (!petal) return std::nullopt;
    const platform::Rect frame = panel()->frame();
    // Home is an offset from the hub with y down, hence the minus: a centre of (500, 400) and a
    // home of (30, -20) give (530, 420).
    return platform::Point(frame.midX() + petal->home.x, frame.midY() - petal->home.y);
}

void RingGeometry::shadowPetal(
    const std::string& name, int index, platform::Point point, bool closing,
    const std::function<std::optional<platform::Point>(const FanPicture&, const platform::Uuid&)>&
        expected) const {
    if (!Probes::layoutShadowOn() || !model()) return;
    // The index counts within the closing or the open list, so `closing` must match the fan the
    // point was computed for.
    const std::vector<SliceConfig>& list =
        closing ? model()->satCloseSlices() : model()->satelliteSlices();
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return;
    const SliceConfig& pill = list[static_cast<std::size_t>(index)];
    // The last callback captures the pill and `expected` by reference, so it may run only before
    // this method returns.
    Probes::layoutScreen(
        name, pill.id, point, closing ? closingFanStateForHits() : openFanStateForHits(),
        [this](platform::Point p) -> std::optional<platform::Point> {
            if (!panel()) return std::nullopt;
            const platform::Rect frame = panel()->frame();
            return platform::Point(frame.midX() + p.x, frame.midY() - p.y);
        },
        [&](const FanPicture& picture) { return expected(picture, pill.id); });
}

}  // namespace kestramond
