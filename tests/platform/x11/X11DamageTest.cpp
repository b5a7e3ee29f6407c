// What the program's windows send the X server (the fixture's Xvfb runs no compositing manager):
// a still window nothing, even while a frame clock ticks; a change only the rectangle it touched,
// in one shared-memory request; windows stacked over the screen, frame after frame of a window
// below fading in and moving, show what the renderer draws; and, with a compositing manager
// started, a click-through window that draws nothing is neither mapped nor copied until it draws,
// a window shown again, warm or after the idle release, shows what a fresh one would, and a fade
// is the window's opacity there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/appkit/AppKitTypes.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/VisualEffectView.h"
#include "Platform/appkit/Window.h"
#include "Platform/appkit/WindowBacking.h"
#include "Platform/drawing/BackdropLayer.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Layer.h"
#include "Platform/drawing/Transaction.h"
#include "Platform/runtime/DisplayLink.h"
#include "Platform/testing/Probe.h"
#include "Platform/x11/X11Input.h"
#include "Platform/x11/X11Windows.h"
#include "Platform/x11/testing/XPrograms.h"
#include "tests/platform/x11/X11Fixture.h"

namespace platform::x11 {
namespace {

using drawing::Bitmap;
using drawing::Color;

// The pixels of the squares of `WindowBacking::kInkTile` that `r` meets: what a window copies of
// a box drawn in `r` (its antialiased edge included) when it copies its picture whole.
std::uint64_t inkSquares(const drawing::PixelRect& r) {
    constexpr int side = WindowBacking::kInkTile;
    const auto out = [](int v, int by) { return (v + by - 1) / by * by; };
    return static_cast<std::uint64_t>(out(r.x1, side) - r.x0 / side * side) *
           static_cast<std::uint64_t>(out(r.y1, side) - r.y0 / side * side);
}

int damageChannelGap(std::uint32_t a, std::uint32_t b) {
    int gap = 0;
    for (int shift : {0, 8, 16})
        gap = std::max(gap, std::abs(static_cast<int>((a >> shift) & 0xFFu) -
                                     static_cast<int>((b >> shift) & 0xFFu)));
    return gap;
}

class X11DamageTest : public X11Fixture {
protected:
    // A panel at `root` (root coordinates) whose layer-backed content holds `layers`.
    static std::unique_ptr<Panel> panelAt(const Rect& root) {
        auto panel = std::make_unique<Panel>(
            Rect(root.minX(), 1080 - root.maxY(), root.width(), root.height()),
            StyleMask::borderless, BackingStore::buffered, false);
        auto content = std::make_shared<ui::NativeView>();
        content->setWantsLayer(true);
        panel->setContentView(content);
        panel->setLevel(WindowLevels::popUpMenu);
        return panel;
    }
    static std::shared_ptr<drawing::Layer> box(Window& panel, Rect frame, Color color) {
        drawing::Transaction quiet;
        drawing::Transaction::setDisableActions(true);
        auto layer = drawing::Layer::make();
        layer->setFrame(frame);
        layer->backgroundColor = color;
        panel.contentView()->layer()->addSublayer(layer);
        return layer;
    }
    bool shows(int x, int y, std::uint32_t rgb) {
        return waitUntil([&] { return damageChannelGap(client().pixelAt(x, y), rgb) <= 2; },
                         kDeadline);
    }
    // A compositing manager started and the desktop opened again under it; none, saying why,
    // where it cannot start (a failure where it starts and the server does not composite).
    std::unique_ptr<testing::XProgram> startCompositor(std::string& why) {
        auto compositor = testing::XProgram::start({"xcompmgr"}, display(), why);
        if (!compositor) {
            why = "no xcompmgr (" + why + "): bash scripts/setup installs it";
            return nullptr;
        }
        if (!waitUntil([&] { return client().composited(); }, kDeadline)) {
            ADD_FAILURE() << "xcompmgr runs but the server does not composite";
            why = "no compositing";
            return nullptr;
        }
        reopenDesktop();
        return compositor;
    }
    // Stops it once the test's windows went, and waits until the server composites no more.
    void stopCompositor(std::unique_ptr<testing::XProgram> compositor) {
        runUntilIdle();
        compositor.reset();
        EXPECT_TRUE(waitUntil([&] { return !client().composited(); }, kDeadline));
    }
    // Frames of the manual clock, each with a turn of the main loop.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            advance(1.0 / 120);
            runUntilIdle();
        }
    }
};

