// The onboarding window and its pages: the permission page noticing the grant, the lessons
// ticking off from the practice ring's notices, the key chooser and its undo, Finish, Skip and
// close, a tour in place of the steps, the one-time update notice; pictures of the five pages
// and every tour.

#include <gtest/gtest.h>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/session/OnboardingPractice.h"
#include "Kestramond/tours/DiscoverProgress.h"
#include "Kestramond/tours/KeyChoiceTrial.h"
#include "Kestramond/tours/OnboardingWindowController.h"
#include "Kestramond/tours/ShortcutsVisual.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "ToursFixture.h"

namespace kestramond::testing {
namespace {

using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;
using OnboardingControlKind = platform::ui::ControlInfo::Kind;

class OnboardingTest : public ToursFixture {
protected:
    OnboardingWindowController& controller() { return OnboardingWindowController::shared(); }
    Probe probe() {
        runUntilIdle();
        auto* host = static_cast<platform::ui::HostingView*>(controller().window->contentView());
        host->updateNow();
        return Probe(*host);
    }
    void press(const std::string& name) {
        probe().find(tag(name)).find(platform::testing::control(OnboardingControlKind::button)).press();
        runUntilIdle();
    }
    bool shows(const std::string& words) { return probe().exists(text(words)); }
    static void post(const char* name, platform::UserInfo info) {
        platform::NotificationCenter::default_().post(name, std::move(info));
    }
    static const RadialConfig& config() { return ConfigManager::shared().config(); }
};

// This test verifies the permission page: without the grant Continue is disabled and the row
// offers the settings; within a second of the grant the row turns and Continue works, with no
// click. The titles use the default key's glyph and the counter reads 1 / 5.
TEST_F(OnboardingTest, ThePermissionPageNoticesTheGrant) {
    desktop().accessibilityTrusted = false;
    controller().show(0, false);
    ASSERT_TRUE(controller().window);
    EXPECT_EQ(controller().window->title(), "Welcome to Kestramond");
    EXPECT_EQ(controller().window->frame().size, (platform::Size{580, 560}));
    EXPECT_TRUE(shows("One permission to get started"));
    EXPECT_TRUE(shows("Accessibility not granted yet"));
    EXPECT_TRUE(probe().exists(tag("open settings")));
    EXPECT_TRUE(shows("1 / 5"));
    EXPECT_FALSE(OnboardingPractice::onLessonPage());
    press("main button");
    EXPECT_TRUE(shows("One permission to get started")) << "Continue is disabled";

    desktop().accessibilityTrusted = true;
    advance(1.1);
    EXPECT_TRUE(shows("Accessibility granted"));
    EXPECT_FALSE(probe().exists(tag("open settings")));
    press("main button");
    EXPECT_TRUE(shows("Tap ⌃ to open your menu"));
    EXPECT_TRUE(shows("2 / 5"));
    EXPECT_TRUE(OnboardingPractice::onLessonPage());
    EXPECT_EQ(KeyChoiceTrial::before(), config().modifierMenus) << "step 1 starts a trial";
}

// This test verifies the lessons' ticks: a control opening ticks the tap lesson 0.5 s later and
// finishes the tour "open"; a chord never does; the swipe lesson waits for a flick; the arrows
// lesson for a fire by key, not by hand.
TEST_F(OnboardingTest, LessonsTickFromThePracticeRingsNotices) {
    controller().show(1, false);
    probe();  // on screen, listening
    post(kestramondMenuDidShow, {{"lane", std::string("main")}, {"source", std::string("hotkey")}});
    advance(0.6);
    EXPECT_TRUE(shows("Waiting for your tap — press and let go"));
    post(kestramondMenuDidShow, {{"lane", std::string("main")}, {"source", std::string("control")}});
    advance(0.4);
    EXPECT_FALSE(shows("Done — press Continue"));
    advance(0.15);
    EXPECT_TRUE(shows("Done — press Continue"));
    EXPECT_TRUE(DiscoverProgress::done().contains("open"));

    press("main button");  // to the swipe lesson
    EXPECT_TRUE(shows("Hold ⌃ and swipe"));
    EXPECT_TRUE(shows("Waiting — hold the key and swipe to any pill")) << "a fresh lesson";
    post(kestramondTriggerFired, {{"lane", std::string("main")}, {"source", std::string("control")},
                                  {"gesture", std::string("tap")}});
    advance(0.6);
    EXPECT_FALSE(shows("Done — press Continue"));
    post(kestramondTriggerFired, {{"lane", std::string("main")}, {"source", std::string("control")},
                                  {"gesture", std::string("flick")}});
    advance(0.6);
    EXPECT_TRUE(shows("Done — press Continue"));
    EXPECT_TRUE(DiscoverProgress::done().contains("swipe"));

    press("main button");  // arrows
    post(OnboardingPractice::fired, {{"via", std::string("hand")}});
    advance(0.6);
    EXPECT_FALSE(shows("Done — press Continue"));
    post(OnboardingPractice::fired, {{"via", std::string("key")}});
    advance(0.6);
    EXPECT_TRUE(shows("Done — press Continue"));
    press("main button");
    EXPECT_TRUE(shows("Make it yours"));
    EXPECT_TRUE(shows("Finish"));
    EXPECT_FALSE(OnboardingPractice::onLessonPage());
    press("main button");
    EXPECT_FALSE(controller().window);
    EXPECT_TRUE(config().onboardingDone);
    EXPECT_EQ(config().onboardingVersion, 1);
}

// This test verifies the Continue button's pulse: a done lesson makes it swell to 1.07 and back
// every 0.75 s for as long as the page shows; the next page stops it at rest.
TEST_F(OnboardingTest, ContinuePulsesUntilThePageChanges) {
    controller().show(1, false);
    probe();  // on screen, listening
    const auto scale = [this] { return probe().find(tag("main button")).presented().scaleX; };
    EXPECT_EQ(scale(), 1);
    post(kestramondMenuDidShow, {{"source", std::string("control")}});
    advance(0.5);
    ASSERT_TRUE(shows("Done — press Continue"));
    // The tick landed a moment ago; from here a swell every other 0.75 s.
    for (int run = 1; run <= 6; ++run) {
        advance(0.75);
        EXPECT_NEAR(scale(), run % 2 == 1 ? 1.07 : 1, 0.01) << run;
    }
    advance(0.375);
    EXPECT_GT(scale(), 1.01);
    EXPECT_LT(scale(), 1.06);
    press("main button");
    advance(0.2);
    EXPECT_EQ(scale(), 1);
    advance(0.75);
    EXPECT_EQ(scale(), 1) << "the next page does not pulse";
}

// This test verifies the key chooser: choosing option saves it, the notice says what changed and
// a done lesson shows waiting again; Undo restores the bindings and hides the notice.
TEST_F(OnboardingTest, TheKeyChooserAndItsUndo) {
    controller().show(1, false);
    probe();  // on screen, listening
    post(kestramondMenuDidShow, {{"source", std::string("control")}});
    advance(0.6);
    ASSERT_TRUE(shows("Done — press Continue"));
    press("change key");
    press("key option");
    EXPECT_EQ(ShortcutsVisual::menuKey(), "option");
    EXPECT_TRUE(shows("Tap ⌥"));
    EXPECT_TRUE(shows("⌥ now opens your menu  ·  ⌃ now opens nothing — kept only if you press "
                      "Continue."));
    EXPECT_TRUE(shows("Waiting for your tap — press and let go"));
    advance(0.2);
    EXPECT_TRUE(writePicture(*controller().window, "onboarding-page-2-key-choice"));
    press("undo key");
    EXPECT_EQ(ShortcutsVisual::menuKey(), "control");
    EXPECT_FALSE(probe().exists(tag("change notice")));
    EXPECT_TRUE(KeyChoiceTrial::before()) << "a new trial starts at once";

    // A choice that Continue keeps.
    press("key shift");
    press("main button");
    EXPECT_FALSE(KeyChoiceTrial::before());
    EXPECT_EQ(ShortcutsVisual::menuKey(), "shift");
}

// This test verifies the ways out: closing sets only done, and undoes an open key choice;
// Skip sets the version too; a tour replaces an open onboarding; and the next launch's notice
// shows once, opening step 1 on "Show me".
TEST_F(OnboardingTest, CloseSkipToursAndTheUpdateNotice) {
    controller().show(1, false);
    press("change key");
    press("key command");
    controller().window->performClose();
    runUntilIdle();
    EXPECT_TRUE(config().onboardingDone);
    EXPECT_EQ(config().onboardingVersion, 0);
    EXPECT_EQ(ShortcutsVisual::menuKey(), "control") << "the untaken choice is undone";
    EXPECT_FALSE(OnboardingPractice::onLessonPage());
    ASSERT_TRUE(controller().window) << "a closed window is kept";
    controller().show(3, true);
    EXPECT_TRUE(shows("Tap ⌃ to open your menu")) << "the same window, at its own page";
    EXPECT_TRUE(OnboardingPractice::onLessonPage()) << "its lesson has the practice ring again";
    EXPECT_LT(controller().window->alphaValue(), 1);

    const Discover::Tour tour = *Discover::tour("layers");
    controller().show(tour);
    EXPECT_EQ(controller().window->title(), "Discover — " + tour.title);
    EXPECT_TRUE(shows(tour.title));
    EXPECT_FALSE(probe().exists(tag("skip")));
    EXPECT_TRUE(OnboardingPractice::onLessonPage());
    press("main button");
    EXPECT_FALSE(controller().window);
    EXPECT_EQ(config().onboardingVersion, 0) << "Done writes nothing";

    desktop().queueAlertAnswer(platform::ModalResponses::alertFirstButton);
    OnboardingWindowController::showUpdateNoticeIfNeeded();
    EXPECT_EQ(config().onboardingVersion, 1) << "written before the notice";
    advance(1.1);
    EXPECT_TRUE(journal().effects<platform::sim::AlertShown>().empty());
    advance(0.2);
    const auto alerts = journal().effects<platform::sim::AlertShown>();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].messageText, "New shortcuts in Kestramond");
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Show me", "Got it"}));
    ASSERT_TRUE(controller().window);
    EXPECT_TRUE(shows("Tap ⌃ to open your menu"));
    OnboardingWindowController::showUpdateNoticeIfNeeded();
    advance(2);
    EXPECT_EQ(journal().effects<platform::sim::AlertShown>().size(), 1u) << "once";

