// What shows through the program's translucent windows on an X server without a compositing
// manager (the fixture's Xvfb runs none) while the program holds keyboard and pointer, as the
// open ring does: the screen as it was just before the first of them mapped, read once per
// showing, blurred where a window asks, exactly as the renderer draws the window over that
// picture; and the screen capture port reading the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>

#include "Platform/appkit/AppKitTypes.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/ScreenCapture.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/VisualEffectView.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/BackdropLayer.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Color.h"
#include "Platform/drawing/KeptGroups.h"
#include "Platform/drawing/LayerRenderer.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/HostingView.h"
#include "Platform/x11/X11Input.h"
#include "Platform/x11/X11Windows.h"
#include "tests/platform/x11/X11Fixture.h"

namespace platform::x11 {
namespace {

using drawing::Bitmap;

int backdropChannelGap(std::uint32_t a, std::uint32_t b) {
    int gap = 0;
    for (int shift : {0, 8, 16})
        gap = std::max(gap, std::abs(static_cast<int>((a >> shift) & 0xFFu) -
                                     static_cast<int>((b >> shift) & 0xFFu)));
    return gap;
}

// The largest difference of a colour channel between two pictures of one size, leaving out
// their outermost pixels.
int backdropLargestGap(const Bitmap& a, const Bitmap& b) {
    return platform::testing::comparePixels(a, b, 1, 0x00FFFFFFu).largestGap;
}

// The spread of the green channel along one row of `rect` (root coordinates).
int backdropRowSpread(const Bitmap& screen, const Rect& rect) {
    int low = 255, high = 0;
    const int y = static_cast<int>(rect.midY());
    for (int x = static_cast<int>(rect.minX()); x < static_cast<int>(rect.maxX()); ++x) {
        const int g = static_cast<int>((screen.at(x, y) >> 8) & 0xFFu);
        low = std::min(low, g);
        high = std::max(high, g);
    }
    return high - low;
}

class X11BackdropTest : public X11Fixture {
protected:
    void SetUp() override {
        X11Fixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_FALSE(x11().windows().composited()) << "the fixture's server runs no compositor";
        // Every key and click is the program's, as while the ring is open.
        x11().input().setExclusive(true);
    }

