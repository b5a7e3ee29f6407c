/*
 * Checks how many running dots fit under a pill of a given size, where their row lands below it,
 * and that the dots take no clicks and can be drawn grey.
 */
#include <gtest/gtest.h>

#include "FacesFixture.h"
#include "Kestramond/view/faces/RunningDots.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
using platform::testing::Probe;
using platform::testing::type;

class RunningDotsTest : public testing::FacesFixture {};

TEST_F(RunningDotsTest, HowManyDotsFit) {
    struct Case {
        int count;
        double pillSize;
        int shown;
    };
    // Nine dots are cut to 6 at size 56 and to 5 at 40, while 3 at size 4 still keep one. Zero and
    // negative counts give none, and an infinite or NaN size leaves the count of 4 as it is.
    for (const auto& c :
         {Case{0, 56, 0}, Case{-2, 56, 0}, Case{9, 56, 6}, Case{9, 40, 5}, Case{3, 4, 1},
          Case{2, 56, 2}, Case{4, std::numeric_limits<double>::infinity(), 4},
          Case{4, std::nan(""), 4}}) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(RunningDotsBelow::shown(c.count, c.pillSize), c.shown);
    }
}

TEST_F(RunningDotsTest, ARowOfThreeUnderThePill) {
    ui::HostingView host(ui::View(RunningDotsBelow{3, 56, 1, false}).frame(100, 100));
    Probe p(host);
    const auto dots = p.findAll(type<RunningDot>());
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_DOUBLE_EQ(dots.back().frame().maxX() - dots.front().frame().minX(), 18);
    // The 100-point frame centres its content at 50, so 58 is 8 further down.
    EXPECT_DOUBLE_EQ(dots[0].center().y, 58) << "8 points below its place";
    EXPECT_FALSE(dots[0].isHitTestable());
}

TEST_F(RunningDotsTest, GreyDotsAndTheSnapshot) {
    ui::HostingView host(ui::VStack({ui::View(RunningDotsBelow{9, 56, 1, false}).frame(60, 24),
                                     ui::View(RunningDotsBelow{2, 56, 2, true}).frame(60, 40)},
                                    4)
                             .padding(6)
                             .background(ui::ColorView(ui::Color::rgb(0.1, 0.1, 0.12))));
    Probe p(host);
    // Nine are cut to 6 and the second row has 2, which makes 8.
    EXPECT_EQ(p.findAll(type<RunningDot>()).size(), 8u);
    EXPECT_EQ(RunningDot::grayColor(), ui::Color::white(0.55));
    EXPECT_FALSE(platform::testing::snapshotPng(host, "running-dots").empty());
}

}  // namespace
}  // namespace kestramond
