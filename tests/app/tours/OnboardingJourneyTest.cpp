// A new user's first launches, driven through the simulated desktop as the user would: the intro,
// the permission page noticing the grant, the three lessons done on the practice ring with the
// menu key, the key chooser and its Undo, Finish; and a window closed early bringing the notice
// about new shortcuts once, at the next launch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/session/OnboardingPractice.h"
#include "Kestramond/tours/DiscoverProgress.h"
#include "Kestramond/tours/IntroWindowController.h"
#include "Kestramond/tours/OnboardingWindowController.h"
#include "Kestramond/tours/ShortcutsVisual.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/input/ModifierFlags.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimInput.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "tests/app/menu/SessionFixture.h"

namespace kestramond::testing {
namespace {

using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;

constexpr std::uint16_t kJourneyControlKey = 59;
constexpr std::uint16_t kJourneyEscape = 53;
constexpr std::uint16_t kJourneyRight = 124;
// When the intro has closed and handed over to the onboarding window: the launch's 0.8 s, the
// intro's 2.7 s, a little more.
constexpr double kJourneyIntroEnds = 0.8 + 2.7 + 0.01;

class OnboardingJourneyTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        input().setDeliverToThisApplication(true);
        desktop().setPointer({300, 300});
    }

    platform::Window* onboarding() { return OnboardingWindowController::shared().window.get(); }
    Probe page() {
        runUntilIdle();
        auto* host = static_cast<platform::ui::HostingView*>(onboarding()->contentView());
        host->updateNow();
        return Probe(*host);
    }
    bool shows(const std::string& words) { return page().exists(text(words)); }

    // A press and release of the left button at `at` (the desktop's coordinates).
    void clickAt(platform::Point at) {
        desktop().setPointer(at);
        input().mouseDown();
        input().mouseUp();
        runUntilIdle();
    }
    // A click on the middle of the onboarding view named `name`, where it is on the screen.
    void click(const std::string& name) {
        Probe probe = page();
        const platform::Rect inWindow = probe.find(tag(name)).windowFrame();
        const platform::Rect frame = onboarding()->frame();
        clickAt({frame.minX() + inWindow.midX(), frame.minY() + inWindow.midY()});
    }
    void clickClose() {
        platform::ui::NativeView* close =
            onboarding()->standardWindowButton(platform::WindowButton::close);
        ASSERT_NE(close, nullptr);
        const platform::Rect inWindow = close->convertToWindow(close->bounds());
        const platform::Rect frame = onboarding()->frame();
        clickAt({frame.minX() + inWindow.midX(), frame.minY() + inWindow.midY()});
    }
    // The menu key pressed and let go at once.
    void tapControl() {
        input().setModifiers(ModifierFlags::control, kJourneyControlKey);
        advance(0.03);
        input().setModifiers(0, kJourneyControlKey);
        settle();
    }
    void key(std::uint16_t code) {
        input().keyDown(code, 0);
        advance(0.05);
        input().keyUp(code, 0);
        settle();
    }
    // Escape closes the open ring.
    void closeRing() {
        key(kJourneyEscape);
        advance(0.5);
        ASSERT_FALSE(ring().isVisible());
    }
    // The pills of the open ring, by label.
    std::vector<std::string> ringLabels() {
        std::vector<std::string> labels;
        for (const SliceConfig& pill : ring().model()->slices.peek()) labels.push_back(pill.label);
        return labels;
    }
    // Launches (and waits past the prebuild), noting when.
    void start() {
        launchedAt_ = clock().uptime();
        launch();
    }
    // Until `seconds` after the launch.
    void untilLaunchPlus(double seconds) { advanceTo(launchedAt_ + seconds); }
    // The program quits as the user asks, and starts again.
    void relaunch() {
        delegate_->applicationWillTerminate();
        runUntilIdle();
        delegate_->hotkeyManager().stop();
        platform::Application::shared().setDelegate(nullptr);
        delegate_.reset();
        start();
    }
    double launchedAt_ = 0;
    static const RadialConfig& config() { return ConfigManager::shared().config(); }
};

