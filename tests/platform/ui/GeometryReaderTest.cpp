#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Platform/testing/PlatformFixture.h"
#include "Platform/ui/HostingView.h"

namespace platform::ui {
namespace {

class GeometryReaderTest : public testing::PlatformFixture {};

// This test verifies a geometry reader reports its frame in window coordinates after each
// update that moved or resized it, and stays quiet for the first frame and for updates that
// leave it in place.
TEST_F(GeometryReaderTest, ReportsChangesAfterTheFirstFrame) {
    auto frames = std::make_shared<std::vector<Rect>>();
    auto tree = [frames](double x, double side) {
        return ColorView(Color::clear)
            .frame(side, side)
            .background(GeometryReader([frames](Rect r) { frames->push_back(r); }))
            .offset(x, 5)
            .frame(200, 200, Alignment::topLeading());
    };
    auto container = std::make_shared<NativeView>();
    container->setFrame({0, 0, 400, 400});
    auto host = std::make_shared<HostingView>(tree(10, 30));
    container->addSubview(host);
    host->setFrame({30, 40, 200, 200});
    host->updateNow();
    EXPECT_TRUE(frames->empty()) << "the first frame does not fire";

    host->setRootView(tree(10, 30));
    host->updateNow();
    EXPECT_TRUE(frames->empty()) << "an update in place does not fire";

    host->setRootView(tree(20, 30));
    host->updateNow();
    host->setRootView(tree(20, 50));
    host->updateNow();
    // The container is not flipped: its subview's top sits 400 - 240 points below its top.
    EXPECT_EQ(*frames, (std::vector<Rect>{{50, 165, 30, 30}, {50, 165, 50, 50}}));
}

}  // namespace
}  // namespace platform::ui
