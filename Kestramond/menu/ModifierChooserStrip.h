#pragma once

// The chooser strip's view: a caption over a row of round pills, one per lane. The current lane
// wears a ring, the hovered pill grows and shows its menu's name below it, a picked pill pops.

#include <functional>
#include <memory>

#include "Kestramond/menu/ModifierChooserModel.h"
#include "KestramondCore/strips/FolderStrip.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct ModifierChooserStrip {
    std::shared_ptr<ModifierChooserModel> model;
    std::function<void(const ModifierChooserModel::Item&)> onPick;
    FolderStrip::Metrics metrics{40, false};

    // The strip's pill side: the ring's pill size, never below 40.
    static double pillSide(double pillSize);
    static FolderStrip::Metrics metricsFor(double pillSize) { return {pillSide(pillSize), false}; }
    // The panel's content size for `lanes` pills.
    static platform::Size panelSize(const FolderStrip::Metrics& m, int lanes);

    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