// This test verifies a new user's way through: the intro plays first, then the onboarding fades
// in on the permission page; the grant shows within a second; each lesson is done with the menu
// key on the practice ring (no veil, faces warmed at launch): a tap, a flick (a tap alone is not
// enough), an arrow key's fire; a key choice is undone; Finish stores the onboarding as done.
TEST_F(OnboardingJourneyTest, ANewUserGoesFromTheIntroThroughTheLessonsToFinish) {
    // The shipped settings, as a first launch writes them.
    desktop().accessibilityTrusted = false;
    start();
    ASSERT_TRUE(IntroWindowController::shared().window());
    EXPECT_TRUE(IntroWindowController::shared().window()->isVisible());
    EXPECT_EQ(onboarding(), nullptr) << "the intro comes first";
    EXPECT_EQ(linesWith("[PREWARM] 26 pill faces pre-rendered (the practice ring)").size(), 1u);

    untilLaunchPlus(kJourneyIntroEnds);
    ASSERT_NE(onboarding(), nullptr);
    EXPECT_TRUE(onboarding()->isVisible());
    EXPECT_LT(onboarding()->alphaValue(), 1) << "fading in";
    EXPECT_TRUE(onboarding()->titleHidden());
    EXPECT_TRUE(shows("One permission to get started"));
    advance(0.4);
    EXPECT_EQ(onboarding()->alphaValue(), 1);

    // Continue waits for the permission; the page notices it by itself.
    click("main button");
    EXPECT_TRUE(shows("1 / 5"));
    EXPECT_TRUE(shows("Accessibility not granted yet"));
    desktop().accessibilityTrusted = true;
    advance(1.0);
    EXPECT_TRUE(shows("Accessibility granted"));
    advance(AppDelegate::kTapRetryInterval);  // the trigger engine starts once trusted
    ASSERT_TRUE(engine().hasEventTap());
    click("main button");
    ASSERT_TRUE(shows("Tap ⌃ to open your menu"));

    // The tap lesson: the menu key opens the practice ring, without the veil.
    std::size_t mark = lineCount();
    tapControl();
    ASSERT_TRUE(ring().isVisible());
    EXPECT_EQ(linesWith("[PRACTICE] a lesson page is showing → this menu is the practice ring", mark)
                  .size(),
              1u);
    EXPECT_TRUE(linesWith("[VEIL] show", mark).empty());
    const std::vector<std::string> labels = ringLabels();
    ASSERT_EQ(labels.size(), 8u);
    EXPECT_EQ(labels[0], "Try me");
    EXPECT_EQ(labels[1], "A folder");
    advance(0.45);
    EXPECT_TRUE(shows("Waiting for your tap — press and let go"));
    advance(0.1);
    EXPECT_TRUE(shows("Done — press Continue"));
    EXPECT_TRUE(DiscoverProgress::done().contains("open"));
    closeRing();

    // A key choice, then its Undo: the bindings as they were, the lesson waiting again.
    click("change key");
    click("key option");
    EXPECT_EQ(ShortcutsVisual::menuKey(), "option");
    EXPECT_TRUE(page().exists(tag("change notice")));
    EXPECT_TRUE(shows("Waiting for your tap — press and let go"));
    click("undo key");
    EXPECT_EQ(ShortcutsVisual::menuKey(), "control");
    EXPECT_FALSE(page().exists(tag("change notice")));
    click("change key");  // the chooser closes
    click("main button");
    ASSERT_TRUE(shows("Hold ⌃ and swipe"));

    // The swipe lesson: a tap opens the ring but teaches nothing here; a flick does.
    tapControl();
    ASSERT_TRUE(ring().isVisible());
    advance(0.6);
    EXPECT_TRUE(shows("Waiting — hold the key and swipe to any pill"));
    closeRing();
    const platform::Point from = desktop().pointer();
    input().setModifiers(ModifierFlags::control, kJourneyControlKey);
    advance(0.01);
    input().moveTo({from.x + 10, from.y});
    advance(0.04);
    input().moveTo({from.x + 70, from.y + 50});
    settle();
    input().setModifiers(0, kJourneyControlKey);
    settle();
    advance(0.6);
    EXPECT_TRUE(shows("Done — press Continue"));
    EXPECT_TRUE(DiscoverProgress::done().contains("swipe"));
    if (ring().isVisible()) closeRing();
    click("main button");
    ASSERT_TRUE(shows("Tap ⌃, then use the arrow keys"));

    // The arrows lesson: an arrow key lights a pill, its release fires it; nothing real runs.
    tapControl();
    ASSERT_TRUE(ring().isVisible());
    mark = lineCount();
    key(kJourneyRight);
    advance(0.1);
    EXPECT_EQ(linesWith("[EXECUTE] practice pill — nothing runs (the intro's own menu)", mark).size(),
              1u);
    advance(0.6);
    EXPECT_TRUE(shows("Done — press Continue"));
    EXPECT_TRUE(DiscoverProgress::done().contains("arrows"));
    if (ring().isVisible()) closeRing();
    click("main button");
    ASSERT_TRUE(shows("Make it yours"));
    EXPECT_FALSE(OnboardingPractice::onLessonPage());

    // Finish stores the onboarding as done at the current version and closes the window.
    click("main button");
    EXPECT_EQ(onboarding(), nullptr);
    EXPECT_TRUE(config().onboardingDone);
    EXPECT_EQ(config().onboardingVersion, 1);
    relaunch();
    advance(2);
    EXPECT_TRUE(journal().effects<platform::sim::AlertShown>().empty()) << "nothing more to tell";
    EXPECT_EQ(onboarding(), nullptr);
}

