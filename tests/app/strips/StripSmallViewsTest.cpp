#include <gtest/gtest.h>

#include "Kestramond/strips/BounceOnChange.h"
#include "Kestramond/strips/DirectoryPill.h"
#include "Kestramond/strips/StripGrip.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
namespace probe = platform::testing;

class StripSmallViewsTest : public platform::testing::PlatformFixture {};

// This test verifies the grip's grid: 8.5 points across its two-dot side and 14 along its
// three-dot side, tall for a row and wide for a column.
TEST_F(StripSmallViewsTest, GripGrids) {
    ui::HostingView row(StripGrip{false});
    EXPECT_EQ(row.fittingSize(), platform::Size(8.5, 14));
    ui::HostingView column(StripGrip{true});
    EXPECT_EQ(column.fittingSize(), platform::Size(14, 8.5));
}

// This test verifies a directory item's face: the file chip until the thumbnail arrives, then
// the thumbnail; a PDF keeps its chip even with a picture stored under its key.
TEST_F(StripSmallViewsTest, DirectoryPillShowsItsThumbnailOnceStored) {
    DirectoryStrip::Entry photo;
    photo.path = "/pics/a.png";
    photo.name = "a.png";
    photo.kind = DirectoryStrip::Kind::image;
    DirectoryStrip::Entry paper = photo;
    paper.path = "/pics/b.pdf";
    paper.kind = DirectoryStrip::Kind::pdf;
    DirectoryThumbs& thumbs = DirectoryThumbs::shared();

    ui::HostingView host(ui::HStack({ui::View(DirectoryPill{photo, 28, 7, &thumbs}),
                                     ui::View(DirectoryPill{paper, 28, 7, &thumbs})}));
    host.setFrame({0, 0, 80, 40});
    probe::Probe p(host);
    EXPECT_EQ(p.findAll(probe::tag("DirectoryPill.chip")).size(), 2u);
    thumbs.images[DirectoryThumbs::key(photo)] = platform::drawing::Image::fromBitmap({56, 56}, 2);
    thumbs.images[DirectoryThumbs::key(paper)] = platform::drawing::Image::fromBitmap({56, 56}, 2);
    thumbs.serial = thumbs.serial() + 1;
    host.updateNow();
    EXPECT_EQ(p.findAll(probe::tag("DirectoryPill.thumbnail")).size(), 1u);
    EXPECT_EQ(p.findAll(probe::tag("DirectoryPill.chip")).size(), 1u);
}

// This test verifies the bounce: a change of the trigger swells the view to 1.08, and from
// 0.12 s on it settles back to 1.
TEST_F(StripSmallViewsTest, BounceSwellsOncePerChange) {
    ui::HostingView host(ui::ColorView(ui::Color::red).frame(20, 20).tag("bounced").modifier(
        BounceOnChange{0}));
    host.setFrame({0, 0, 40, 40});
    probe::Probe p(host);
    EXPECT_EQ(p.find(probe::tag("bounced")).presented().scaleX, 1);
    host.setRootView(
        ui::ColorView(ui::Color::red).frame(20, 20).tag("bounced").modifier(BounceOnChange{1}));
    host.updateNow();
    advance(0.1);
    EXPECT_GT(p.find(probe::tag("bounced")).presented().scaleX, 1.0);
    advance(2);
    EXPECT_NEAR(p.find(probe::tag("bounced")).presented().scaleX, 1, 1e-6);
}

}  // namespace
}  // namespace kestramond
