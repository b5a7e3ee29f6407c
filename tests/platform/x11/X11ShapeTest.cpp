// The program's see-through windows on an X server without a compositing manager (the fixture's
// Xvfb runs none) while the user works with other programs: each is cut to what it draws and the
// desktop shows live beneath the rest, one that draws nothing is unmapped, and the screen's
// picture the open ring's windows are drawn over goes once the program lets go of the input.
// And the drawn region itself, row by row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <vector>

#include "Platform/appkit/AppKitTypes.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Color.h"
#include "Platform/drawing/Layer.h"
#include "Platform/geometry/Point.h"
#include "Platform/ui/NativeView.h"
#include "Platform/x11/X11Desktop.h"
#include "Platform/x11/X11PanelInput.h"
#include "Platform/x11/X11Input.h"
#include "Platform/x11/X11Shape.h"
#include "Platform/x11/X11Windows.h"
#include "tests/platform/x11/X11Fixture.h"

namespace platform::x11 {
namespace {

int shapeChannelGap(std::uint32_t a, std::uint32_t b) {
    int gap = 0;
    for (int shift : {0, 8, 16})
        gap = std::max(gap, std::abs(static_cast<int>((a >> shift) & 0xFFu) -
                                     static_cast<int>((b >> shift) & 0xFFu)));
    return gap;
}

drawing::DamageRegion shapeRegion(const drawing::PixelRect& r) {
    drawing::DamageRegion region;
    region.add(r);
    return region;
}

struct ShapeBox {
    int x, y, width, height;
    bool operator==(const ShapeBox&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ShapeBox& b) {
    return out << b.x << "," << b.y << " " << b.width << "x" << b.height;
}

std::vector<ShapeBox> shapeBoxes(const std::vector<xcb_rectangle_t>& rects) {
    std::vector<ShapeBox> out;
    for (const xcb_rectangle_t& r : rects) out.push_back({r.x, r.y, r.width, r.height});
    return out;
}

// Rows with the same runs join into one band; faint pixels count as drawn only where the least
// alpha asks; a rescan sees only the rows it is given, and a row drawn as before changes nothing.
TEST(DrawnShapeTest, TheDrawnRegionIsBandedFromTheRowsItIsToldChanged) {
    const int width = 10, height = 6;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0);
    const auto paint = [&](int x0, int y0, int x1, int y1, std::uint32_t p) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) pixels[static_cast<std::size_t>(y) * width + x] = p;
    };
    paint(2, 1, 6, 4, 0xFF336699u);  // a card
    paint(1, 4, 3, 5, 0x80400000u);  // half covered: drawn
    paint(5, 4, 9, 5, 0x40000000u);  // a faint shadow: drawn only from alpha 1 on
    const drawing::PixelRect all{0, 0, width, height};

    DrawnShape half;
    half.reset(width, height, 0x80u);
    half.update(pixels.data(), width, shapeRegion(all));
    EXPECT_FALSE(half.empty());
    EXPECT_EQ(shapeBoxes(half.take()),
              (std::vector<ShapeBox>{{2, 1, 4, 3}, {1, 4, 2, 1}}));
    EXPECT_FALSE(half.changed());

    DrawnShape any;
    any.reset(width, height, 1);
    any.update(pixels.data(), width, shapeRegion(all));
    EXPECT_EQ(shapeBoxes(any.take()),
              (std::vector<ShapeBox>{{2, 1, 4, 3}, {1, 4, 2, 1}, {5, 4, 4, 1}}));

    // Row 5 drawn, but only row 0 rescanned: nothing changes yet.
    paint(0, 5, 10, 6, 0xFFFFFFFFu);
    half.update(pixels.data(), width, shapeRegion({0, 0, width, 1}));
    EXPECT_FALSE(half.changed());
    half.update(pixels.data(), width, shapeRegion({0, 5, width, 6}));
    EXPECT_TRUE(half.changed());
    EXPECT_EQ(shapeBoxes(half.take()),
              (std::vector<ShapeBox>{{2, 1, 4, 3}, {1, 4, 2, 1}, {0, 5, 10, 1}}));

    std::fill(pixels.begin(), pixels.end(), 0u);
    half.update(pixels.data(), width, shapeRegion(all));
    EXPECT_TRUE(half.empty());
    EXPECT_TRUE(half.take().empty());
}

