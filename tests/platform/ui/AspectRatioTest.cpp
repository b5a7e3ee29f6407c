#include <gtest/gtest.h>

#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace platform::ui {
namespace {

class AspectRatioTest : public testing::PlatformFixture {};

// This test verifies the aspect-ratio wrapper's proposal to a shape: the largest (fit) or
// smallest (fill) size of the ratio against the proposed sides, a side left open following the
// other, and the shape's ideal size shaped to the ratio when nothing is proposed.
TEST_F(AspectRatioTest, ShapesTakeTheRatioOfTheProposal) {
    struct Case {
        const char* name;
        std::optional<double> width;
        std::optional<double> height;
        ContentMode mode;
        Size size;
    } cases[] = {
        {"fit, width leads", 320, 400, ContentMode::fit, {320, 160}},
        {"fit, height leads", 320, 100, ContentMode::fit, {200, 100}},
        {"fill, height leads", 320, 400, ContentMode::fill, {800, 400}},
        {"fill, width leads", 320, 100, ContentMode::fill, {320, 160}},
        {"only a width", 320, std::nullopt, ContentMode::fit, {320, 160}},
        {"only a height", std::nullopt, 50, ContentMode::fit, {100, 50}},
        {"nothing proposed", std::nullopt, std::nullopt, ContentMode::fit, {10, 5}},
    };
    for (const auto& c : cases) {
        View shape = fill(Rectangle{}, Color::black).aspectRatio(2, c.mode).tag("shape");
        HostingView host(VStack({shape.frame(c.width, c.height, Alignment::topLeading())}, 0));
        testing::Probe p(host);
        EXPECT_EQ(p.find(testing::tag("shape")).frame().size, c.size) << c.name;
    }
}

}  // namespace
}  // namespace platform::ui
