// The clicks on the program's borderless windows on a headless Sway of the test's own, the
// Wayland desktop in this process and the user's hand the test's virtual pointer: a window that
// takes the mouse takes a click on it, and one that stops taking it (ignoring it, or ordered out)
// lets the very next click through to another program's surface below, before the main loop
// comes round to draw the windows again. The compositor picks the pointer's surface as the pointer
// moves: the hand moves a pixel before that click, as a hand about to click has.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Platform/appkit/AppKitTypes.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Color.h"
#include "Platform/drawing/Image.h"
#include "Platform/drawing/Layer.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/NativeView.h"
#include "Platform/wayland/WaylandLayers.h"
#include "Platform/wayland/testing/OtherSurface.h"
#include "Platform/wayland/testing/Sway.h"
#include "tests/platform/wayland/WaylandFixture.h"

namespace platform::wayland {
namespace {

using wayland::testing::OtherSurface;

constexpr double kLayersInputDeadline = 30;

class LayersInputRecorder final : public ui::NativeView {
public:
    int downs = 0;
    int ups = 0;
    void mouseDown(Point) override { ++downs; }
    void mouseUp(Point) override { ++ups; }
};

class WaylandLayersInputTest : public WaylandFixture {};

// This test verifies that a window that stops taking the mouse, by ignoring it or by going off
// screen, lets the next click through to another program's surface below it at once, before the
// main loop comes round to draw the windows again (a busy main thread may take a while): the
// compositor already hands that click to the surface below, and the program's window hears none.
TEST_F(WaylandLayersInputTest, AWindowThatStopsTakingTheMouseLetsTheNextClickThroughAtOnce) {
    std::string why;
    auto below = OtherSurface::open(*sway_, why);
    ASSERT_TRUE(below) << why;
    // The panel at (100, 200) of the screen, 300 by 150: from (100, 450) in the compositor's
    // layout, whose top left is the screen's.
    const Point inside(250, 525);

    for (const bool orderedOut : {false, true}) {
        SCOPED_TRACE(orderedOut ? "ordered out" : "ignoring the mouse");
        Panel panel({100, 200, 300, 150}, StyleMask::nonactivatingPanel, BackingStore::buffered,
                    false);
        auto recorder = std::make_shared<LayersInputRecorder>();
        recorder->setFrame({0, 0, 300, 150});
        recorder->setWantsLayer(true);
        recorder->layer()->backgroundColor = drawing::Color::rgb(0.2, 0.4, 0.6);
        panel.setContentView(recorder);
        const int pressesAtStart = below->presses();
        panel.orderFrontRegardless();
        ASSERT_TRUE(waitUntil([&] { return desktop_->windows().surfaceOf(panel.windowNumber()); },
                              kLayersInputDeadline));
        runUntilIdle();
        hand_->moveTo({20, 20});
        hand_->moveTo(inside, 4);
        hand_->click();
        hand_->sync();
        EXPECT_TRUE(waitUntil([&] { return recorder->ups > 0; }, kLayersInputDeadline))
            << "the window never took the click";
        const int pressesBefore = below->presses();
        EXPECT_EQ(pressesBefore, pressesAtStart)
            << "a click went through the window while it took the mouse";
        if (!orderedOut) {
            std::optional<drawing::Bitmap> screen = sway_->screen();
            ASSERT_TRUE(screen);
            EXPECT_TRUE(drawing::Image::fromBitmap(std::move(*screen), 1, "layers-input")
                            .writePng(platform::testing::snapshotPath("layers-input", "wayland")));
        }

        // No turn of the main loop from here to the click.
        if (orderedOut)
            panel.orderOut();
        else
            panel.setIgnoresMouseEvents(true);
        // The compositor picks the surface the pointer is on as the pointer moves (Sway does
        // not pick again when a surface's input region changes under a still pointer), and a
        // hand about to click has moved, if only by a pixel.
        hand_->moveTo({inside.x + 1, inside.y});
        hand_->click();
        hand_->sync();
        EXPECT_EQ(below->presses(), pressesBefore + 1)
            << "the next click went to the program's window";
        runUntilIdle();
        EXPECT_EQ(recorder->downs, 1);
        panel.orderOut();
        runUntilIdle();
    }
}

}  // namespace
}  // namespace platform::wayland