// Rows wider than the scan's blocks, with runs of every length starting anywhere and alphas
// either side of each threshold: the region holds exactly the runs a pixel-by-pixel look finds.
TEST(DrawnShapeTest, EveryRunIsFoundWhereverItStartsAndEnds) {
    const int width = 61, height = 40;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0);
    const std::uint32_t alphas[] = {0x00u, 0x01u, 0x7Fu, 0x80u, 0xFFu};
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width;) {
            const int length = 1 + static_cast<int>(next(y % 2 ? 4 : 19));
            const std::uint32_t p = alphas[next(5)] << 24 | 0x102030u;
            for (int i = 0; i < length && x < width; ++i, ++x)
                pixels[static_cast<std::size_t>(y) * width + x] = p;
        }
    for (const std::uint32_t least : {0x80u, 1u}) {
        // One row a band: each rescanned alone, each taken as it is.
        std::vector<ShapeBox> expected;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width;) {
                if (pixels[static_cast<std::size_t>(y) * width + x] >> 24 < least) {
                    ++x;
                    continue;
                }
                const int from = x;
                while (x < width && pixels[static_cast<std::size_t>(y) * width + x] >> 24 >= least)
                    ++x;
                expected.push_back({from, y, x - from, 1});
            }
        std::vector<ShapeBox> found;
        for (int y = 0; y < height; ++y) {
            DrawnShape row;
            row.reset(width, 1, least);
            row.update(pixels.data() + static_cast<std::size_t>(y) * width, width,
                       shapeRegion({0, 0, width, 1}));
            for (ShapeBox box : shapeBoxes(row.take())) {
                box.y = y;
                found.push_back(box);
            }
        }
        EXPECT_EQ(found, expected) << "least alpha " << least;
    }
}

// A frame rescans only the box it drew again, not whole rows: runs crossing the box's edges, runs
// beside it and rows drawn only outside it come out as one scan of the whole picture finds them.
TEST(DrawnShapeTest, ARescannedBoxJoinsTheRunsKeptEitherSideOfIt) {
    const int width = 53, height = 9;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0);
    std::uint32_t seed = 777;
    const auto next = [&seed](std::uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    const std::uint32_t alphas[] = {0x00u, 0x01u, 0x7Fu, 0x80u, 0xFFu};
    const drawing::PixelRect all{0, 0, width, height};
    for (const std::uint32_t least : {0x80u, 1u}) {
        std::fill(pixels.begin(), pixels.end(), 0u);
        DrawnShape kept;
        kept.reset(width, height, least);
        kept.update(pixels.data(), width, shapeRegion(all));
        for (int frame = 0; frame < 300; ++frame) {
            // A box of any size anywhere, drawn with runs of a few alphas (often all drawn or all
            // clear, so that runs meet its edges).
            const int x0 = static_cast<int>(next(width)), y0 = static_cast<int>(next(height));
            const drawing::PixelRect box{x0, y0, x0 + 1 + static_cast<int>(next(width - x0)),
                                         y0 + 1 + static_cast<int>(next(height - y0))};
            const std::uint32_t fill = alphas[next(5)] << 24;
            for (int y = box.y0; y < box.y1; ++y)
                for (int x = box.x0; x < box.x1; ++x)
                    pixels[static_cast<std::size_t>(y) * width + x] =
                        next(4) == 0 ? alphas[next(5)] << 24 : fill;
            kept.update(pixels.data(), width, shapeRegion(box));
            DrawnShape whole;
            whole.reset(width, height, least);
            whole.update(pixels.data(), width, shapeRegion(all));
            ASSERT_EQ(kept.empty(), whole.empty()) << "frame " << frame;
            ASSERT_EQ(kept.bounds(), whole.bounds()) << "frame " << frame;
            ASSERT_EQ(shapeBoxes(kept.take()), shapeBoxes(whole.take()))
                << "least alpha " << least << ", frame " << frame;
        }
    }
}

// What the server shows of a shaped window's pixel: drawn ones opaque in the colour drawn, not
// darkened by their coverage; the others are never shown and stay as they are.
TEST(DrawnShapeTest, DrawnPixelsShowOpaqueInTheirOwnColour) {
    std::vector<std::uint32_t> pixels{0xFF102030u, 0x80402010u, 0x7F7F0000u, 0x00000000u};
    shapeSettle(pixels.data(), 4, {0, 0, 4, 1});
    EXPECT_EQ(pixels, (std::vector<std::uint32_t>{0xFF102030u, 0xFF804020u, 0x7F7F0000u, 0u}));
}

class X11ShapeTest : public X11Fixture {
protected:
    void SetUp() override {
        X11Fixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_FALSE(x11().windows().composited()) << "the fixture's server runs no compositor";
    }

