// The ring on a real X server without a compositing manager, the whole application launched on
// the X11 desktop of an Xvfb of the test's own, on the system clock: what the server shows where
// the ring's panel stands equals the simulated desktop's picture of the same frame (this
// program's windows, the veil and the ring, composited by the same renderer over the screen as it
// was), to 2/255 outside the outermost pixels, for the settled ring and for a hovered pill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/TetherWindowController.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/appkit/Window.h"
#include "Platform/runtime/Clock.h"
#include "Platform/sim/SimScreenPicture.h"
#include "Platform/testing/Probe.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11Desktop.h"
#include "Platform/x11/X11TitledWindows.h"
#include "Platform/x11/X11Windows.h"
#include "tests/app/x11_ring/X11RingFixture.h"

namespace kestramond {
namespace {

using platform::drawing::Bitmap;

// The largest difference of a colour channel between two pictures of one size, leaving out
// their outermost pixels, and where it is.
struct ParityGap {
    int gap = 0;
    int x = 0, y = 0;
};
ParityGap parityLargestGap(const Bitmap& a, const Bitmap& b) {
    const platform::testing::PixelDifference d = platform::testing::comparePixels(a, b, 1, 0x00FFFFFFu);
    if (d.largestGap == 0) return {};
    return {d.largestGap, d.largestX, d.largestY};
}

class X11RingParityTest : public X11RingFixture {
protected:
    void SetUp() override {
        X11RingFixture::SetUp();
        if (IsSkipped()) return;
        runOnTheSystemClock();
        ASSERT_NO_FATAL_FAILURE(openClient());
        // A wallpaper with fine stripes under the ring, for the veil's blur to smooth.
        client_->paintRoot(0x3A4A5C);
        client_->showStripes(platform::Rect(560, 240, 800, 600), 0x202830, 0xD0D8E0, 10);
        client_->moveTo(960, 540);
        desktopBefore_ = client_->capture();
        ASSERT_NO_FATAL_FAILURE(openDesktop());
        ASSERT_FALSE(x11_->windows().composited()) << "the test's server runs no compositor";
        ASSERT_NO_FATAL_FAILURE(launch(kDeadline * 2));
    }

    // Turns the main loop until `done` holds (the ring animates on the system clock here).
    bool frames(const std::function<bool()>& done) { return waitUntil(done, kDeadline * 2); }

    // The ring stands still: its entrance landed and its goo is idle.
    bool settled() {
        const auto& model = ring().model();
        return model && model->emergeLanded.peek() && !model->gooBusy.peek();
    }
    // What the server shows where the panel stands, against the simulated desktop's picture of
    // this frame over the screen as it was, once they agree to 2/255 (frames the server has not
    // copied in yet get real time to arrive); what the server shows there.
    // Given `changedFrom`, also waits until the picture has moved on from it: a hover is taken
    // before its first frame is drawn, and a loaded machine may show the old picture a while.
    Bitmap showsTheSimulatedPicture(const std::string& picture,
                                    const Bitmap* changedFrom = nullptr) {
        const platform::Rect where = panelRoot();
        if (where == platform::Rect{}) ADD_FAILURE() << "the ring has no window on the server";
        Bitmap simulated;
        Bitmap shown;
        ParityGap gap;
        const bool agree = waitUntil(
            [&] {
                simulated = platform::x11::testing::crop(*platform::sim::screenPictureOver(
                                            desktopBefore_, platform::Rect(0, 0, 1920, 1080))
                                            .bitmap,
                                       where);
                shown = client_->capture(where);
                gap = parityLargestGap(shown, simulated);
                return gap.gap <= 2 &&
                       (!changedFrom || parityLargestGap(shown, *changedFrom).gap > 100);
            },
            kDeadline);
        platform::drawing::Image::fromBitmap(shown, 1, picture)
            .writePng(platform::testing::snapshotPath(picture, "x11"));
        platform::drawing::Image::fromBitmap(simulated, 1, picture)
            .writePng(platform::testing::snapshotPath(picture + "-simulated", "x11"));
        EXPECT_TRUE(agree) << picture << ": the server is " << gap.gap
                           << "/255 off the simulated picture at (" << gap.x << "," << gap.y
                           << ") of the panel: shown " << std::hex << shown.at(gap.x, gap.y)
                           << ", simulated " << simulated.at(gap.x, gap.y);
        return shown;
    }

