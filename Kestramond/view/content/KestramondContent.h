#pragma once

// Stand-in for the ring content view until it is built: the hub glyph's size rule, the end of
// the hub's disappearance, which fires the model's one-shot `onHubGone`, and the orbit, emergence
// and capture reads the ring draws with (the capture members live with `RingCapture`).

#include <optional>
#include <string_view>
#include <utility>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/AppearanceConfig.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingCapture.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "KestramondCore/layout/FanLayout.h"
#include "KestramondCore/layout/PillReaction.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Size.h"

namespace kestramond {

struct KestramondContent {
    KestramondModel* model = nullptr;

    // The fraction of the hub's diameter a hub glyph takes.
    static double hubGlyphFraction(std::string_view icon) {
        if (icon == "kestramond.mark") return 0.54;
        if (icon == "kestramond.appmark") return 0.46;
        if (icon == "macwindow") return 0.36;
        if (icon == "safari") return 0.40;
        return 0.38;
    }

    // The hub has finished disappearing: takes the model's `onHubGone`, clears it, calls it once.
    void hubGoesNow() {
        StandInCalls::record("KestramondContent.hubGoesNow");
        if (!model) return;
        auto gone = std::exchange(model->onHubGone, nullptr);
        if (gone) gone();
    }

    // The live orbit: the model's orbit × its scale, raised so its pills stand 8 points apart.
    static double liveOrbit(const KestramondModel& m);
    // The same rule for `appearance` without the orbit scale, over this view's model's pills.
    double frameOrbit(const AppearanceConfig& appearance) const;
    // Emergence factor of root pill `index` at `emergeNow`; a fired pill reacting while the ring
    // closes stays out.
    double rootPillT(int index) const;
    double undoHeldBase(int index, PillSurface surface, double base) const;
    bool isReacting(PillSurface surface, int index) const;
    // The ring's emergence progress; 0 during an open whose pulse is not primed yet.
    double emergeNow() const;

    // The geometry the view draws with now (one per band build), and at a canvas clock.
    RingCaptureGeometry captureGeometry() const;
    RingCaptureGeometry captureGeometry(double canvasClock) const;
    std::optional<FanPicture> openFanPicture() const;
    std::optional<FanPicture> closingFanPicture() const;

    // ==== Content geometry, faces and views (bloom, reactions, placement, scale, hub) ====
    using Point = platform::Point;
    using Size = platform::Size;
    using BloomGeom = RadialMenuController::BloomGeom;

    // -- Satellite bloom: the open folder's seats and petals, the closing folder's seats --
    BloomGeom satBloom() const;
    BloomGeom satBloomNow() const;
    BloomGeom satCloseBloom() const;
    std::optional<Point> satPetalCenter(int index) const;
    std::optional<Point> satPetalCenterNow(int index) const;
    int satRowSeat(int row) const;
    int satCloseRowSeat(int row) const;
    int satAltShelfOrd(int hostOrd) const;
    // How far the ring panel reaches past the ring canvas on each side.
    double panelOverhang() const;

    // -- Reactions of fired, armed and held pills --
    struct Spoke {
        Point origin;  // where the pill is thrown from: the ring or the folder's centre
        Point rest;    // the pill's own centre
        bool operator==(const Spoke&) const = default;
    };
    Size armChargeOffset(PillSurface surface, int index) const;
    Size leadOutOffset(PillSurface surface, int index) const;
    std::optional<Spoke> pillSpoke(PillSurface surface, int index) const;
    bool soloFiredFace(int index) const;

    // -- Arrange overlays' answers the geometry asks (neutral until arrange mode draws) --
    Point pillCenter(int index) const;
    Point pillCenterNow(int index) const;
    Point compassHubCenter() const;
    // The drawn offset from the ring centre of open folder row `index` in arrange mode.
    std::optional<Point> arrangeFanMain(int index) const;
    std::optional<std::pair<int, bool>> arrangePreviewSeat(ArrangeSurface surface,
                                                           const platform::Uuid& id,
                                                           bool liveOnShelf) const;
    bool altDetached(int index) const;
    bool satPetalHeld(int index) const;
    bool satPetalHeldAsAlt(int index) const;
    // ==== end of content geometry block ====

private:
    RingCaptureGeometry captureGeometryNow() const;
};

}  // namespace kestramond