    // A borderless panel at `root` (root coordinates) drawing nothing of its own, at the pop-up
    // menu level.
    static std::unique_ptr<Panel> clearPanel(const Rect& root) {
        auto panel = std::make_unique<Panel>(
            Rect(root.minX(), 1080 - root.maxY(), root.width(), root.height()),
            StyleMask::borderless, BackingStore::buffered, false);
        panel->setContentView(std::make_shared<LayerView>(Rect({}, root.size)));
        panel->setLevel(WindowLevels::popUpMenu);
        return panel;
    }
    // A patch of `fill` at `rect` (the panel's view coordinates, y up) in the panel.
    static std::shared_ptr<LayerView> patch(Panel& panel, const Rect& rect, drawing::Color fill) {
        auto view = std::make_shared<LayerView>(rect);
        view->layer().backgroundColor = fill;
        panel.contentView()->addSubview(view);
        return view;
    }
    bool shows(int x, int y, std::uint32_t rgb) {
        return waitUntil([&] { return shapeChannelGap(client().pixelAt(x, y), rgb) <= 2; },
                         kDeadline);
    }
    bool isMapped(const Window& window) { return x11().windows().mapped(window.windowNumber()); }
};

// While the user works with other programs, a window is cut to what it draws: an opaque card
// shows as drawn, a half-covered patch opaque in its own colour, a faint shadow not at all, and
// the wallpaper shows live beneath the rest (painted anew while the window is up). No picture of
// the screen is read for it.
TEST_F(X11ShapeTest, AWindowIsCutToWhatItDrawsAndTheDesktopShowsLiveBeneathTheRest) {
    client().paintRoot(0x3A4A5C);
    auto panel = clearPanel(Rect(300, 300, 400, 300));
    patch(*panel, Rect(100, 100, 200, 100), drawing::Color::rgb(0.2, 0.4, 0.6));
    patch(*panel, Rect(10, 240, 50, 50), drawing::Color::rgb(1, 0, 0, 0.6));
    patch(*panel, Rect(320, 240, 50, 50), drawing::Color::black.opacity(0.3));
    panel->orderFrontRegardless();
    runUntilIdle();
    ASSERT_TRUE(mapped(*panel));
    EXPECT_TRUE(shows(500, 450, 0x336699)) << "the card";
    EXPECT_TRUE(shows(335, 335, 0xFF0000)) << "the half-covered patch, in its own colour";
    EXPECT_TRUE(shows(645, 335, 0x3A4A5C)) << "the wallpaper through the faint shadow";
    EXPECT_TRUE(shows(320, 550, 0x3A4A5C)) << "the wallpaper where nothing is drawn";

    client().paintRoot(0xC08040);
    EXPECT_TRUE(shows(320, 550, 0xC08040)) << "the wallpaper as it is now";
    EXPECT_TRUE(shows(645, 335, 0xC08040));
    EXPECT_TRUE(shows(500, 450, 0x336699));
    EXPECT_EQ(x11().windows().snapshots(), 0u);
    EXPECT_FALSE(x11().windows().holdsSnapshot());
}

// A view of a shaped window that counts the presses it hears.
class ShapePressCounter final : public ui::NativeView {
public:
    int presses = 0;
    int releases = 0;
    void mouseDown(Point) override { ++presses; }
    void mouseUp(Point) override { ++releases; }
};

// A shaped window takes the hand wherever it draws at all: a press on its faint fill (left out
// of the shape: the wallpaper shows there) goes in, as over a compositing manager; one where it
// draws nothing goes to what lies beneath, and so does every press once it ignores the mouse.
TEST_F(X11ShapeTest, AShapedWindowTakesTheHandWhereverItDrawsAtAll) {
    client().paintRoot(0x3A4A5C);
    client().moveTo(20, 20);
    auto panel = clearPanel(Rect(300, 300, 400, 300));
    patch(*panel, Rect(250, 150, 100, 100), drawing::Color::rgb(0.2, 0.4, 0.6));
    // A faint button: on the root from (320, 480) to (480, 580).
    auto faint = std::make_shared<ShapePressCounter>();
    faint->setFrame({20, 20, 160, 100});
    faint->setWantsLayer(true);
    faint->layer()->backgroundColor = drawing::Color::white(1, 0.1);
    panel->contentView()->addSubview(faint);
    panel->orderFrontRegardless();
    runUntilIdle();
    ASSERT_TRUE(mapped(*panel));
    EXPECT_TRUE(shows(600, 400, 0x336699)) << "the card";
    EXPECT_TRUE(shows(400, 530, 0x3A4A5C)) << "the wallpaper through the faint button";
    const auto click = [&](int x, int y) {
        client().moveTo(x, y);
        client().button(1, true);
        client().button(1, false);
        client().moveTo(20, 20);
        client().sync();
    };

    // Where nothing is drawn: nothing reaches the program.
    const std::uint64_t delivered = x11().panelInput().delivered();
    click(320, 320);
    runUntilIdle();
    EXPECT_EQ(x11().panelInput().delivered(), delivered) << "a press where nothing is drawn went in";
    click(400, 530);
    EXPECT_TRUE(waitUntil([&] { return faint->presses == 1 && faint->releases == 1; }, kDeadline))
        << "a click on the faint button never reached it";

    panel->setIgnoresMouseEvents(true);
    runUntilIdle();
    // A round trip on the program's connection: the server has its new input shapes before the
    // test's clicks, which come on a connection of their own.
    (void)x11().location();
    runUntilIdle();
    const std::uint64_t ignoring = x11().panelInput().delivered();
    click(400, 530);
    click(600, 400);
    runUntilIdle();
    EXPECT_EQ(x11().panelInput().delivered(), ignoring) << "a window that ignores the mouse took it";
    EXPECT_EQ(faint->presses, 1);
}