// This test verifies that a window that does not change sends nothing, for two seconds of a
// frame clock ticking over it, and that a box changing colour sends that box alone (with its
// pixel of antialiasing each way), in one request through shared memory.
TEST_F(X11DamageTest, AStillWindowSendsNothingAndAChangeSendsItsRectangle) {
    client().paintRoot(0x3A4A5C);
    auto panel = panelAt(Rect(200, 200, 300, 200));
    box(*panel, {20, 20, 60, 40}, Color::rgb(1, 0, 0));
    auto blue = box(*panel, {200, 100, 50, 50}, Color::rgb(0, 0, 1));
    panel->orderFrontRegardless();
    runUntilIdle();
    ASSERT_TRUE(mapped(*panel));
    ASSERT_TRUE(shows(200 + 40, 200 + 40, 0xFF0000));
    ASSERT_TRUE(shows(200 + 225, 200 + 125, 0x0000FF));

    // The server asks once for what it showed before the first frame came (an exposure).
    frames(24);
    auto link = DisplayLink::make(*panel->contentView(), [](DisplayLink&) {});
    link->addToMainRunLoop();
    const WindowMirror& windows = x11().windows();
    const std::uint64_t requests = windows.imageRequests(), bytes = windows.imageBytes();
    const std::uint64_t pixels = windows.pixelsDrawn();
    frames(240);
    EXPECT_EQ(windows.imageRequests(), requests) << "two still seconds send nothing";
    EXPECT_EQ(windows.imageBytes(), bytes);
    EXPECT_EQ(windows.pixelsDrawn(), pixels) << "and draw nothing";

    {
        drawing::Transaction quiet;
        drawing::Transaction::setDisableActions(true);
        blue->backgroundColor = Color::rgb(0, 1, 0);
    }
    frames(1);
    EXPECT_TRUE(shows(200 + 225, 200 + 125, 0x00FF00));
    EXPECT_TRUE(shows(200 + 40, 200 + 40, 0xFF0000));
    EXPECT_EQ(windows.imageRequests(), requests + 1) << "one rectangle";
    EXPECT_EQ(windows.imageBytes(), bytes + 52u * 52u * 4u) << "the box, a pixel wider each way";
    frames(24);
    EXPECT_EQ(windows.imageRequests(), requests + 1) << "and nothing after it";
    link->invalidate();
}

// This test verifies that a window hidden and shown again soon draws only what changed while it
// was hidden, and shows the very pixels a fresh window would, and that once the idle release let
// its picture go it is drawn whole again, the same.
TEST_F(X11DamageTest, AWindowShownAgainSoonDrawsOnlyWhatChangedWhileHidden) {
    client().paintRoot(0x3A4A5C);
    const Rect root(200, 200, 300, 200);
    auto panel = panelAt(root);
    box(*panel, {20, 20, 60, 40}, Color::rgb(1, 0, 0));
    auto blue = box(*panel, {200, 100, 50, 50}, Color::rgb(0, 0, 1));
    const WindowMirror& windows = x11().windows();
    const auto show = [&] {
        panel->orderFrontRegardless();
        frames(2);
        EXPECT_TRUE(mapped(*panel));
        return client().capture(root);
    };
    const auto hide = [&] {
        panel->orderOut();
        frames(2);
        EXPECT_FALSE(windows.mapped(panel->windowNumber()));
    };
    show();
    hide();
    {
        drawing::Transaction quiet;
        drawing::Transaction::setDisableActions(true);
        blue->backgroundColor = Color::rgb(0, 1, 0);
    }
    std::uint64_t pixels = windows.pixelsDrawn();
    std::uint64_t bytes = windows.imageBytes();
    const Bitmap again = show();
    EXPECT_TRUE(shows(200 + 225, 200 + 125, 0x00FF00));
    EXPECT_EQ(windows.pixelsDrawn() - pixels, 52u * 52u)
        << "the box that changed, a pixel wider each way";
    EXPECT_EQ(windows.imageBytes() - bytes,
              (inkSquares({19, 19, 81, 61}) + inkSquares({199, 99, 251, 151})) * 4)
        << "on its map, the squares it draws in copied, the rest cleared on the server";

    hide();
    advance(40);
    ASSERT_EQ(windows.idleReleases(), 1u);
    pixels = windows.pixelsDrawn();
    EXPECT_EQ(show(), again);
    EXPECT_EQ(windows.pixelsDrawn() - pixels, 300u * 200u) << "drawn whole after the release";
}