    // A panel at `root` (root coordinates) filled with `fill`, at the pop-up menu level.
    static std::unique_ptr<Panel> panelAt(const Rect& root, drawing::Color fill) {
        auto panel = std::make_unique<Panel>(
            Rect(root.minX(), 1080 - root.maxY(), root.width(), root.height()),
            StyleMask::borderless, BackingStore::buffered, false);
        auto content = std::make_shared<LayerView>(Rect({}, root.size));
        content->layer().backgroundColor = fill;
        panel->setContentView(content);
        panel->setLevel(WindowLevels::popUpMenu);
        return panel;
    }
    // The screen painted blue-grey with a window of another program's striped across it, as read.
    Bitmap stripedScreen() {
        client().paintRoot(0x3A4A5C);
        client().showStripes(Rect(200, 200, 900, 600), 0x101010, 0xF0F0F0, 8);
        return client().capture();
    }
    // A translucent panel at `root`, its left `blurWidth` points blurred behind (a visual-effect
    // view), with a translucent white bar across it.
    static std::unique_ptr<Panel> blurredPanelAt(const Rect& root, double blurWidth) {
        auto panel = panelAt(root, drawing::Color::rgb(0.1, 0.2, 0.3, 0.35));
        auto blur = std::make_shared<VisualEffectView>(Rect(0, 0, blurWidth, root.height()));
        blur->setMaterial(VisualEffectMaterial::hudWindow);
        auto bar = std::make_shared<LayerView>(Rect(40, 160, 420, 80));
        bar->layer().backgroundColor = drawing::Color::white(1, 0.3);
        panel->contentView()->addSubview(blur);
        panel->contentView()->addSubview(bar);
        return panel;
    }
    // A dark veil over `root` with a translucent orange spot on it at `spotAt` (its points).
    static std::unique_ptr<Panel> veilAt(const Rect& root, const Rect& spotAt) {
        auto veil = panelAt(root, drawing::Color::rgb(0.05, 0.05, 0.12, 0.7));
        auto spot = std::make_shared<LayerView>(spotAt);
        spot->layer().backgroundColor = drawing::Color::rgb(0.9, 0.3, 0.1, 0.5);
        veil->contentView()->addSubview(spot);
        return veil;
    }
    // A window placed on the screen at an alpha.
    struct Placed {
        const Window* window;
        Rect root;
        double alpha;
    };
    // The renderer's picture of the screen `before` with the windows `lower` over it, back to
    // front, and `top` over them, its blur reading what they show under it.
    static Bitmap rendererScreen(const Bitmap& before, std::initializer_list<Placed> lower,
                                 const Placed& top) {
        drawing::RenderSurface screen(Size(1920, 1080), 1);
        screen.context().drawImage(drawing::Image::fromBitmap(before, 1), Rect(0, 0, 1920, 1080));
        for (const Placed& each : lower)
            screen.context().drawImage(renderWindowContent(*each.window, 1), each.root,
                                       each.alpha);
        auto below = std::make_shared<Bitmap>(testing::crop(screen.bitmap(), top.root));
        drawing::Image drawn;
        {
            drawing::BackdropScope backdrop({below, 0, 0});
            drawn = renderWindowContent(*top.window, 1);
        }
        screen.context().drawImage(drawn, top.root, top.alpha);
        return screen.bitmap();
    }
    // Waits until the screen in `root` is within `most`/255 of `expected`, and answers how far
    // off it came to be, with what it showed then.
    int settledGap(const Bitmap& expected, const Rect& root, int most, Bitmap& onScreen) {
        int gap = 255;
        waitUntil(
            [&] {
                onScreen = client().capture(root);
                gap = backdropLargestGap(onScreen, expected);
                return gap <= most;
            },
            kDeadline);
        return gap;
    }
    // Expects the screen in `topRoot` within 3/255 of the renderer's picture of `top` over
    // `veil` at `at` over the screen `before`; what it showed goes to the snapshot `name` if any.
    void expectTopOverVeil(const Bitmap& before, const Window& veil, const Rect& veilRoot,
                           double at, const Window& top, const Rect& topRoot, const char* name) {
        const Bitmap expected =
            testing::crop(rendererScreen(before, {{&veil, veilRoot, at}}, {&top, topRoot, 1}),
                          topRoot);
        Bitmap onScreen;
        const int gap = settledGap(expected, topRoot, 3, onScreen);
        EXPECT_LE(gap, 3) << "at the veil's alpha " << at << " the top window is " << gap
                          << "/255 off the renderer's picture";
        if (name)
            drawing::Image::fromBitmap(onScreen, 1)
                .writePng(platform::testing::snapshotPath(name, "x11"));
    }
    bool shows(int x, int y, std::uint32_t rgb) {
        return waitUntil([&] { return backdropChannelGap(client().pixelAt(x, y), rgb) <= 2; },
                         kDeadline);
    }
};

// A window half blurred behind (a visual-effect view) with a translucent white bar across it, at
// an alpha below 1, over a striped window of another program: on the server it is the renderer's
// picture of that window over the screen as it was, to 2/255, and the stripes show through,
// sharp beside the blur and smoothed under it.
TEST_F(X11BackdropTest, ATranslucentWindowShowsTheScreenUnderItAsTheRendererDrawsIt) {
    const Bitmap before = stripedScreen();

    const Rect root(300, 300, 500, 400);
    auto panel = blurredPanelAt(root, 250);
    panel->setAlphaValue(0.9);
    panel->orderFrontRegardless();
    runUntilIdle();
    ASSERT_TRUE(mapped(*panel));
    EXPECT_EQ(x11().windows().snapshots(), 1u);

    // The renderer's picture: the window drawn with the screen below it for its backdrop, over
    // that screen, at its alpha.
    auto below = std::make_shared<Bitmap>(testing::crop(before, root));
    drawing::Image drawn;
    {
        drawing::BackdropScope backdrop({below, 0, 0});
        drawn = renderWindowContent(*panel, 1);
    }
    drawing::RenderSurface surface(root.size, 1);
    surface.context().drawImage(drawing::Image::fromBitmap(*below, 1), Rect({}, root.size));
    surface.context().drawImage(drawn, Rect({}, root.size), 0.9);
    const Bitmap expected = surface.bitmap();

    Bitmap onScreen;
    const int gap = settledGap(expected, root, 2, onScreen);
    EXPECT_LE(gap, 2) << "the window on the server is " << gap << "/255 off the renderer's picture";
    EXPECT_GT(backdropRowSpread(client().capture(), Rect(560, 320, 200, 20)), 100)
        << "the stripes show sharp through the plain part";
    const int blurred = backdropRowSpread(client().capture(), Rect(340, 320, 200, 20));
    EXPECT_LT(blurred, 60) << "the stripes are smoothed under the blur";
    EXPECT_GT((client().pixelAt(400, 330) >> 8) & 0xFFu, 0x30u) << "not black";
    drawing::Image::fromBitmap(onScreen, 1)
        .writePng(platform::testing::snapshotPath("translucent-window-over-stripes", "x11"));
}

// Translucent windows stacked over the screen's picture, fading (a veil, a window over all of it
// that draws a small mark only, a blurred panel over both, as the opening ring): at every step the
// screen is the renderer's picture of them over the screen as it was, the panel blurring what
// lies under it as it shows then, to 3/255; a step of the alpha of a window with nothing of ours
// over it sends no pixels.
TEST_F(X11BackdropTest, WindowsFadingOverTheScreensPictureShowWhatTheRendererDraws) {
    const Bitmap before = stripedScreen();

    const Rect veilRoot(100, 100, 1000, 700), topRoot(300, 300, 500, 400);
    auto veil = veilAt(veilRoot, Rect(600, 100, 300, 200));
    auto marks = panelAt(veilRoot, drawing::Color::clear);
    auto mark = std::make_shared<LayerView>(Rect(150, 350, 260, 120));
    mark->layer().backgroundColor = drawing::Color::rgb(0.2, 0.9, 0.4, 0.6);
    marks->contentView()->addSubview(mark);
    auto top = panelAt(topRoot, drawing::Color::rgb(0.1, 0.2, 0.3, 0.35));
    auto blur = std::make_shared<VisualEffectView>(Rect(0, 0, 250, 400));
    blur->setMaterial(VisualEffectMaterial::hudWindow);
    top->contentView()->addSubview(blur);
    auto& windows = x11().windows();

    struct Step {
        double veil, top;
    };
    const Step steps[] = {{0.2, 0.3}, {0.55, 0.3}, {0.55, 0.8}, {1.0, 1.0}};
    bool first = true;
    for (const Step& step : steps) {
        const std::uint64_t bytes = windows.imageBytes();
        veil->setAlphaValue(step.veil);
        top->setAlphaValue(step.top);
        if (first) {
            veil->orderFrontRegardless();
            marks->orderFrontRegardless();
            top->orderFrontRegardless();
        }
        runUntilIdle();
        ASSERT_TRUE(mapped(*veil) && mapped(*marks) && mapped(*top));
        if (!first && step.veil == (&step - 1)->veil) {
            EXPECT_EQ(windows.imageBytes(), bytes) << "only the top window's alpha changed";
        }
        first = false;

        // The renderer's picture: the veil over the screen, the panel over both, each at its
        // alpha, the panel's blur reading what lies under it then.
        const Bitmap expected = testing::crop(
            rendererScreen(before, {{veil.get(), veilRoot, step.veil}, {marks.get(), veilRoot, 1}},
                           {top.get(), topRoot, step.top}),
            veilRoot);

        Bitmap onScreen;
        const int gap = settledGap(expected, veilRoot, 3, onScreen);
        EXPECT_LE(gap, 3) << "at alphas " << step.veil << " and " << step.top << " the screen is "
                          << gap << "/255 off the renderer's picture";
        if (step.veil == 0.55 && step.top == 0.8)
            drawing::Image::fromBitmap(onScreen, 1)
                .writePng(platform::testing::snapshotPath("fading-windows-over-stripes", "x11"));
    }
    EXPECT_EQ(windows.snapshots(), 1u);
}

// A veil fading in under a blurred panel (the ring's arrival): at every step the screen is the
// renderer's picture of the panel blurring the veil at that step's alpha (the blur made from the
// two ends of the fade), and once the fade is over nothing is drawn again or sent.
TEST_F(X11BackdropTest, APanelOverAFadingVeilShowsItsBlurAtEveryStep) {
    const Bitmap before = stripedScreen();

    const Rect veilRoot(100, 100, 1000, 700), topRoot(300, 300, 500, 400);
    auto veil = veilAt(veilRoot, Rect(150, 100, 300, 200));
    auto top = blurredPanelAt(topRoot, 300);
    auto& windows = x11().windows();

    constexpr double kFade = 0.3, kStep = 0.05;
    veil->setAlphaValue(0.05);
    veil->orderFrontRegardless();
    top->orderFrontRegardless();
    veil->animateAlpha(0.8, kFade, CubicBezier{0.42, 0, 0.58, 1});
    std::uint64_t pixels = 0, bytes = 0;
    for (int step = 0; step * kStep <= kFade + kStep; ++step) {
        if (step > 0) advance(kStep);
        runUntilIdle();
        ASSERT_TRUE(mapped(*veil) && mapped(*top));
        const double at = veil->alphaValue();
        if (step * kStep > kFade + kStep / 2) {
            EXPECT_EQ(windows.pixelsDrawn(), pixels) << "drawn again after the fade";
            EXPECT_EQ(windows.imageBytes(), bytes) << "sent again after the fade";
        }
        pixels = windows.pixelsDrawn();
        bytes = windows.imageBytes();

        expectTopOverVeil(before, *veil, veilRoot, at, *top, topRoot,
                          step == 3 ? "panel-over-fading-veil" : nullptr);
    }
    EXPECT_FALSE(veil->isAnimatingAlpha());
    EXPECT_EQ(windows.snapshots(), 1u);
}

// A large clear window with one blurred card in it (the ring's window: pills in the space
// around them) over a veil fading in: at every step the whole window's part of the screen is the
// renderer's picture (the veil as it is where the window draws nothing, the card blurring it),
// and the server composes the window only where it draws, not the whole window at every step.
TEST_F(X11BackdropTest, AWindowBlurringBehindPartOfItselfIsComposedOnlyWhereItDraws) {
    const Bitmap before = stripedScreen();

    const Rect veilRoot(100, 100, 1000, 700), topRoot(250, 200, 700, 500);
    const Rect cardAt(250, 200, 200, 100);  // the card, in the window's points
    auto veil = veilAt(veilRoot, Rect(150, 100, 300, 200));
    auto top = panelAt(topRoot, drawing::Color::clear);
    auto card = std::make_shared<VisualEffectView>(cardAt);
    card->setMaterial(VisualEffectMaterial::hudWindow);
    top->contentView()->addSubview(card);
    auto& windows = x11().windows();

    constexpr double kFade = 0.3, kStep = 0.05;
    veil->setAlphaValue(0.05);
    veil->orderFrontRegardless();
    top->orderFrontRegardless();
    runUntilIdle();
    veil->animateAlpha(0.8, kFade, CubicBezier{0.42, 0, 0.58, 1});
    const auto veilPixels = static_cast<std::uint64_t>(veilRoot.width() * veilRoot.height());
    const auto topPixels = static_cast<std::uint64_t>(topRoot.width() * topRoot.height());
    for (int step = 1; step * kStep <= kFade; ++step) {
        const std::uint64_t composed = windows.serverPixelsComposed();
        advance(kStep);
        runUntilIdle();
        ASSERT_TRUE(mapped(*veil) && mapped(*top));
        const double at = veil->alphaValue();
        // The veil's own frame: its finished frame made (two composites) and mixed toward at
        // the first step, mixed toward alone after; then the card's box a few times, less than
        // the window's whole box once (each of its frames is a few composites).
        const std::uint64_t veilShare = (step == 1 ? 3 : 1) * veilPixels;
        EXPECT_LT(windows.serverPixelsComposed() - composed, veilShare + topPixels)
            << "at the veil's alpha " << at;

        expectTopOverVeil(before, *veil, veilRoot, at, *top, topRoot,
                          step == 3 ? "card-over-fading-veil" : nullptr);
    }
}

// A veil fading in and then out over the screen's picture, step by step: at every step the
// screen is the renderer's picture of the veil at that alpha, to 3/255, and no pixel is sent;
// most steps up are one Composite (the frame shown mixed toward the veil at full alpha, kept on
// the server), each step down the two of a whole frame.
TEST_F(X11BackdropTest, AVeilFadingInIsMixedTowardItsFinishedFrameOnTheServer) {
    const Bitmap before = stripedScreen();

    const Rect veilRoot(100, 100, 1000, 700);
    auto veil = veilAt(veilRoot, Rect(150, 100, 300, 200));
    auto& windows = x11().windows();
    veil->setAlphaValue(0.05);
    veil->orderFrontRegardless();
    runUntilIdle();
    ASSERT_TRUE(mapped(*veil));

    struct Fade {
        double to;
        bool up;
    };
    constexpr double kStep = 0.04;
    int mixed = 0, stepsUp = 0;
    for (const Fade fade : {Fade{0.9, true}, Fade{1.0, true}, Fade{0.1, false}}) {
        veil->animateAlpha(fade.to, 0.3, CubicBezier{0.42, 0, 0.58, 1});
        for (int step = 1; veil->isAnimatingAlpha() || step == 1; ++step) {
            const std::uint64_t composites = windows.serverComposites();
            const std::uint64_t bytes = windows.imageBytes();
            advance(kStep);
            runUntilIdle();
            const double at = veil->alphaValue();
            EXPECT_EQ(windows.imageBytes(), bytes) << "pixels sent at the alpha " << at;
            // Up, the first step also makes the finished frame (two more), and a whole frame
            // (two) now and then starts the mixing over.
            const std::uint64_t sent = windows.serverComposites() - composites;
            if (fade.up && step == 1 && fade.to != 1.0) {
                EXPECT_EQ(sent, 3u) << "at the alpha " << at;
            } else if (fade.up) {
                EXPECT_LE(sent, 2u) << "at the alpha " << at;
                mixed += sent == 1 ? 1 : 0;
                ++stepsUp;
            } else {
                EXPECT_EQ(sent, 2u) << "at the alpha " << at;
            }

            drawing::RenderSurface expected(veilRoot.size, 1);
            expected.context().drawImage(
                drawing::Image::fromBitmap(testing::crop(before, veilRoot), 1),
                Rect({}, veilRoot.size));
            expected.context().drawImage(renderWindowContent(*veil, 1), Rect({}, veilRoot.size),
                                         at);
            Bitmap onScreen;
            const int gap = settledGap(expected.bitmap(), veilRoot, 3, onScreen);
            EXPECT_LE(gap, 3) << "at the veil's alpha " << at << " the screen is " << gap
                              << "/255 off the renderer's picture";
            if (fade.up && fade.to == 0.9 && step == 5)
                drawing::Image::fromBitmap(onScreen, 1)
                    .writePng(
                        platform::testing::snapshotPath("veil-mixed-toward-its-frame", "x11"));
        }
    }
    EXPECT_GE(mixed * 4, stepsUp * 3) << mixed << " of " << stepsUp << " steps up mixed";
    EXPECT_EQ(windows.snapshots(), 1u);
}

// A fade's steps smaller than one of the 255 levels shown (a slow fade's frames, an eased
// fade's last ones): the veil keeps the alpha it shows, nothing is composed on the server, and
// the screen stays within 1/255 of the renderer's picture at the fade's own alpha; once the
// steps add up to a level, and when the fade ends, the veil steps to the alpha then.
TEST_F(X11BackdropTest, AVeilsFadeStepsBelowALevelShownComposeNothingUntilTheyAddUpToOne) {
    const Bitmap before = stripedScreen();

    const Rect veilRoot(100, 100, 1000, 700);
    auto veil = veilAt(veilRoot, Rect(150, 100, 300, 200));
    auto& windows = x11().windows();
    veil->setAlphaValue(0.5);
    veil->orderFrontRegardless();
    runUntilIdle();
    ASSERT_TRUE(mapped(*veil));

    // Half a level (0.002) each 4 ms, then the end.
    veil->animateAlpha(0.51, 0.02, CubicBezier{0, 0, 1, 1});
    struct Step {
        double seconds;
        bool composes;
    };
    for (const Step step : {Step{0.004, false}, Step{0.004, true}, Step{0.004, false},
                            Step{0.02, true}}) {
        const std::uint64_t composites = windows.serverComposites();
        advance(step.seconds);
        runUntilIdle();
        const double at = veil->alphaValue();
        EXPECT_EQ(windows.serverComposites() != composites, step.composes) << "at the alpha " << at;

        drawing::RenderSurface expected(veilRoot.size, 1);
        expected.context().drawImage(drawing::Image::fromBitmap(testing::crop(before, veilRoot), 1),
                                     Rect({}, veilRoot.size));
        expected.context().drawImage(renderWindowContent(*veil, 1), Rect({}, veilRoot.size), at);
        Bitmap onScreen;
        const int gap = settledGap(expected.bitmap(), veilRoot, 1, onScreen);
        EXPECT_LE(gap, 1) << "at the veil's alpha " << at << " the screen is " << gap
                          << "/255 off the renderer's picture";
    }
    EXPECT_FALSE(veil->isAnimatingAlpha());
}

// The screen is read once per showing: windows that come up while one of ours shows, and every
// frame after, draw over the same picture; once none shows, the next one reads the screen anew.
TEST_F(X11BackdropTest, TheScreenIsReadOnceWhileAnyWindowShowsAndAnewAfterAllWentAway) {
    client().paintRoot(0x3A4A5C);
    auto first = panelAt(Rect(100, 100, 300, 200), drawing::Color::black.opacity(0.5));
    auto second = panelAt(Rect(250, 150, 300, 200), drawing::Color::black.opacity(0.5));
    first->orderFrontRegardless();
    advance(1);
    runUntilIdle();
    ASSERT_TRUE(mapped(*first));
    // Half of the wallpaper's colour: the wallpaper under half-transparent black, not black.
    EXPECT_TRUE(shows(150, 150, 0x1D252E));

    second->orderFrontRegardless();
    runUntilIdle();
    ASSERT_TRUE(mapped(*second));
    // Where the two overlap, black at half over black at half over the wallpaper.
    EXPECT_TRUE(shows(300, 200, 0x0F1317));
    EXPECT_TRUE(shows(500, 300, 0x1D252E));
    static_cast<LayerView*>(second->contentView())->layer().backgroundColor =
        drawing::Color::white(1, 0.5);
    advance(1);  // past the change's implicit animation
    runUntilIdle();
    EXPECT_TRUE(shows(500, 300, 0x9DA5AE));
    EXPECT_EQ(x11().windows().snapshots(), 1u);

    first->orderOut();
    second->orderOut();
    runUntilIdle();
    client().paintRoot(0xC08040);
    first->orderFrontRegardless();
    runUntilIdle();
    ASSERT_TRUE(mapped(*first));
    EXPECT_TRUE(shows(150, 150, 0x604020)) << "the new wallpaper, read at this showing";
    EXPECT_EQ(x11().windows().snapshots(), 2u);
}

// Once none of the program's windows showed for half a minute, what only shown windows need (the
// screen's shared segment, the blur's buffers, the application icon's pixels) is let go of; a
// window shown again sooner finds it kept, and one shown after draws the very same pixels.
TEST_F(X11BackdropTest, WhatOnlyShownWindowsNeedGoesOnceNoneShowedForAWhile) {
    auto& app = Application::shared();
    const auto icon = [] { return drawing::Image::fromBitmap(Bitmap(64, 64), 2, "icon"); };
    app.setApplicationIconImage(icon(), icon);
    client().paintRoot(0x3A4A5C);
    client().showStripes(Rect(200, 200, 900, 600), 0x101010, 0xF0F0F0, 8);
    const Rect root(300, 300, 500, 400);
    auto panel = panelAt(root, drawing::Color::rgb(0.1, 0.2, 0.3, 0.35));
    auto blur = std::make_shared<VisualEffectView>(Rect(0, 0, 250, 400));
    blur->setMaterial(VisualEffectMaterial::hudWindow);
    panel->contentView()->addSubview(blur);
    auto& windows = x11().windows();
    const auto shown = [&] {
        panel->orderFrontRegardless();
        runUntilIdle();
        EXPECT_TRUE(mapped(*panel));
        return client().capture(root);
    };
    const auto hide = [&] {
        panel->orderOut();
        runUntilIdle();
    };

    const Bitmap first = shown();
    EXPECT_TRUE(windows.screenGrab().sharedMemory());
    EXPECT_GT(drawing::layerScratchBytes(), 0u) << "the blurred backdrop is kept while it shows";
    {
        drawing::RenderSurface mark({40, 40}, 2);
        mark.context().drawKeptGroup(0x3A4B, {0, 0, 30, 30}, 1, [](drawing::GraphicsContext& g) {
            g.fill(drawing::Path::rect({2, 2, 20, 20}), drawing::Color::rgb(0.2, 0.4, 0.9));
        });
    }
    EXPECT_GT(drawing::keptGroupPixels(), 0u);
    hide();
    advance(20);
    EXPECT_EQ(windows.idleReleases(), 0u);
    EXPECT_TRUE(windows.screenGrab().sharedMemory()) << "kept for a ring opened again soon";
    EXPECT_FALSE(app.applicationIconPixelsPurged());
    EXPECT_GT(drawing::keptGroupPixels(), 0u);
    EXPECT_EQ(shown(), first);
    hide();
    advance(40);
    EXPECT_EQ(windows.idleReleases(), 1u);
    EXPECT_FALSE(windows.screenGrab().sharedMemory());
    EXPECT_EQ(drawing::layerScratchBytes(), 0u);
    EXPECT_TRUE(app.applicationIconPixelsPurged());
    EXPECT_EQ(drawing::keptGroupPixels(), 0u) << "a mark's pixels";
    advance(40);
    EXPECT_EQ(windows.idleReleases(), 1u) << "nothing showed since";

    EXPECT_EQ(shown(), first);
    EXPECT_TRUE(windows.screenGrab().sharedMemory());
    EXPECT_EQ(windows.snapshots(), 3u);
}

// The idle release lets go of the drawn view trees of windows off screen (ordered out, or parked
// at alpha 0), not of a window that asks to keep its drawing; each comes back with the very
// pixels it showed.
TEST_F(X11BackdropTest, IdleWindowsLetTheirViewTreesGoAndShowTheSamePixelsAfter) {
    client().paintRoot(0x3A4A5C);
    struct Shown {
        Rect root;
        std::unique_ptr<Panel> panel;
        std::shared_ptr<ui::HostingView> host;
        Bitmap first;
    };
    const auto make = [](const Rect& root, const std::string& label) {
        Shown s{root, panelAt(root, drawing::Color::rgb(0.9, 0.9, 0.85)), nullptr, {}};
        s.host = std::make_shared<ui::HostingView>(
            ui::VStack({ui::Text(label), ui::Toggle(label, ui::Binding<bool>::constant(true))})
                .padding(10));
        s.host->setFrame(Rect({}, root.size));
        s.panel->contentView()->addSubview(s.host);
        return s;
    };
    Shown hidden = make(Rect(100, 100, 240, 120), "Ordered out");
    Shown parked = make(Rect(400, 100, 240, 120), "Parked");
    Shown warm = make(Rect(700, 100, 240, 120), "Kept warm");
    warm.panel->setKeepsDrawingWhenIdle(true);
    for (Shown* s : {&hidden, &parked, &warm}) s->panel->orderFrontRegardless();
    runUntilIdle();
    for (Shown* s : {&hidden, &parked, &warm}) {
        ASSERT_TRUE(mapped(*s->panel));
        s->first = client().capture(s->root);
    }
    hidden.panel->orderOut();
    parked.panel->setAlphaValue(0);
    warm.panel->orderOut();
    runUntilIdle();
    advance(40);
    EXPECT_EQ(x11().windows().idleReleases(), 1u);
    EXPECT_TRUE(hidden.host->isDrawingReleased());
    EXPECT_TRUE(parked.host->isDrawingReleased()) << "visible, but not on screen";
    EXPECT_FALSE(warm.host->isDrawingReleased());

    hidden.panel->orderFrontRegardless();
    parked.panel->setAlphaValue(1);
    warm.panel->orderFrontRegardless();
    runUntilIdle();
    for (Shown* s : {&hidden, &parked, &warm}) {
        ASSERT_TRUE(mapped(*s->panel));
        EXPECT_EQ(client().capture(s->root), s->first);
        EXPECT_FALSE(s->host->isDrawingReleased());
    }
}

// The screen capture port on X11: the screens are its displays, and a capture is what the screen
// shows, at the size asked.
TEST_F(X11BackdropTest, TheScreenCapturePortReadsTheScreen) {
    client().paintRoot(0x204060);
    EXPECT_TRUE(ScreenCapture::shared().preflightAccess());
    std::optional<ShareableContent> content;
    ScreenCapture::shared().shareableContent(
        false, true,
        [&](std::optional<ShareableContent> c, std::optional<std::string>) { content = c; });
    ASSERT_TRUE(waitUntil(
        [&] {
            runUntilIdle();
            return content.has_value();
        },
        kDeadline));
    ASSERT_EQ(content->displays.size(), 1u);
    EXPECT_EQ(content->displays[0].width, 1920);
    EXPECT_EQ(content->displays[0].height, 1080);

    struct Case {
        int width, height;
    };
    for (const Case& c : {Case{1920, 1080}, Case{960, 540}}) {
        std::optional<drawing::Image> image;
        ScreenCapture::shared().captureImage(
            content->displays[0].displayID, c.width, c.height, false,
            [&](std::optional<drawing::Image> i, std::optional<std::string>) { image = i; });
        ASSERT_TRUE(waitUntil(
            [&] {
                runUntilIdle();
                return image.has_value();
            },
            kDeadline))
            << c.width;
        ASSERT_TRUE(image->bitmap);
        EXPECT_EQ(image->pixelWidth(), c.width);
        EXPECT_EQ(image->pixelHeight(), c.height);
        EXPECT_LE(backdropChannelGap(image->bitmap->at(c.width / 2, c.height / 2), 0x204060), 2);
    }
    EXPECT_TRUE(x11().windows().screenGrab().sharedMemory()) << "Xvfb offers MIT-SHM";
}

}  // namespace
}  // namespace platform::x11
