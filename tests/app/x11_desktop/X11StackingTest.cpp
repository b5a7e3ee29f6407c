// The program's borderless windows over what the window manager raises, on a real X server with
// openbox: a titled window of the program activated, framed again by a window manager started
// after the borderless window showed, another program's window coming up, clicked by the user or
// activated by another program: each ends under the open borderless window, which is never
// lifted again when the order is already right.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "Platform/appkit/AppKitTypes.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Color.h"
#include "Platform/drawing/Image.h"
#include "Platform/testing/Probe.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11TitledWindows.h"
#include "Platform/x11/X11Windows.h"
#include "tests/app/x11_desktop/X11DesktopFixture.h"

namespace kestramond {
namespace {

using platform::x11::testing::Client;
using platform::x11::testing::runXTool;

class X11StackingTest : public X11DesktopFixture {
protected:
    // The root's child holding `window`: its frame, once the window manager framed it.
    xcb_window_t topLevel(xcb_window_t window) {
        xcb_connection_t* raw = client_->raw();
        for (;;) {
            platform::x11::Reply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(raw, xcb_query_tree(raw, window), nullptr));
            if (!tree || tree->parent == client_->root() || tree->parent == XCB_NONE)
                return window;
            window = tree->parent;
        }
    }
    // Whether `upper` shows above `lower`, both mapped children of the root.
    bool above(xcb_window_t upper, xcb_window_t lower) {
        const auto shown = client_->mappedWindows();
        const auto at = [&](xcb_window_t id) {
            return std::find_if(shown.begin(), shown.end(),
                                [id](const Client::Shown& w) { return w.id == id; });
        };
        return at(upper) != shown.end() && at(lower) != shown.end() && at(upper) > at(lower);
    }
    // Waits until `window` is framed and the frame shows; the frame.
    xcb_window_t framed(xcb_window_t window) {
        xcb_window_t frame = 0;
        waitUntil(
            [&] {
                frame = topLevel(window);
                const auto shown = client_->mappedWindows();
                return frame != window &&
                       std::any_of(shown.begin(), shown.end(),
                                   [&](const Client::Shown& w) { return w.id == frame; });
            },
            kDeadline);
        return frame;
    }
    static std::string hex(xcb_window_t id) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%x", id);
        return text;
    }

    std::unique_ptr<Client> client_;
};

TEST_F(X11StackingTest, WindowsTheManagerRaisesEndUnderTheOpenBorderlessWindow) {
    client_ = Client::open(display());
    ASSERT_TRUE(client_);
    // Over the middle of the screen, letting clicks through to what lies under it, as the veil
    // and the ring's surroundings do.
    platform::Panel panel({500, 200, 900, 700}, platform::StyleMask::borderless,
                          platform::BackingStore::buffered, false);
    auto content = std::make_shared<platform::LayerView>(platform::Rect(0, 0, 900, 700));
    content->layer().backgroundColor = platform::drawing::Color::rgb(0.8, 0.2, 0.2);
    panel.setContentView(content);
    panel.setLevel(platform::WindowLevels::popUpMenu);
    panel.setIgnoresMouseEvents(true);
    panel.orderFrontRegardless();
    platform::x11::WindowMirror& mirror = x11().windows();
    xcb_window_t ours = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            if (auto id = mirror.xWindow(panel.windowNumber())) ours = *id;
            return ours != 0 && client_->inputRectangles(ours) == 0;
        },
        kDeadline))
        << "the borderless window never showed";

    // The program's own titled window, activated through the window manager, which frames it
    // and raises the frame.
    platform::Window titled({600, 300, 400, 300}, platform::StyleMask::titled,
                            platform::BackingStore::buffered, false);
    titled.setTitle("Raised by the manager");
    titled.makeKeyAndOrderFront();
    xcb_window_t titledId = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            if (auto id = x11().titledWindows().xWindow(titled.windowNumber())) titledId = *id;
            return titledId != 0;
        },
        kDeadline));
    xcb_window_t titledFrame = framed(titledId);
    EXPECT_TRUE(waitUntil([&] { return above(ours, titledFrame); }, kDeadline))
        << "the activated titled window stays over the borderless one";

    // A window manager started after ours showed frames the titled window again.
    std::string why;
    ASSERT_TRUE(restartWindowManager(why)) << why;
    ASSERT_TRUE(waitUntil(
        [&] {
            const xcb_window_t frame = topLevel(titledId);
            if (frame == titledId || frame == titledFrame) return false;
            titledFrame = frame;
            return true;
        },
        kDeadline))
        << "the window manager never framed the titled window again";
    titledFrame = framed(titledId);
    EXPECT_TRUE(waitUntil([&] { return above(ours, titledFrame); }, kDeadline))
        << "the window framed again stays over the borderless one";

    // Another program's window comes up over it, then the user clicks it through the borderless
    // window, then another program activates the titled window again: each ends under ours.
    const xcb_window_t message = showMessage("stacking", 700, 300, 400, 200);
    ASSERT_NE(message, 0u);
    const xcb_window_t messageFrame = framed(message);
    EXPECT_TRUE(waitUntil([&] { return above(ours, messageFrame); }, kDeadline))
        << "a new window stays over the borderless one";
    ASSERT_TRUE(runXTool({"wmctrl", "-i", "-a", hex(titledId)}, display()));
    EXPECT_TRUE(waitUntil([&] { return above(titledFrame, messageFrame); }, kDeadline))
        << "the window manager never raised the titled window";
    EXPECT_TRUE(waitUntil([&] { return above(ours, titledFrame); }, kDeadline))
        << "the titled window another program activated stays over the borderless one";
    client_->moveTo(1080, 310);
    client_->button(1, true);
    client_->button(1, false);
    EXPECT_TRUE(waitUntil([&] { return above(messageFrame, titledFrame); }, kDeadline))
        << "the click never raised the other program's window";
    EXPECT_TRUE(waitUntil([&] { return above(ours, messageFrame); }, kDeadline))
        << "the clicked window stays over the borderless one";

    // Once the order is right nothing more is lifted: not on the lifts' own notices, nor when the
    // manager moves a window without raising it.
    const auto settle = [&] {
        for (int i = 0; i < 3; ++i) {
            mirror.waitForServer();
            runUntilIdle();
        }
    };
    settle();
    const std::uint64_t lifts = mirror.lifts();
    const auto frameX = [&]() -> double {
        for (const auto& w : client_->mappedWindows())
            if (w.id == titledFrame) return w.root.minX();
        return -1;
    };
    const double before = frameX();
    ASSERT_TRUE(runXTool({"wmctrl", "-i", "-r", hex(titledId), "-e", "0,640,320,-1,-1"},
                         display()));
    EXPECT_TRUE(waitUntil([&] { return frameX() >= 0 && frameX() != before; }, kDeadline))
        << "the window manager never moved the window";
    settle();
    EXPECT_EQ(mirror.lifts(), lifts) << "lifted with nothing over the borderless window";
    EXPECT_TRUE(above(ours, titledFrame));
    // The borderless window's red over the titled window and the other program's, as it shows.
    EXPECT_TRUE(platform::drawing::Image::fromBitmap(client_->capture(), 1, "stacking")
                    .writePng(platform::testing::snapshotPath("stacking-over-managed", "x11")));
    titled.close();
    runUntilIdle();
}

}  // namespace
}  // namespace kestramond