// A window that draws nothing is not mapped, whether or not it takes clicks; it maps once it
// draws something and is unmapped again when it draws nothing any more.
TEST_F(X11ShapeTest, AWindowThatDrawsNothingIsUnmappedUntilItDraws) {
    client().paintRoot(0x3A4A5C);
    auto overlay = clearPanel(Rect(0, 0, 1920, 1080));
    overlay->setIgnoresMouseEvents(true);
    auto plain = clearPanel(Rect(100, 100, 300, 200));
    overlay->orderFrontRegardless();
    plain->orderFrontRegardless();
    runUntilIdle();
    EXPECT_FALSE(isMapped(*overlay));
    EXPECT_FALSE(isMapped(*plain));

    auto mark = patch(*overlay, Rect(900, 500, 40, 40), drawing::Color::white(1));
    runUntilIdle();
    ASSERT_TRUE(mapped(*overlay));
    EXPECT_TRUE(shows(920, 560, 0xFFFFFF));
    EXPECT_TRUE(shows(200, 200, 0x3A4A5C)) << "beside the mark, the desktop";

    mark->layer().backgroundColor = drawing::Color::clear;
    advance(1);  // past the change's implicit animation
    runUntilIdle();
    EXPECT_FALSE(isMapped(*overlay));
    EXPECT_TRUE(shows(920, 560, 0x3A4A5C));
}

// While the program holds the input the windows that come up are drawn over the screen's
// picture; when it lets go, one that stands still turns shaped at once (the desktop live beneath
// what it does not draw), one fading out stays over the picture until it is gone, and then the
// picture goes.
TEST_F(X11ShapeTest, ThePictureGoesWithTheHoldOnceTheWindowsOverItStandStillOrAreGone) {
    client().paintRoot(0x3A4A5C);
    auto& windows = x11().windows();
    x11().input().setExclusive(true);
    auto still = clearPanel(Rect(100, 100, 400, 300));
    patch(*still, Rect(0, 0, 200, 300), drawing::Color::black.opacity(0.5));
    auto fading = clearPanel(Rect(800, 100, 300, 300));
    patch(*fading, Rect(0, 0, 300, 300), drawing::Color::black.opacity(0.5));
    still->orderFrontRegardless();
    fading->orderFrontRegardless();
    runUntilIdle();
    ASSERT_TRUE(mapped(*still));
    ASSERT_TRUE(mapped(*fading));
    EXPECT_TRUE(windows.holdsSnapshot());
    EXPECT_TRUE(shows(150, 300, 0x1D252E)) << "half black over the picture";
    EXPECT_TRUE(shows(450, 300, 0x3A4A5C)) << "the picture where it draws nothing";

    x11().input().setExclusive(false);
    fading->animateAlpha(0, 0.3, CubicBezier{});
    advance(0.05);
    runUntilIdle();
    EXPECT_TRUE(windows.holdsSnapshot()) << "kept for the window still fading";
    client().paintRoot(0xC08040);
    EXPECT_TRUE(shows(450, 300, 0xC08040)) << "the one standing still is shaped: the desktop live";
    EXPECT_TRUE(shows(150, 300, 0x000000)) << "what it draws, opaque";

    advance(0.5);
    runUntilIdle();
    EXPECT_FALSE(isMapped(*fading));
    EXPECT_FALSE(windows.holdsSnapshot());
    EXPECT_EQ(windows.snapshots(), 1u);
}

}  // namespace
}  // namespace platform::x11