// This test verifies windows stacked over the screen while the program holds the input (as the
// open ring does): a window below fading in, a box on it moving every frame, and a window above
// blurring what lies under it show on the server, frame after frame, what the renderer draws
// over the screen as it was (to 2/255).
TEST_F(X11DamageTest, StackedWindowsShowWhatTheRendererDrawsFrameAfterFrame) {
    x11().input().setExclusive(true);
    client().paintRoot(0x3A4A5C);
    client().showStripes(Rect(100, 100, 800, 500), 0x202020, 0xE0E0E0, 10);
    const Bitmap before = client().capture();

    const Rect lowerRoot(50, 50, 900, 600);
    auto lower = panelAt(lowerRoot);
    box(*lower, {0, 0, 900, 600}, Color::black.opacity(0.4));
    auto moving = box(*lower, {100, 100, 80, 80}, Color::rgb(0.9, 0.5, 0.1));
    const Rect upperRoot(300, 200, 400, 300);
    auto upper = panelAt(upperRoot);
    auto blur = std::make_shared<VisualEffectView>(Rect(0, 0, 200, 300));
    blur->setMaterial(VisualEffectMaterial::hudWindow);
    upper->contentView()->addSubview(blur);
    box(*upper, {40, 120, 320, 60}, Color::white(1, 0.3));
    lower->setAlphaValue(0.2);
    lower->orderFrontRegardless();
    upper->orderFrontRegardless();
    lower->animateAlpha(1, 0.2, CubicBezier{0, 0, 1, 1});
    runUntilIdle();
    ASSERT_TRUE(mapped(*lower));
    ASSERT_TRUE(mapped(*upper));

    Bitmap shown;
    for (int frame = 0; frame < 36; ++frame) {
        {
            drawing::Transaction quiet;
            drawing::Transaction::setDisableActions(true);
            moving->position = Point{140.0 + 9 * frame, 140.0 + 4 * frame};
        }
        frames(1);
        // The screen as it was, the window below over it at its alpha, then the window above
        // drawn with that picture under it for its backdrop, over it.
        const double lowerAlpha = std::clamp(lower->alphaValue(), 0.0, 1.0);
        drawing::RenderSurface screen({1920, 1080}, 1);
        screen.context().drawImage(drawing::Image::fromBitmap(before, 1), {0, 0, 1920, 1080});
        screen.context().drawImage(
            renderWindowContent(*lower, 1),
            {lowerRoot.minX(), lowerRoot.minY(), lowerRoot.width(), lowerRoot.height()},
            lowerAlpha);
        const Bitmap underUpper = screen.bitmap();
        auto under = std::make_shared<Bitmap>(static_cast<int>(upperRoot.width()),
                                              static_cast<int>(upperRoot.height()));
        for (int y = 0; y < under->height; ++y)
            for (int x = 0; x < under->width; ++x)
                under->pixels[static_cast<std::size_t>(y) * under->width + x] = underUpper.at(
                    static_cast<int>(upperRoot.minX()) + x, static_cast<int>(upperRoot.minY()) + y);
        drawing::Image drawn;
        {
            drawing::BackdropScope backdrop({under, 0, 0});
            drawn = renderWindowContent(*upper, 1);
        }
        screen.context().drawImage(drawn, upperRoot);
        const Bitmap expected = screen.bitmap();
        int gap = 255;
        EXPECT_TRUE(waitUntil(
            [&] {
                // Only the lower window's pixels are compared: only they are read.
                client().capture(shown, lowerRoot);
                gap = 0;
                for (int y = static_cast<int>(lowerRoot.minY()) + 1;
                     y + 1 < static_cast<int>(lowerRoot.maxY()); y += 3)
                    for (int x = static_cast<int>(lowerRoot.minX()) + 1;
                         x + 1 < static_cast<int>(lowerRoot.maxX()); ++x)
                        gap = std::max(gap, damageChannelGap(shown.at(x, y), expected.at(x, y)));
                return gap <= 2;
            },
            kDeadline))
            << "frame " << frame << ": the screen is " << gap << "/255 off the renderer's picture";
    }
}

