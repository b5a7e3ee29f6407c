// A new user's practice ring on a real X desktop (openbox, the whole application, the onboarding
// window on screen): the lesson's tap of Control opens the ring without its veil and without
// holding the input, and around its pills the screen shows the desktop as it was, the onboarding
// window beside it drawn as before. So with no compositing manager (the ring's window shaped to
// its pills), over one (translucent there), and where the manager the program started with
// leaves before the lesson (the server shows a translucent window's empty pixels black without
// one). Pictures: build/snapshots/x11/onboarding-practice-ring{,-xcompmgr,-compositor-gone}.png.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/tours/OnboardingWindowController.h"
#include "Platform/appkit/Window.h"
#include "Platform/runtime/Clock.h"
#include "Platform/testing/Probe.h"
#include "Platform/x11/X11Desktop.h"
#include "Platform/x11/X11Windows.h"
#include "tests/app/x11_panels/X11PanelsFixture.h"

namespace kestramond {
namespace {

using platform::Point;
using platform::Rect;
using platform::drawing::Bitmap;
using platform::testing::tag;
using platform::testing::text;

struct PracticeDesktop {
    const char* picture;
    bool compositorAtStart;
    bool compositorLeaves;  // before the lesson's tap
};

class X11PracticeRingTest : public X11PanelsFixture,
                            public ::testing::WithParamInterface<PracticeDesktop> {
protected:
    bool firstRun() const override { return true; }
    std::vector<std::string> compositorAtStart() const override {
        if (!GetParam().compositorAtStart) return {};
        return {"xcompmgr"};
    }
};

// Whether two pixels are alike (each channel within 6/255).
bool practiceAlike(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 6)
            return false;
    return true;
}

TEST_P(X11PracticeRingTest, AroundThePracticeRingsPillsTheDesktopShows) {
    launch();
    auto& onboarding = OnboardingWindowController::shared();
    ASSERT_TRUE(frames([&] { return onboarding.window && onboarding.window->isVisible(); }))
        << "the onboarding never came after the intro";
    platform::Window* window = onboarding.window.get();
    ASSERT_TRUE(waitFor(text("Accessibility granted"), window));
    ASSERT_TRUE(frames([&] { return window->alphaValue() >= 1; }));
    const double until = platform::Clock::shared().uptime() + 0.6;  // the page slid in
    frames([&] { return platform::Clock::shared().uptime() >= until; });
    const auto next = waitFor(tag("main button"), window);
    ASSERT_TRUE(next);
    click(rootOf(*next));
    ASSERT_TRUE(waitFor(text("Tap Ctrl to open your menu"), window));

    if (GetParam().compositorLeaves) {
        ASSERT_TRUE(stopCompositor());
        // The program hears it go; the screen shows what the server draws without it.
        frames([&] { return !x11().windows().composited(); }, 5);
    }
    // The onboarding window, on the root; the ring opens left of it, mostly over the desktop.
    const Rect frame = window->frame();
    const Point topLeft = rootOf(Point(frame.minX(), frame.maxY()));
    const Rect lesson(topLeft.x, topLeft.y, frame.width(), frame.height());
    client().moveTo(static_cast<int>(lesson.minX()) - 280, static_cast<int>(lesson.midY()));
    ASSERT_TRUE(settled(Rect(0, 0, lesson.minX(), 1080)));
    const Bitmap before = client().capture();

    client().key(XKB_KEY_Control_L, true);
    client().key(XKB_KEY_Control_L, false);
    ASSERT_TRUE(frames([&] { return ring().isVisible(); })) << "the tap of Control opened nothing";
    EXPECT_TRUE(waitFor(text("Done — press Continue"), window)) << "the tap lesson";
    std::optional<Rect> panel;
    ASSERT_TRUE(frames([&] {
        const auto id = xWindowOf(*ring().panel());
        panel = id && viewable(*id) ? placeOf(*id) : std::nullopt;
        return panel && panel->minX() >= 0;
    })) << "the ring's window never showed";
    ASSERT_TRUE(settled(*panel));
    const Bitmap after = picture(GetParam().picture, *panel);

    // Outside the pills' orbit, the ring's square shows what lay there (the onboarding window's
    // films move: its part is left out); inside, the ring draws its pills.
    const double radius = 250;
    int around = 0, same = 0, drawn = 0, inside = 0;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x) {
            const int rx = static_cast<int>(panel->minX()) + x;
            const int ry = static_cast<int>(panel->minY()) + y;
            if (rx < 0 || ry < 0 || rx >= before.width || ry >= before.height) continue;
            const bool alike = practiceAlike(after.at(x, y), before.at(rx, ry));
            if (lesson.contains(Point(rx, ry))) continue;
            if (std::hypot(rx - panel->midX(), ry - panel->midY()) <= radius) {
                ++inside;
                drawn += alike ? 0 : 1;
                continue;
            }
            ++around;
            same += alike ? 1 : 0;
        }
    ASSERT_GT(around, 100000);
    EXPECT_GT(same, around * 99 / 100)
        << same << " of " << around << " pixels around the pills show the desktop";
    EXPECT_GT(drawn, inside / 20) << "the ring draws no pills";

    client().key(XKB_KEY_Escape, true);
    client().key(XKB_KEY_Escape, false);
    EXPECT_TRUE(frames([&] { return !ring().isVisible(); }));
    // Its films never stand still: the window goes as its close button takes it.
    window->performClose();
    EXPECT_TRUE(frames([&] { return !window->isVisible(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, X11PracticeRingTest,
    ::testing::Values(PracticeDesktop{"onboarding-practice-ring", false, false},
                      PracticeDesktop{"onboarding-practice-ring-xcompmgr", true, false},
                      PracticeDesktop{"onboarding-practice-ring-compositor-gone", true, true}),
    [](const ::testing::TestParamInfo<PracticeDesktop>& info) {
        return std::string(info.param.compositorAtStart
                               ? (info.param.compositorLeaves ? "CompositorGone" : "Xcompmgr")
                               : "NoCompositor");
    });

}  // namespace
}  // namespace kestramond
