// The intro: its window and place, the forward run, the rewind and the close on the clock, a
// second play while one plays, Reduce Motion's still picture and fade; the picture's curves;
// pictures at 0.15, 0.8 and 1.5 s.

#include <gtest/gtest.h>

#include <cstdio>

#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/tours/IntroTestButtons.h"
#include "Kestramond/tours/IntroWindowController.h"
#include "Kestramond/tours/OnboardingWindowController.h"
#include "Platform/appkit/AppKitTypes.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "ToursFixture.h"

namespace kestramond::testing {
namespace {

class IntroTest : public ToursFixture {
protected:
    IntroWindowController& intro() { return IntroWindowController::shared(); }
};

// This test verifies the curves: the card grows from nothing past 218 and settles at 218 by
// 0.3 s; the glyph is traced from 0.3 to 1.25 s; the exit runs the picture back from 1.5 s to 0
// in 0.7 s, slowly at first; Reduce Motion holds the finished picture.
TEST_F(IntroTest, ThePicturesTimeAndCurves) {
    EXPECT_NEAR(IntroView::cardSide(0), 0, 1e-9);
    EXPECT_NEAR(IntroView::cardSide(0.3), 218, 1e-9);
    EXPECT_NEAR(IntroView::cardSide(5), 218, 1e-9);
    double peak = 0;
    for (double t = 0; t <= 0.3; t += 0.001) peak = std::max(peak, IntroView::cardSide(t));
    EXPECT_NEAR(peak / 218, 1.1, 0.01);
    const struct {
        double t, traced;
    } traces[] = {{0.3, 0}, {0.775, 0.5}, {1.25, 1}, {2, 1}, {0, 0}};
    for (const auto& c : traces) EXPECT_NEAR(IntroView::traced(c.t), c.traced, 1e-9) << c.t;
    const struct {
        double since;
        std::optional<double> exit;
        bool still;
        double t;
    } times[] = {{0.8, std::nullopt, false, 0.8},   {0.8, std::nullopt, true, 1.5},
                 {2.0, 0.0, false, 1.5},            {2.3, 0.35, false, 1.5 * 0.75},
                 {2.65, 0.7, false, 0},             {9, 3.0, false, 0}};
    for (const auto& c : times)
        EXPECT_NEAR(IntroView::pictureTime(c.since, c.exit, c.still), c.t, 1e-9) << c.since;
}

// This test verifies one intro: a 340 pt floating window centred in the visible frame of the
// screen under the pointer, in front but not key; the rewind starts at 1.95 s and the window
// closes and the completion runs at 2.7 s; a second play meanwhile completes at once.
TEST_F(IntroTest, OnePlayRewindsClosesAndCompletesOnce) {
    int first = 0, second = 0;
    intro().play([&] { ++first; });
    platform::Window* window = intro().window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isKeyWindow());
    EXPECT_EQ(window->level(), platform::WindowLevels::floating);
    const platform::Rect visible = platform::Screen::screens().front().visibleFrame;
    EXPECT_EQ(window->frame(), (platform::Rect{visible.midX() - 170, visible.midY() - 170, 340, 340}));
    intro().play([&] { ++second; });
    EXPECT_EQ(second, 1);
    EXPECT_EQ(intro().window(), window);

    advance(1.94);
    EXPECT_FALSE(IntroExit::shared().startedAt);
    advance(0.02);
    EXPECT_TRUE(IntroExit::shared().startedAt);
    advance(0.73);  // 2.69 s
    EXPECT_EQ(first, 0);
    EXPECT_TRUE(intro().window());
    advance(0.02);
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(intro().window());
    advance(5);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);

    intro().play({});
    EXPECT_FALSE(IntroExit::shared().startedAt) << "a new intro plays forward";
}

// This test verifies Reduce Motion: no rewind; the window fades from 1.0 s over 0.2 s and the
// completion runs when the fade ends.
TEST_F(IntroTest, ReduceMotionHoldsTheStillPictureThenFades) {
    desktop().reduceMotion = true;
    int done = 0;
    intro().play([&] { ++done; });
    platform::Window* window = intro().window();
    advance(0.99);
    EXPECT_DOUBLE_EQ(window->alphaValue(), 1);
    advance(0.11);
    EXPECT_LT(window->alphaValue(), 1);
    EXPECT_EQ(done, 0);
    advance(0.11);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(intro().window());
    EXPECT_FALSE(IntroExit::shared().startedAt);
}

// This test verifies the pictures a user sees: the card springing up, the glyph half traced, the
// finished mark.
TEST_F(IntroTest, PicturesOfTheIntro) {
    intro().play({});
    double last = 0;
    for (double t : {0.15, 0.8, 1.5}) {
        advance(t - last);
        last = t;
        char name[32];
        std::snprintf(name, sizeof name, "intro-%.2f", t);
        EXPECT_TRUE(writePicture(*intro().window(), name)) << name;
    }
}

// This test verifies the developer buttons: on twice keeps one panel where it is, at the bottom
// right of the primary screen's visible frame; off closes it; on again builds a new one; "Intro +
// Setup" during an intro starts no second one and opens the onboarding at once, "Animation" plays
// the intro alone.
TEST_F(IntroTest, TheIntroTestButtons) {
    IntroTestButtons::sync(true);
    platform::Panel* panel = IntroTestButtons::shared().panel();
    ASSERT_TRUE(panel);
    const platform::Rect visible = platform::Screen::primary()->visibleFrame;
    EXPECT_EQ(panel->frame().maxX(), visible.maxX() - 20);
    EXPECT_EQ(panel->frame().minY(), visible.minY() + 140);
    EXPECT_EQ(panel->level(), platform::WindowLevels::floating);
    EXPECT_TRUE(panel->collectionBehavior() & platform::CollectionBehavior::canJoinAllSpaces);
    panel->setFrameOrigin({100, 100});
    IntroTestButtons::sync(true);
    EXPECT_EQ(IntroTestButtons::shared().panel(), panel);
    EXPECT_EQ(panel->frame().origin, (platform::Point{100, 100}));
    IntroTestButtons::sync(false);
    EXPECT_FALSE(IntroTestButtons::shared().panel());
    IntroTestButtons::sync(true);
    ASSERT_TRUE(IntroTestButtons::shared().panel());
    EXPECT_EQ(IntroTestButtons::shared().panel()->frame().minY(), visible.minY() + 140);

    platform::testing::Probe p(*static_cast<platform::ui::HostingView*>(
        IntroTestButtons::shared().panel()->contentView()));
    runUntilIdle();  // the panel's first display
    EXPECT_TRUE(writePicture(*IntroTestButtons::shared().panel(), "intro-test-buttons"));
    using Kind = platform::ui::ControlInfo::Kind;
    const auto button = [&](const std::string& title) {
        p.find(platform::testing::tag("intro button " + title))
            .find(platform::testing::control(Kind::button))
            .press();
    };
    button("Animation");
    platform::Window* playing = intro().window();
    ASSERT_TRUE(playing);
    button("Intro + Setup");
    EXPECT_EQ(intro().window(), playing) << "no second intro";
    ASSERT_TRUE(OnboardingWindowController::shared().window);
    EXPECT_TRUE(OnboardingWindowController::shared().window->isVisible());
}

}  // namespace
}  // namespace kestramond::testing
