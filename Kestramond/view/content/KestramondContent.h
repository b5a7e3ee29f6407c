#pragma once

// Stand-in for the ring content view until it is built: the hub glyph's size rule, the end of
// the hub's disappearance, which fires the model's one-shot `onHubGone`, and the orbit, emergence
// and capture reads the ring draws with (the capture members live with `RingCapture`).

#include <optional>
#include <string_view>
#include <utility>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/AppearanceConfig.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingCapture.h"
#include "KestramondCore/layout/FanLayout.h"
#include "KestramondCore/layout/PillReaction.h"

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

private:
    RingCaptureGeometry captureGeometryNow() const;
};

}  // namespace kestramond
