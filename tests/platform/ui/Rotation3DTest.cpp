/*
 * Renders a 40-point red square through one hosting view, flat and then turned 50°, and judges the
 * perspective from the inked pixels in single columns.
 */
#include <gtest/gtest.h>

#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace platform::ui {
namespace {

class Rotation3DTest : public testing::PlatformFixture {};

// Counts only pixels over half alpha, so faint edge pixels are left out; x must lie inside the
// image.
int rotation3DInkedRows(const drawing::Image& image, int x) {
    int n = 0;
    for (int y = 0; y < image.pixelHeight(); ++y) n += image.bitmap->color(x, y).a > 0.5 ? 1 : 0;
    return n;
}

// This test verifies a 3-D rotation about the vertical axis is drawn in perspective: narrower,
// one edge taller than the other, and flat again at 0°.
TEST_F(Rotation3DTest, DrawnInPerspective) {
    auto tree = [](double degrees) {
        return ColorView(Color::rgb(1, 0, 0))
            .frame(40, 40)
            .rotation3DEffect(degrees, {0, 1, 0}, {}, 0, 0.6)
            .padding(10);
    };
    HostingView host(tree(0));
    auto flat = host.render(1);
    // Padding of 10 puts the square at columns 10 to 49, so these sit one inside each edge.
    EXPECT_EQ(rotation3DInkedRows(flat, 11), 40);
    EXPECT_EQ(rotation3DInkedRows(flat, 48), 40);

    host.setRootView(tree(50));
    auto turned = host.render(1);
    int left = 0, right = turned.pixelWidth() - 1;
    while (left < right && rotation3DInkedRows(turned, left) == 0) ++left;
    while (right > left && rotation3DInkedRows(turned, right) == 0) --right;
    // The turn alone narrows 40 to about 26 (40 × cos 50°).
    EXPECT_LT(right - left + 1, 34) << "foreshortened";
    // Either side may be the taller.
    EXPECT_GT(
        std::abs(rotation3DInkedRows(turned, left + 1) - rotation3DInkedRows(turned, right - 1)),
        4);
    // The centre is 10 + 40 / 2 = 30.
    EXPECT_EQ(turned.bitmap->color(30, 30), (drawing::Rgba{1, 0, 0, 1})) << "the axis stays put";
}

}  // namespace
}  // namespace platform::ui
