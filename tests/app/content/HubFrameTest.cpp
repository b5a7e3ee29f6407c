// The hub's frame pieces: the body's share of the hub square per ring, and the frame probe's
// line budget.

#include "ContentFixture.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/faces/PaintViews.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;

// Checks the hub from two sides: the width its body is really laid out with, read from a hosted
// view, and the number of lines the frame probe writes as its static counter runs up to a limit.
class HubFrameTest : public testing::ContentFixture {
protected:
    double bodySide() {
        ui::HostingView host(content.hubBodyInner());
        platform::testing::Probe p(host);
        return p.find(platform::testing::type<HubPaint>()).frame().width();
    }
};

TEST_F(HubFrameTest, BodyFillsTheCompassHubAndMostOfTheOthers) {
    // The hub square is 64 wide, so the default body measures 60.8.
    EXPECT_DOUBLE_EQ(bodySide(), 0.95 * 64);
    model.menuKind = RingKind::compass;
    EXPECT_DOUBLE_EQ(bodySide(), 64);
}

TEST_F(HubFrameTest, ProbeWritesFourLinesThenOnlyWhileMuted) {
    std::vector<std::string> lines;
    DebugLog::setOnLine([&](const std::string& line) { lines.push_back(line); });
    // The counter is static and outlives a test, so it starts from 0 here. Six unmuted calls stop
    // at 4; the 80 muted ones then add 56 and stop at 60.
    KestramondContent::hubGeoLines = 0;
    for (int k = 0; k < 6; ++k) content.hubFrameChanged(platform::Rect(10, 20, 64, 64));
    EXPECT_EQ(KestramondContent::hubGeoLines, 4);
    model.gooMuted = true;
    for (int k = 0; k < 80; ++k) content.hubFrameChanged(platform::Rect(10, 20, 64, 64));
    EXPECT_EQ(KestramondContent::hubGeoLines, 60);
    runUntilIdle();
    ASSERT_EQ(lines.size(), 60u);
    // The first 15 characters are skipped. The logged point is the centre: 10 + 32 and 20 + 32.
    EXPECT_EQ(lines[0].substr(15, 40), "[HUBGEO] #1 hub global=(42.0,52.0) size=");
    DebugLog::setOnLine(nullptr);
}

}  // namespace
}  // namespace kestramond
