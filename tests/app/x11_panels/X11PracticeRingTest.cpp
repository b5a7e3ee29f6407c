// A new user's practice ring on a real X desktop (openbox, the whole application, the onboarding
// window on screen): the lesson's tap of Control opens the ring without its veil and without
// holding the input, and around its pills the screen shows the desktop as it was, the onboarding
// window beside it drawn as before and taking the clicks that land on it through the ring's
// square. So with no compositing manager (the ring's window shaped to
// its pills), over one (translucent there), and where the manager the program started with
// leaves before the lesson (the server shows a translucent window's empty pixels black without
// one), or where one comes only then. Pictures:
// build/snapshots/x11/onboarding-practice-ring{,-xcompmgr,-compositor-gone,-compositor-came}.png.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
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
    const char* name;
    const char* picture;
    bool compositorAtStart;
    // Before the lesson's tap, the manager leaves, or one comes.
    bool compositorLeaves;
    bool compositorComes;
};

class X11PracticeRingTest : public X11PanelsFixture,
                            public ::testing::WithParamInterface<PracticeDesktop> {
protected:
    bool firstRun() const override { return true; }
    // The onboarding window's films never stand still: it goes as its close button takes it,
    // before the fixture waits for the windows to stand still.
    void TearDown() override {
        auto& onboarding = OnboardingWindowController::shared();
        if (onboarding.window && onboarding.window->isVisible()) {
            onboarding.window->performClose();
            frames([&] { return !onboarding.window->isVisible(); });
        }
        X11PanelsFixture::TearDown();
    }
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
    }
    if (GetParam().compositorComes) {
        ASSERT_TRUE(startCompositor({"xcompmgr"}));
    }
    // The program hears of it (the screen shows what the server draws, whatever it heard).
    const bool composited = GetParam().compositorComes || (GetParam().compositorAtStart &&
                                                           !GetParam().compositorLeaves);
    frames([&] { return x11().windows().composited() == composited; }, 5);
    // The onboarding window, on the root; the ring opens over its lower left corner, its
    // square over the page's button (away from the pills) and over the desktop beside and
    // below the window.
    const Rect frame = window->frame();
    const Point topLeft = rootOf(Point(frame.minX(), frame.maxY()));
    const Rect lesson(topLeft.x, topLeft.y, frame.width(), frame.height());
    const auto button = waitFor(tag("main button"), window);
    ASSERT_TRUE(button);
    const Point at = rootOf(*button);
    client().moveTo(static_cast<int>(at.x) - 260, static_cast<int>(at.y) - 150);
    ASSERT_TRUE(settled(Rect(0, lesson.maxY(), 1920, 1080 - lesson.maxY())));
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
    // Settled below the onboarding window (whose films move).
    ASSERT_TRUE(settled(Rect(panel->minX(), lesson.maxY(), panel->width(),
                             std::max(1.0, panel->maxY() - lesson.maxY()))));
    ASSERT_TRUE(panel->contains(at) && std::hypot(at.x - panel->midX(), at.y - panel->midY()) > 250)
        << "the ring's window at " << panel->minX() << "," << panel->minY()
        << " does not hold the button at " << at.x << "," << at.y << " away from its pills";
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
            if (std::hypot(rx - panel->midX(), ry - panel->midY()) <= radius) {
                ++inside;
                drawn += alike ? 0 : 1;
                continue;
            }
            if (lesson.contains(Point(rx, ry))) continue;
            ++around;
            same += alike ? 1 : 0;
        }
    ASSERT_GT(around, 50000);
    EXPECT_GT(same, around * 99 / 100)
        << same << " of " << around << " pixels around the pills show the desktop";
    EXPECT_GT(drawn, inside / 20) << "the ring draws no pills";

    // The lesson's button inside the ring's square, away from its pills, takes the click: the
    // ring's window takes none where it draws nothing.
    click(at);
    EXPECT_TRUE(waitFor(text("Hold Ctrl and swipe"), window))
        << "the click on the lesson's button under the ring's window was lost";
    if (ring().isVisible()) {
        client().key(XKB_KEY_Escape, true);
        client().key(XKB_KEY_Escape, false);
        EXPECT_TRUE(frames([&] { return !ring().isVisible(); }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, X11PracticeRingTest,
    ::testing::Values(
        PracticeDesktop{"NoCompositor", "onboarding-practice-ring", false, false, false},
        PracticeDesktop{"Xcompmgr", "onboarding-practice-ring-xcompmgr", true, false, false},
        PracticeDesktop{"CompositorGone", "onboarding-practice-ring-compositor-gone", true, true,
                        false},
        PracticeDesktop{"CompositorCame", "onboarding-practice-ring-compositor-came", false, false,
                        true}),
    [](const ::testing::TestParamInfo<PracticeDesktop>& info) {
        return std::string(info.param.name);
    });

}  // namespace
}  // namespace kestramond
