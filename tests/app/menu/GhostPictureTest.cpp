// The ghost picture's blur: none leaves the ghost as drawn, a radius spreads it with edges that
// fade into transparency, and only a changed radius redraws it.

#include <gtest/gtest.h>

#include "Kestramond/session/RadialMenuPanel.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;

class ghost : public platform::testing::PlatformFixture {
protected:
    // A white square of side 40 in the middle of a 100-point host.
    static ui::View square() {
        return ui::ColorView(platform::drawing::Color::white(1)).frame(40, 40).frame(100, 100);
    }
    std::shared_ptr<PassThroughHostingView> host() {
        auto made = std::make_shared<PassThroughHostingView>(
            ui::View(GhostPictureBlur{&picture, square()}));
        made->setFrame({0, 0, 100, 100});
        made->updateNow();
        return made;
    }
    static double alphaAt(const platform::drawing::Image& image, int x, int y) {
        return image.bitmap->color(x, y).a;
    }
    GhostPicture picture;
};

// This test verifies the drawn ghost: at radius 0 exactly the content; at radius 8 the square's
// inside stays opaque, its corner softens and the blur reaches past its edge, fading out.
TEST_F(ghost, ARadiusSpreadsTheContentWithSoftEdges) {
    auto blurred = host();
    ui::HostingView plain(square());
    plain.setFrame({0, 0, 100, 100});
    plain.updateNow();
    const auto sharp = blurred->render(1);
    EXPECT_EQ(*sharp.bitmap, *plain.render(1).bitmap);

    picture.blur = 8;
    blurred->updateNow();
    const auto soft = blurred->render(1);
    EXPECT_GT(alphaAt(soft, 50, 50), 0.99);
    EXPECT_LT(alphaAt(soft, 30, 30), alphaAt(sharp, 30, 30));
    EXPECT_GT(alphaAt(soft, 26, 50), 0.05);  // four points outside the square
    EXPECT_EQ(alphaAt(sharp, 26, 50), 0);
    EXPECT_LT(alphaAt(soft, 26, 50), alphaAt(soft, 34, 50));
    EXPECT_EQ(alphaAt(soft, 2, 2), 0);

    // On a dark ground, as the ring's ghost flies over the desktop.
    ui::HostingView shown(ui::ZStack({ui::ColorView(platform::drawing::Color::white(0.1)),
                                      ui::View(GhostPictureBlur{&picture, square()})}));
    shown.setFrame({0, 0, 100, 100});
    platform::testing::snapshotPng(shown, "blur-8");
}

// This test verifies that writing the radius it already has leaves the ghost alone, and a new
// radius asks for a redraw.
TEST_F(ghost, OnlyAChangedRadiusRedraws) {
    picture.blur = 4;
    auto blurred = host();
    EXPECT_FALSE(blurred->needsUpdate());
    picture.blur = 4;
    EXPECT_FALSE(blurred->needsUpdate());
    picture.blur = 0;
    EXPECT_TRUE(blurred->needsUpdate());
}

}  // namespace
}  // namespace kestramond
