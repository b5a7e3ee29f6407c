#pragma once

// Stand-in for the ring content view until it is built: the hub glyph's size rule and the end
// of the hub's disappearance, which fires the model's one-shot `onHubGone`.

#include <string_view>
#include <utility>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/view/KestramondModel.h"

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
};

}  // namespace kestramond
