#pragma once

// The ring's panel drawn over a light desktop, as snapshots for people to look at.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/session/RingComposition.h"
#include "Platform/appkit/Views.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/testing/Probe.h"

namespace kestramond::testing {

// `pictures` of the panel, each `side` points square, side by side over a light desktop, written
// as the snapshot `name` of `suite`.
inline void writePanelPictures(const std::vector<platform::drawing::Image>& pictures, double side,
                               const std::string& name, const std::string& suite) {
    const double width = side * static_cast<double>(pictures.size());
    platform::drawing::RenderSurface sheet({width, side}, 1);
    sheet.context().fill(platform::drawing::Path::rect({0, 0, width, side}),
                         platform::drawing::Color::rgb(0.74, 0.79, 0.86));
    for (std::size_t i = 0; i < pictures.size(); ++i)
        sheet.context().drawImage(pictures[i], {side * static_cast<double>(i), 0, side, side});
    EXPECT_TRUE(sheet.image(name).writePng(platform::testing::snapshotPath(name, suite)));
}

// The panel as the ring draws it now, as the snapshot `name` of `suite`.
inline void shootPanel(RadialMenuController& ring, const std::string& name,
                       const std::string& suite) {
    ring.ringComposition().liveHostView()->updateNow();
    writePanelPictures({platform::renderWindowContent(*ring.panel(), 1)},
                       ring.panel()->frame().width(), name, suite);
}

}  // namespace kestramond::testing
