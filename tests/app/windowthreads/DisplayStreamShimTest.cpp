#include "Kestramond/windows/DisplayStreamShim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/runtime/SerialQueue.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimDisplayStreams.h"
#include "Platform/testing/PlatformFixture.h"

namespace {

using kestramond::CVDConsumeDirty;
using kestramond::CVDScreenDirtyWatchStart;
using platform::DisplayStreams;
using platform::Rect;

class DisplayStreamShimTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        DisplayStreams::install(&streams);
    }
    void TearDown() override {
        PlatformFixture::TearDown();
        DisplayStreams::install(nullptr);
    }
    std::size_t consoleCount(const std::string& line) {
        const auto lines = consoleLines();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }
    platform::sim::SimDisplayStreams streams;
};

// This test verifies the store of changed rectangles: a consume answers whether a kept rectangle
// meets the one asked about and empties the store; past 64 rectangles the store is saturated and
// the next consume says yes for any rectangle.
TEST_F(DisplayStreamShimTest, TheDirtyStoreAnswersOnceAndSaturatesPast64) {
    ASSERT_TRUE(CVDScreenDirtyWatchStart());
    ASSERT_TRUE(CVDScreenDirtyWatchStart());
    EXPECT_EQ(streams.refreshRegistrations(), 1);

    EXPECT_FALSE(CVDConsumeDirty({0, 0, 100, 100})) << "nothing changed yet";
    streams.refresh({{10, 10, 5, 5}, {500, 500, 5, 5}});
    EXPECT_TRUE(CVDConsumeDirty({0, 0, 100, 100}));
    EXPECT_FALSE(CVDConsumeDirty({0, 0, 100, 100})) << "the first consume emptied the store";
    streams.refresh({{500, 500, 5, 5}});
    EXPECT_FALSE(CVDConsumeDirty({0, 0, 100, 100})) << "elsewhere";
    EXPECT_FALSE(CVDConsumeDirty({500, 500, 5, 5})) << "discarded with the other consume";

    std::vector<Rect> many;
    for (int i = 0; i < 70; ++i) many.push_back({1000.0 + i, 1000, 1, 1});
    streams.refresh(many);
    EXPECT_TRUE(CVDConsumeDirty({0, 0, 1, 1})) << "saturated: any rectangle";
    EXPECT_FALSE(CVDConsumeDirty({0, 0, 1, 1}));
}

// This test verifies the watch when the window server cannot register it: a missing function is
// said once per try on the console, a refused registration is tried again on the next call.
TEST_F(DisplayStreamShimTest, AWatchThatCannotRegisterIsTriedAgain) {
    streams.setMissing(DisplayStreams::kRegisterRefresh, true);
    EXPECT_FALSE(CVDScreenDirtyWatchStart());
    EXPECT_EQ(consoleCount("[CVDShim] CGRegisterScreenRefreshCallback missing — dirty gate off"),
              1u);
    streams.setMissing(DisplayStreams::kRegisterRefresh, false);
    streams.setRefreshRegistrationError(1001);
    EXPECT_FALSE(CVDScreenDirtyWatchStart());
    streams.setRefreshRegistrationError(0);
    EXPECT_TRUE(CVDScreenDirtyWatchStart());
    EXPECT_EQ(streams.refreshRegistrations(), 1);
}

// This test verifies display streams: missing functions give none and say so on every try; a
// stream made carries its size and properties, hands its frames to the queue's handler while it
// runs, and stays alive for 2 s after it is stopped.
TEST_F(DisplayStreamShimTest, AStreamHandsOverFramesAndOutlivesItsStopByTwoSeconds) {
    platform::SerialQueue queue("shim-test");
    std::vector<std::pair<std::int32_t, kestramond::CVDSurfaceRef>> frames;
    auto handler = [&frames](std::int32_t status, kestramond::CVDSurfaceRef surface) {
        frames.emplace_back(status, surface);
    };
    for (auto name : {DisplayStreams::kCreate, DisplayStreams::kShowCursorKey,
                      DisplayStreams::kMinimumFrameTimeKey}) {
        streams.setMissing(name, true);
        EXPECT_FALSE(kestramond::CVDDisplayStreamCreate(1, 100, 200, true, queue, handler, 0.016));
        streams.setMissing(name, false);
    }
    EXPECT_EQ(consoleCount("[CVDShim] CGDisplayStream symbols missing from CoreGraphics"), 3u);
    EXPECT_EQ(kestramond::CVDDisplayStreamStart(nullptr), 0);
    kestramond::CVDDisplayStreamStop(nullptr);

    auto stream = kestramond::CVDDisplayStreamCreate(7, 589, 1278, false, queue, handler, 1.0 / 60);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->display, 7u);
    EXPECT_EQ(stream->width, 589);
    EXPECT_FALSE(stream->properties.showCursor);
    EXPECT_DOUBLE_EQ(stream->properties.minimumFrameTime, 1.0 / 60);
    auto sim = streams.streams().back();
    EXPECT_FALSE(streams.deliver(sim, 0, nullptr)) << "not started";
    EXPECT_EQ(kestramond::CVDDisplayStreamStart(stream), 0);
    auto surface = std::make_shared<const platform::drawing::Bitmap>(589, 1278);
    EXPECT_TRUE(streams.deliver(sim, 0, surface));
    EXPECT_TRUE(waitUntil([&] { return frames.size() == 1; }, 10));
    EXPECT_EQ(frames[0].second, surface);

    std::weak_ptr<DisplayStreams::Stream> watched = stream;
    kestramond::CVDDisplayStreamStop(stream);
    stream.reset();
    sim.reset();
    EXPECT_FALSE(streams.deliver(streams.streams().back(), 0, surface)) << "stopped";
    advance(1.9);
    EXPECT_FALSE(watched.expired());
    advance(0.2);
    EXPECT_TRUE(watched.expired());
}

// This test verifies the guard: a block that throws gives false and is said on the console.
TEST_F(DisplayStreamShimTest, TheGuardCatchesWhatABlockThrows) {
    EXPECT_TRUE(kestramond::CVDTry([] {}));
    EXPECT_FALSE(kestramond::CVDTry([] { throw std::runtime_error("display refused"); }));
    EXPECT_EQ(consoleCount("[CVDShim] exception: display refused"), 1u);
}

// This test verifies window-list pictures: one pixel per point with the nominal-resolution
// option, the main screen's scale without it.
TEST_F(DisplayStreamShimTest, AWindowListPictureTakesTheScaleTheOptionsAsk) {
    auto nominal =
        kestramond::CVDWindowListImage(platform::kWindowImageNominalResolution, {0, 0, 100, 50});
    ASSERT_TRUE(nominal);
    EXPECT_EQ(nominal->pixelWidth(), 100);
    auto retina = kestramond::CVDWindowListImage(0, {0, 0, 100, 50});
    ASSERT_TRUE(retina);
    EXPECT_EQ(retina->pixelWidth(), 200);
    EXPECT_EQ(desktop().windowListImagesTaken.load(), 2);
}

}  // namespace