// This test verifies that, over a compositing manager, a click-through window that draws nothing
// (every pixel transparent, as it would show nothing) is neither mapped nor copied, however its
// alpha changes, that once it draws something it maps and is copied whole, once, and that it
// is unmapped again once it draws nothing again.
TEST_F(X11DamageTest, OverACompositorAWindowThatDrawsNothingIsNotCopied) {
    std::string why;
    auto compositor = startCompositor(why);
    if (!compositor) GTEST_SKIP() << why;
    ASSERT_TRUE(x11().windows().composited());
    const WindowMirror& windows = x11().windows();

    auto panel = panelAt(Rect(200, 200, 300, 200));
    panel->setIgnoresMouseEvents(true);
    panel->orderFrontRegardless();
    const std::uint64_t copies = windows.copies(), bytes = windows.imageBytes();
    frames(3);
    panel->setAlphaValue(0.5);
    frames(3);
    const auto shown = [&] {
        const auto id = windows.xWindow(panel->windowNumber());
        const auto all = client().mappedWindows();
        return id &&
               std::any_of(all.begin(), all.end(), [&](const auto& w) { return w.id == *id; });
    };
    EXPECT_TRUE(windows.xWindow(panel->windowNumber())) << "it has its X window";
    EXPECT_FALSE(shown()) << "not mapped";
    EXPECT_EQ(windows.copies(), copies);
    EXPECT_EQ(windows.imageBytes(), bytes);

    auto red = box(*panel, {20, 20, 60, 40}, Color::rgb(1, 0, 0));
    frames(1);
    EXPECT_TRUE(mapped(*panel));
    frames(24);
    EXPECT_EQ(windows.copies(), copies + 1);
    EXPECT_EQ(windows.imageBytes(), bytes + inkSquares({19, 19, 81, 61}) * 4)
        << "once, what it draws (the rest cleared on the server): the server's exposure of the "
           "map asks for what was already sent";

    // Drawing nothing again, it goes from the screen again.
    {
        drawing::Transaction quiet;
        drawing::Transaction::setDisableActions(true);
        red->backgroundColor = Color::clear;
    }
    frames(2);
    // The program's unmap and this client's look reach the server on two connections, in no
    // set order: the test waits for the server to have it.
    EXPECT_TRUE(waitUntil([&] { return !shown(); }, kDeadline))
        << "unmapped once it draws nothing again";

    panel.reset();
    stopCompositor(std::move(compositor));
}

// This test verifies that, over a compositing manager, a window that keeps its drawing when idle
// shows, at each show, what a fresh window would: the desktop where it draws nothing (nothing of
// what it showed before) and its boxes where they are now, whether its box moved while it was
// hidden for a moment or while its memory was given back at the idle release; each time only the
// squares it draws in, or drew in at its last show, are sent.
TEST_F(X11DamageTest, OverACompositorEachShowOfAWindowKeptWhenIdleIsWholeAndRight) {
    std::string why;
    auto compositor = startCompositor(why);
    if (!compositor) GTEST_SKIP() << why;
    ASSERT_TRUE(x11().windows().composited());
    const WindowMirror& windows = x11().windows();
    const Rect root(200, 200, 300, 200);
    auto panel = panelAt(root);
    panel->setKeepsDrawingWhenIdle(true);
    auto red = box(*panel, {20, 20, 60, 40}, Color::rgb(1, 0, 0));
    panel->orderFrontRegardless();
    frames(2);
    ASSERT_TRUE(mapped(*panel));
    ASSERT_TRUE(shows(200 + 50, 200 + 40, 0xFF0000));
    // The desktop as the compositor paints it where the window draws nothing.
    const std::uint32_t desk = client().pixelAt(150, 150) & 0xFFFFFFu;

    // Where the box goes by the time of the show (window pixels), and whether the memory is
    // given back in between; a pixel it then draws and one it no longer draws.
    struct Case {
        const char* name;
        Rect frame;
        bool release;
        Point drawn, empty;
        drawing::PixelRect sent;  // rounded out to the squares
    };
    const Case cases[] = {
        {"moved, across the release",
         {120, 60, 60, 40},
         true,
         {150, 80},
         {50, 40},
         {119, 59, 181, 101}},
        {"moved back while hidden a moment",
         {20, 20, 60, 40},
         false,
         {50, 40},
         {150, 80},
         {19, 19, 181, 101}},
        {"still, across the release",
         {20, 20, 60, 40},
         true,
         {50, 40},
         {150, 80},
         {19, 19, 81, 61}},
    };
    std::uint64_t releases = windows.idleReleases();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel->orderOut();
        frames(2);
        ASSERT_FALSE(windows.mapped(panel->windowNumber()));
        {
            drawing::Transaction quiet;
            drawing::Transaction::setDisableActions(true);
            red->setFrame(c.frame);
        }
        if (c.release) {
            advance(40);
            ASSERT_EQ(windows.idleReleases(), ++releases);
        }
        const std::uint64_t bytes = windows.imageBytes();
        panel->orderFrontRegardless();
        frames(2);
        ASSERT_TRUE(mapped(*panel));
        EXPECT_TRUE(
            shows(200 + static_cast<int>(c.drawn.x), 200 + static_cast<int>(c.drawn.y), 0xFF0000));
        EXPECT_TRUE(
            shows(200 + static_cast<int>(c.empty.x), 200 + static_cast<int>(c.empty.y), desk))
            << "nothing left of an earlier show";
        EXPECT_EQ(windows.imageBytes() - bytes, inkSquares(c.sent) * 4)
            << "the squares it draws in now or did at its last show";
    }
    drawing::Image::fromBitmap(
        client().capture(Rect(root.minX() - 20, root.minY() - 20, 340, 240)), 1)
        .writePng(platform::testing::snapshotPath("window-kept-when-idle-shown-again", "x11"));
    // The whole window as a fresh one shows it.
    EXPECT_TRUE(waitUntil(
        [&] {
            const Bitmap shot = client().capture(root);
            for (int y = 0; y < shot.height; y += 4)
                for (int x = 0; x < shot.width; x += 4) {
                    const bool inBox = x >= 21 && x < 79 && y >= 21 && y < 59;
                    const bool edge = x >= 19 && x < 81 && y >= 19 && y < 61;
                    if (edge && !inBox) continue;
                    if (damageChannelGap(shot.at(x, y), inBox ? 0xFF0000u : desk) > 2) return false;
                }
            return true;
        },
        kDeadline));

    panel.reset();
    stopCompositor(std::move(compositor));
}

