/*
 * Checks how a surface's measurements become the limits a face is drawn within, and how a pill's
 * settings become the facts that choose its icon and label. The first test changes a copy of one
 * set of metrics step by step, so a changed result can be tied to the field just set. The second
 * seeds the app icon cache before it asks for any facts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FacesFixture.h"
#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/view/faces/FaceMetrics.h"

namespace kestramond {
namespace {

class FaceMetricsTest : public testing::FacesFixture {};

TEST_F(FaceMetricsTest, TheSurfaceOfTheMetrics) {
    FaceMetrics ring{56,  24, 11, true, std::nullopt, true, 1, true, SwitcherIconScale::medium,
                     true};
    auto surface = ring.surface();
    EXPECT_TRUE(surface.labelsShown);
    EXPECT_FALSE(surface.onLauncher);
    EXPECT_TRUE(surface.compassPortal);
    EXPECT_EQ(surface.pillSize, 56);
    EXPECT_EQ(surface.smallSide, 24);
    EXPECT_EQ(surface.bigFraction, 0.68);
    // The side of the square that fits in a circle of radius 28 * 0.69 = 19.32, which is about
    // 27.32.
    EXPECT_NEAR(surface.dialRoom, 56 * 0.5 * 0.69 * std::sqrt(2.0), 1e-12);

    auto launcher = ring;
    // Setting the switcher scale does two things: it makes this a launcher surface, and it
    // overrides the medium app icon scale, so 0.88 replaces 0.68.
    launcher.switcher = SwitcherIconScale::full;
    surface = launcher.surface();
    EXPECT_TRUE(surface.onLauncher);
    EXPECT_EQ(surface.bigFraction, 0.88) << "the switcher's scale wins";

    launcher.switcher = std::nullopt;
    launcher.appIconScale = std::nullopt;
    EXPECT_EQ(launcher.surface().bigFraction, std::nullopt);
    EXPECT_EQ(FaceMetrics::fraction(SwitcherIconScale::small), 0.45);
    // The switcher is empty in both again, so the difference rests on appIconScale alone.
    EXPECT_NE(launcher, ring);
}

TEST_F(FaceMetricsTest, FactsOfAPill) {
    AppIconCache::cache().set(Image::blank({8, 8}), "com.example.app");
    struct Case {
        const char* name;
        SliceConfig slice;
        bool appIconFace;
        FaceIcon icon;
    };
    // This pill names both a symbol and an app, so the first two cases differ only in the
    // appIconFace flag.
    auto launch = pill("Go", "star", "launch");
    launch.bundleId = "com.example.app";
    const Case cases[] = {
        {"app icon", launch, true, FaceIcon::appIcon},
        {"symbol is a glyph", launch, false, FaceIcon::glyph},
        {"emoji is a glyph", pill("E", "🚀"), false, FaceIcon::glyph},
        {"letter is none", pill("L"), false, FaceIcon::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(faceFacts(c.slice, c.appIconFace, std::nullopt).icon, c.icon);
    }
    auto facts = faceFacts(launch, false, FaceHint::level(0.5));
    // Still true with the app icon face turned off: the action decides it, not the icon drawn.
    EXPECT_TRUE(facts.opensApp);
    EXPECT_TRUE(facts.hasLabelText);
    EXPECT_EQ(facts.hint, FaceHint::level(0.5));

    auto folder = pill(" ", "", "submenu");
    folder.hideLabel = true;
    folder.faceSize = FaceSize::big;
    facts = faceFacts(folder, false, std::nullopt);
    EXPECT_TRUE(facts.isFolder);
    EXPECT_TRUE(facts.hasLabelText) << "a blank label is not trimmed";
    EXPECT_TRUE(facts.labelHidden);
    EXPECT_EQ(facts.sizeChoice, FaceSize::big);
    EXPECT_TRUE(faceFacts(pill("W", "", "focusWindow"), false, std::nullopt).isWindowPetal);
    EXPECT_TRUE(faceFacts(pill("D", "", "dial"), false, std::nullopt).isDial);
}

}  // namespace
}  // namespace kestramond