    Bitmap desktopBefore_;
};

TEST_F(X11RingParityTest, TheServerShowsTheSimulatedPictureOfTheSettledAndTheHoveredRing) {
    typeRingChord();
    ASSERT_TRUE(frames([&] { return ring().isVisible(); })) << "the chord opens no ring";
    ASSERT_TRUE(ring().model());
    ASSERT_TRUE(frames([&] { return settled(); })) << "the ring does not settle";
    const Bitmap settledRing = showsTheSimulatedPicture("parity-settled");

    // The first pill, straight above the hub, hovered.
    const platform::Rect where = panelRoot();
    client_->moveTo(static_cast<int>(where.midX()), static_cast<int>(where.midY()) - 88);
    ASSERT_TRUE(frames([&] { return ring().model()->hoveredSlice.peek().has_value(); }))
        << "the hover does not reach the ring";
    ASSERT_TRUE(frames([&] { return settled(); })) << "the hover does not settle";
    const Bitmap hoveredRing = showsTheSimulatedPicture("parity-hovered", &settledRing);
    EXPECT_GT(parityLargestGap(settledRing, hoveredRing).gap, 100) << "the hover does not show";
}

// This test verifies that a titled window raised while the ring shows (the onboarding window
// coming forward, with no window manager to keep the levels) goes under the ring, not over it.
TEST_F(X11RingParityTest, ATitledWindowRaisedLaterStandsUnderTheOpenRing) {
    typeRingChord();
    ASSERT_TRUE(frames([&] { return ring().isVisible(); })) << "the chord opens no ring";
    ASSERT_TRUE(frames([&] { return settled(); })) << "the ring does not settle";
    const std::optional<xcb_window_t> ringId =
        x11_->windows().xWindow(ring().panel()->windowNumber());
    ASSERT_TRUE(ringId);

    platform::Window titled(ring().panel()->frame(), platform::StyleMask::titled,
                            platform::BackingStore::buffered, false);
    titled.setTitle("Over the ring");
    titled.makeKeyAndOrderFront();
    std::optional<xcb_window_t> titledId;
    ASSERT_TRUE(frames([&] {
        titledId = x11_->titledWindows().xWindow(titled.windowNumber());
        return titledId.has_value();
    })) << "the titled window never reached the server";
    // The root's children, bottom to top: the ring's window above the titled one.
    const auto ringAbove = [&] {
        xcb_connection_t* raw = client_->raw();
        platform::x11::Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(raw, xcb_query_tree(raw, client_->root()), nullptr));
        if (!tree) return false;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        const xcb_window_t* end = children + count;
        const xcb_window_t* r = std::find(children, end, *ringId);
        const xcb_window_t* t = std::find(children, end, *titledId);
        return r != end && t != end && r > t;
    };
    EXPECT_TRUE(frames(ringAbove)) << "the titled window stays over the ring";
    titled.close();
    runUntilIdle();
}

// This test verifies what a still ring costs the server: once the open ring has settled its
// frame clock rests and two seconds go by with no image sent to the server and no pixel drawn;
// a hovered pill then sends only small rectangles, none as much as a quarter of the panel.
TEST_F(X11RingParityTest, ASettledRingSendsNothingAndAHoverSendsSmallRectangles) {
    typeRingChord();
    ASSERT_TRUE(frames([&] { return ring().isVisible(); })) << "the chord opens no ring";
    ASSERT_TRUE(frames([&] { return settled() && ring().ringClock().isResting(); }))
        << "the settled ring's frame clock does not rest";
    platform::x11::WindowMirror& windows = x11_->windows();
    const std::uint64_t requests = windows.imageRequests(), pixels = windows.pixelsDrawn();
    const std::uint64_t bytes = windows.imageBytes();
    const double until = platform::Clock::shared().uptime() + 2;
    ASSERT_TRUE(frames([&] { return platform::Clock::shared().uptime() >= until; }));
    EXPECT_EQ(windows.imageRequests(), requests) << "a still ring sends images";
    EXPECT_EQ(windows.pixelsDrawn(), pixels) << "a still ring draws";
    // A late event from the server may wake the clock for a tick; it must find nothing to do.
    EXPECT_TRUE(frames([&] { return ring().ringClock().isResting(); }));

    const platform::Rect where = panelRoot();
    client_->moveTo(static_cast<int>(where.midX()), static_cast<int>(where.midY()) - 88);
    ASSERT_TRUE(frames([&] { return ring().model()->hoveredSlice.peek().has_value(); }))
        << "the hover does not reach the ring";
    ASSERT_TRUE(frames([&] { return windows.imageRequests() > requests; }))
        << "the hover shows nothing";
    ASSERT_TRUE(frames([&] { return settled() && ring().ringClock().isResting(); }))
        << "the hover does not settle";
    const std::uint64_t sent = windows.imageRequests() - requests;
    const double quarter = where.width() * where.height() / 4 * 4;
    EXPECT_LT(static_cast<double>(windows.imageBytes() - bytes) / static_cast<double>(sent),
              quarter)
        << "the hover's rectangles are not small";
}

}  // namespace
}  // namespace kestramond