// This test verifies the way out by the close button: the onboarding counts as seen but not
// finished, so the next launch tells about the new shortcuts once, 1.2 s in, and "Show me"
// opens the first lesson; the launch after that tells nothing.
TEST_F(OnboardingJourneyTest, AWindowClosedEarlyBringsTheNoticeOnceAtTheNextLaunch) {
    start();
    untilLaunchPlus(kJourneyIntroEnds + 0.4);
    ASSERT_NE(onboarding(), nullptr);
    advance(1.0);
    click("main button");
    ASSERT_TRUE(shows("Tap ⌃ to open your menu"));
    clickClose();
    EXPECT_FALSE(onboarding()->isVisible());
    EXPECT_TRUE(config().onboardingDone);
    EXPECT_EQ(config().onboardingVersion, 0);
    EXPECT_FALSE(OnboardingPractice::onLessonPage());

    desktop().queueAlertAnswer(platform::ModalResponses::alertFirstButton);
    const std::size_t mark = lineCount();
    relaunch();
    advance(0.05);  // the notice's 1.2 s
    EXPECT_TRUE(linesWith("[PREWARM] 26 pill faces pre-rendered (the practice ring)", mark).empty())
        << "warmed only for a new user";
    const auto alerts = journal().effects<platform::sim::AlertShown>();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].messageText, "New shortcuts in Kestramond");
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Show me", "Got it"}));
    EXPECT_EQ(config().onboardingVersion, 1);
    ASSERT_NE(onboarding(), nullptr);
    EXPECT_TRUE(onboarding()->isVisible());
    EXPECT_TRUE(shows("Tap ⌃ to open your menu"));
    EXPECT_TRUE(OnboardingPractice::isLive());
    tapControl();
    EXPECT_TRUE(ring().isVisible()) << "the lesson has its practice ring";
    closeRing();
    clickClose();

    relaunch();
    advance(2);
    EXPECT_EQ(journal().effects<platform::sim::AlertShown>().size(), 1u) << "once";
}

}  // namespace
}  // namespace kestramond::testing
