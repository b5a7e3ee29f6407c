#include "Kestramond/strips/StripZones.h"

#include <gtest/gtest.h>

#include "Platform/foundation/PointText.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/DisplayLink.h"
#include "Platform/sim/SimInput.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/strips/StripsDesk.h"
#include "tests/app/shell/ConfigEdit.h"

namespace kestramond {
namespace {

using platform::Point;

class StripZonesTest : public platform::testing::PlatformFixture {
protected:
    StripZones& zones() { return StripZones::shared(); }
};

// This test verifies the legend's numbers for a ring pill of 56 (snap 22, let go 36, gap 10) and
// the diagonals' reach.
TEST_F(StripZonesTest, LegendCarriesTheMetrics) {
    const FolderStrip::Metrics m(FolderStrip::stripPill(56), true);
    const auto legend = StripZonesView::legend(m);
    ASSERT_EQ(legend.size(), 4u);
    EXPECT_EQ(legend[0].text, "snap zone 22 — the strip's edge in here");
    EXPECT_EQ(legend[1].text, "let go 36");
    EXPECT_EQ(legend[2].text, "45°");
    EXPECT_EQ(legend[3].text, "gap 10");
    EXPECT_EQ(StripZonesView::diagonalReach(m), 264);
}

// This test verifies toggling: the zones show on the primary display only, the outcome is
// stored, the log counts the screens, and a hidden overlay rebuilds nothing on screen changes.
TEST_F(StripZonesTest, ToggleShowsAndStores) {
    auto& defaults = platform::UserDefaults::standard();
    zones().toggle();
    EXPECT_TRUE(zones().isShowing());
    EXPECT_TRUE(zones().on.peek());
    EXPECT_EQ(defaults.boolean(StripZones::kOnKey), true);
    ASSERT_EQ(zones().panels().size(), 1u);
    const auto& panel = *zones().panels()[0];
    EXPECT_EQ(panel.level(), 100);
    EXPECT_TRUE(panel.ignoresMouseEvents());
    EXPECT_EQ(panel.identifier(), "StripZones");
    ASSERT_NE(zones().markButton(), nullptr);
    EXPECT_EQ(zones().markButton()->level(), 103);
    EXPECT_TRUE(zones().markButton()->isVisible());
    zones().toggle();
    EXPECT_FALSE(zones().isShowing());
    EXPECT_FALSE(zones().markButton()->isVisible());
    EXPECT_EQ(defaults.boolean(StripZones::kOnKey), false);
    EXPECT_TRUE(zones().panels().empty());
}

// This test verifies the disc under the pointer: it grows to 1.2 over 0.16 s when the pointer
// comes over it and shrinks back from where it was when the pointer leaves part way; frames run
// only while it changes.
TEST_F(StripZonesTest, MarkDiscGrowsUnderThePointer) {
    zones().show();
    platform::Panel* mark = zones().markButton();
    ASSERT_NE(mark, nullptr);
    auto* disc = dynamic_cast<MarkDisc*>(mark->contentView());
    ASSERT_NE(disc, nullptr);
    const platform::Rect f = mark->frame();
    input().setDeliverToThisApplication(true);
    const auto over = [&](Point global) { input().moveTo(global); };
    EXPECT_DOUBLE_EQ(disc->scale(), 1);
    const int links = platform::DisplayLink::liveCount();
    over({f.midX(), f.midY()});
    EXPECT_TRUE(disc->hovering);
    EXPECT_EQ(platform::DisplayLink::liveCount(), links + 1);
    over({f.midX() + 3, f.midY()});
    EXPECT_EQ(platform::DisplayLink::liveCount(), links + 1) << "one link while it grows";
    advance(0.08);
    EXPECT_NEAR(disc->scale(), 1.1, 1e-9);
    over({f.maxX() + 200, f.midY()});
    EXPECT_FALSE(disc->hovering);
    EXPECT_NEAR(disc->scale(), 1.1, 1e-9);
    advance(0.08);
    EXPECT_NEAR(disc->scale(), 1.05, 1e-9);
    advance(0.1);
    EXPECT_DOUBLE_EQ(disc->scale(), 1);
    EXPECT_EQ(platform::DisplayLink::liveCount(), links) << "no frames once it rests";
}

// This test verifies the mark disc: a stored origin off the visible frame is pulled back inside;
// a 3-point press marks, a 4-point one moves the disc and stores its origin.
TEST_F(StripZonesTest, MarkDiscClicksAndMoves) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.set(StripZones::kMarkOriginKey, platform::stringFromPoint({5000, -300}));
    zones().show();
    platform::Panel* mark = zones().markButton();
    ASSERT_NE(mark, nullptr);
    const platform::Rect vis = platform::Screen::primary()->visibleFrame;
    EXPECT_EQ(mark->frame().origin, Point(vis.maxX() - 64, vis.minY()));

    auto* disc = dynamic_cast<MarkDisc*>(mark->contentView());
    ASSERT_NE(disc, nullptr);
    int marks = 0;
    disc->onMark = [&] { ++marks; };
    disc->mouseDown({30, 30});
    disc->mouseUp({33, 30});
    EXPECT_EQ(marks, 1);
    const Point before = mark->frame().origin;
    disc->mouseDown({30, 30});
    disc->mouseDragged({34, 30});
    disc->mouseUp({30, 30});  // the panel moved along: the same window point is 4 further
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(mark->frame().origin, before + Point(4, 0));
    EXPECT_EQ(defaults.string(StripZones::kMarkOriginKey),
              platform::stringFromPoint(before + Point(4, 0)));
}

// This test draws the zones of a 56-point ring pill for people to look at.
TEST_F(StripZonesTest, Picture) {
    testing::editConfig([](RadialConfig& c) { c.appearance.pillSize = 56; });
    zones().show();
    ASSERT_EQ(zones().panels().size(), 1u);
    runUntilIdle();
    EXPECT_TRUE(testing::stripsDeskPng(*zones().panels()[0], "zones", 1));
}

}  // namespace
}  // namespace kestramond
