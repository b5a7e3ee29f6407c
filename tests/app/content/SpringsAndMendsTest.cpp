// The root pill's springs under the user's uniform springs and under Reduce Motion, the body's
// flip that turns with the coin, and a turning petal dial's face on the canvas.

#include "ContentFixture.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
using platform::Point;

class SpringsAndMendsTest : public testing::ContentFixture {
protected:
    // The probe works on the host, so the host is declared first and stays alive until the dump
    // has been made.
    std::string dumpOf(ui::View view) {
        ui::HostingView host(std::move(view));
        platform::testing::Probe p(host);
        return p.dump();
    }
};

// The springs are compared as dumps of the same pill. The uniform springs are still switched on
// for the second dump, so it records what Reduce Motion does on top of them and not on its own.
TEST_F(SpringsAndMendsTest, PillSpringsUnderUniformSpringsAndReduceMotion) {
    platform::UserDefaults::standard().set("uniformSprings", true);
    platform::UserDefaults::standard().set("springResponse", 0.4);
    platform::testing::expectGolden("content_pill_uniform_springs", dumpOf(content.pillView(0)));
    desktop().reduceMotion = true;
    platform::testing::expectGolden("content_pill_reduce_motion", dumpOf(content.pillView(0)));
}

// The body and the coin are drawn separately, so both must take the same flip frame or they would
// come apart during the turn. The second action gives the pill a side to turn to, and 0.3 stops
// the spring partway.
TEST_F(SpringsAndMendsTest, BodyFlipTurnsWithTheCoin) {
    std::vector<SliceConfig> rows = model.slices();
    rows[1].setAltAction(pill("alt"));
    model.slices = rows;
    FlipSpring s = model.ringFlip();
    s.t = 0.3;
    model.ringFlip = s;
    const FlipFrame frame = content.flipFrame(model.slices()[1], PillSurface::root);
    EXPECT_TRUE(frame.isTurning);
    EXPECT_EQ(content.bodySpec(model.slices()[1], 1).flip, frame);
}

// The fan picture measures petals from the ring's centre, while the dial's face is placed on the
// canvas. The centre handed out therefore has to include h() on both axes.
TEST_F(SpringsAndMendsTest, PetalDialCentreIsOnTheCanvas) {
    openFolder(2, 3);
    model.fanOpen = true;
    const std::optional<FanPicture> fan = content.openFanPicture();
    ASSERT_TRUE(fan);
    const auto placed = fan->petal(model.satelliteSlices()[1].id);
    ASSERT_TRUE(placed);
    const auto centre = content.menuDialCentre({PillSurface::satellite, 1});
    ASSERT_TRUE(centre);
    expectNear(*centre, Point(placed->drawn.x + h(), placed->drawn.y + h()));
}

}  // namespace
}  // namespace kestramond