    press("skip");
    EXPECT_FALSE(controller().window);
    EXPECT_EQ(config().onboardingVersion, 1);
}

// This test verifies the pictures a new user sees: the five pages and every tour.
TEST_F(OnboardingTest, PicturesOfThePagesAndATour) {
    desktop().accessibilityTrusted = false;
    controller().show(0, false);
    for (int step = 0; step < 5; ++step) {
        if (step == 1) {
            desktop().accessibilityTrusted = true;
            advance(1.1);
        }
        if (step > 0) press("main button");
        if (step == 1) {
            post(kestramondMenuDidShow, {{"source", std::string("control")}});
            advance(0.8);  // ticked, and the tick's animations done
        }
        probe();
        EXPECT_TRUE(writePicture(*controller().window, "onboarding-page-" + std::to_string(step + 1)));
    }
    for (const Discover::Tour& tour : Discover::tours()) {
        controller().show(tour);
        probe();
        EXPECT_TRUE(writePicture(*controller().window, "onboarding-tour-" + tour.id));
    }
}

}  // namespace
}  // namespace kestramond::testing

namespace kestramond::testing {
namespace {

// This test verifies the developer snapshots: six files in the caches folder, each logged, the
// "-done" ones drawn done, no trial or lesson left behind; nothing while a window exists.
TEST_F(OnboardingTest, TheDeveloperSnapshotsWriteSixPages) {
    const auto files = OnboardingWindowController::writeSnapshots();
    std::vector<std::string> names;
    for (const auto& file : files) names.push_back(file.filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"onboarding-step2.png", "onboarding-step3.png",
                                               "onboarding-step2-done.png", "onboarding-step4.png",
                                               "onboarding-step4-done.png", "onboarding-step5.png"}));
    const auto lines = logged("[ONBOARDING] snapshot → ");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "[ONBOARDING] snapshot → " + files[0].string());
    EXPECT_FALSE(KeyChoiceTrial::before());
    EXPECT_FALSE(OnboardingPractice::onLessonPage());
    EXPECT_FALSE(ShortcutsVisual::probeShowsDone);
    for (const auto& file : files)
        std::filesystem::copy_file(file, platform::testing::snapshotPath(
                                             file.stem().string(), "tours"),
                                   std::filesystem::copy_options::overwrite_existing);

    controller().show(0, false);
    EXPECT_TRUE(OnboardingWindowController::writeSnapshots().empty());
}

}  // namespace
}  // namespace kestramond::testing
