// Every material keeps its text readable over any desktop on the simulated desktop, where what
// lies behind a window is known and frosted: over black, white, a photo and a screenshot full of
// text, primary text stands at least 4.5:1 and secondary text at least 3:1 (WCAG) against the
// pixels drawn around it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/sim/SimScreenPicture.h"
#include "Platform/testing/Probe.h"
#include "Platform/testing/TextContrast.h"
#include "tests/app/overlays/MaterialSwatches.h"
#include "tests/app/overlays/VeilFixture.h"

namespace kestramond::testing {
namespace {

using platform::drawing::Bitmap;

class MaterialContrastTest : public VeilFixture {};

TEST_F(MaterialContrastTest, TextOnEveryMaterialStaysReadableOverAnyDesktop) {
    const std::vector<MaterialSwatch> swatches = materialSwatches();
    const platform::Rect display = screen().frame;
    const int width = static_cast<int>(display.width()), height = static_cast<int>(display.height());
    constexpr int kColumns = 4;
    // Each swatch's top-left corner on the display (y down).
    const auto cornerOf = [&](std::size_t i) {
        return platform::Point{10 + static_cast<double>(i % kColumns) * (kSwatchWidth + 10),
                               10 + static_cast<double>(i / kColumns) * (kSwatchHeight + 10)};
    };
    ASSERT_LE(cornerOf(swatches.size() - 1).y + kSwatchHeight, height);
    const auto backdrops = platform::testing::contrastBackdrops(width, height);
    // The screen over each desktop, with the lines and without.
    std::vector<Bitmap> with, without;
    for (bool withText : {true, false}) {
        std::vector<std::unique_ptr<platform::Panel>> windows;
        for (std::size_t i = 0; i < swatches.size(); ++i) {
            const platform::Point corner = cornerOf(i);
            windows.push_back(swatchWindow(
                swatches[i],
                {corner.x, display.height() - corner.y - kSwatchHeight, kSwatchWidth, kSwatchHeight},
                withText));
            windows.back()->orderFrontRegardless();
        }
        runUntilIdle();
        advance(1);  // past the views' implicit animations
        runUntilIdle();
        for (const auto& backdrop : backdrops) {
            const auto picture = platform::sim::screenPictureOver(
                backdrop.picture, {0, 0, display.width(), display.height()});
            (withText ? with : without).push_back(*picture.bitmap);
            if (withText)
                picture.writePng(platform::testing::snapshotPath("materials-over-" + backdrop.name,
                                                                 "overlays"));
        }
    }
    for (std::size_t b = 0; b < backdrops.size(); ++b)
        for (std::size_t i = 0; i < swatches.size(); ++i) {
            const platform::Point corner = cornerOf(i);
            const auto box = [&](const platform::Rect& line) {
                return platform::Rect{corner.x + line.minX(), corner.y + line.minY(), line.width(),
                                      line.height()};
            };
            const double primary =
                platform::testing::drawnTextContrast(with[b], without[b], box(kSwatchPrimary));
            const double secondary =
                platform::testing::drawnTextContrast(with[b], without[b], box(kSwatchSecondary));
            EXPECT_GE(primary, 4.5) << swatches[i].name << " over " << backdrops[b].name;
            EXPECT_GE(secondary, 3.0) << swatches[i].name << " over " << backdrops[b].name;
        }
}

}  // namespace
}  // namespace kestramond::testing