// This test verifies that, over a compositing manager, a window's alpha is its opacity there: a
// fade sets the window's `_NET_WM_WINDOW_OPACITY` and sends no pixels, and the screen shows the
// window's picture at that alpha over the desktop (to 3/255), as a picture composed here would.
TEST_F(X11DamageTest, OverACompositorAFadeIsTheWindowsOpacityAndSendsNoPixels) {
    std::string why;
    auto compositor = startCompositor(why);
    if (!compositor) GTEST_SKIP() << why;
    ASSERT_TRUE(x11().windows().composited());
    const WindowMirror& windows = x11().windows();
    auto panel = panelAt(Rect(200, 200, 300, 200));
    box(*panel, {0, 0, 300, 200}, Color::rgb(0.8, 0.2, 0));
    panel->orderFrontRegardless();
    frames(2);
    ASSERT_TRUE(mapped(*panel));
    EXPECT_TRUE(shows(350, 300, 0xCC3300));
    const auto id = windows.xWindow(panel->windowNumber());
    ASSERT_TRUE(id);
    xcb_connection_t* raw = client().raw();
    const auto atom = [&] {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            raw, xcb_intern_atom(raw, 0, 22, "_NET_WM_WINDOW_OPACITY"), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return a;
    }();
    // The opacity the window carries; none while it has none.
    const auto opacity = [&]() -> std::optional<std::uint32_t> {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            raw, xcb_get_property(raw, 0, *id, atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        std::optional<std::uint32_t> value;
        if (reply && xcb_get_property_value_length(reply) == 4)
            value = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        std::free(reply);
        return value;
    };
    EXPECT_FALSE(opacity()) << "opaque";

    // The desktop as the compositor paints it beside the window (its own root tile).
    const std::uint32_t desk = client().pixelAt(150, 150);
    const std::uint64_t bytes = windows.imageBytes();
    for (double alpha : {0.75, 0.5, 0.25}) {
        panel->setAlphaValue(alpha);
        frames(1);
        // Set on the program's connection: this client's query can reach the server first.
        EXPECT_TRUE(waitUntil(
            [&] {
                const auto set = opacity();
                return set && std::abs(*set / 4294967295.0 - alpha) <= 1e-6;
            },
            kDeadline))
            << alpha << ": " << opacity().value_or(0);
        const auto mix = [alpha, desk](std::uint32_t window, int shift) {
            const double under = (desk >> shift) & 0xFFu;
            return static_cast<std::uint32_t>(std::lround(window * alpha + under * (1 - alpha)))
                   << shift;
        };
        const std::uint32_t expected = mix(0xCC, 16) | mix(0x33, 8) | mix(0, 0);
        EXPECT_TRUE(waitUntil(
            [&] { return damageChannelGap(client().pixelAt(350, 300), expected) <= 3; },
            kDeadline))
            << "alpha " << alpha << ": " << std::hex
            << (client().pixelAt(350, 300) & 0xFFFFFFu) << " for " << expected << std::dec;
    }
    EXPECT_EQ(windows.imageBytes(), bytes) << "a fade sends no pixels";
    panel->setAlphaValue(1);
    frames(1);
    EXPECT_TRUE(waitUntil([&] { return !opacity(); }, kDeadline)) << "opaque again";
    EXPECT_TRUE(shows(350, 300, 0xCC3300));

    panel.reset();
    stopCompositor(std::move(compositor));
}

}  // namespace
}  // namespace platform::x11
