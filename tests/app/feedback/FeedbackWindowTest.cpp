/*
 * Exercises the feedback window, which ends in a mail draft, and the small chip on the ring's
 * screen that opens it. Window tests call show(), work the hosted form through ControlActions, run
 * until idle and read the drafts from the journal. Sending, cancelling or closing makes the
 * controller let its window go, and the next show() builds a fresh form. Chip tests watch the
 * panel, its label's opacity over time and the frames reported through onFrameChange. Both
 * controllers are shared objects, and a developer build gets no chip.
 */
#include <gtest/gtest.h>

#include <string>

#include "Kestramond/app/FeedbackChipController.h"
#include "Kestramond/app/FeedbackWindowController.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Platform/appkit/Application.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimInput.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Controls.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond {
namespace {

using platform::Rect;
using platform::sim::MailDraftComposed;
using platform::testing::Probe;
using platform::ui::ControlActions;
namespace probe = platform::testing;

class FeedbackWindowTest : public platform::testing::PlatformFixture {
protected:
    FeedbackWindowController& controller() { return FeedbackWindowController::shared(); }
    platform::ui::HostingView& host() { return *controller().host(); }
    // Aims at the centre of the matched text and updates the host afterwards, so the next lookup
    // sees the state the click produced. Needs a window that show() has opened.
    void clickOn(const probe::Selector& selector) {
        Probe p(host());
        ASSERT_TRUE(ControlActions::click(host(), p.find(selector).center()));
        host().updateNow();
    }
    std::vector<MailDraftComposed> drafts() {
        return desktop().journal().effects<MailDraftComposed>();
    }
};

TEST_F(FeedbackWindowTest, BuildsAFloatingWindowSizedToItsForm) {
    controller().show();
    auto window = controller().window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->title(), "Send Feedback");
    EXPECT_EQ(window->level(), platform::WindowLevels::floating);
    EXPECT_EQ(window->frame().width(), 440);
    // The height follows the form, so it gets a lower bound where the width is exact.
    EXPECT_GT(window->frame().height(), 250);
    EXPECT_NE(window->collectionBehavior() & platform::CollectionBehavior::moveToActiveSpace, 0u);
    EXPECT_EQ(platform::Application::shared().keyWindow(), window.get());
    Probe p(host());
    EXPECT_TRUE(p.exists(probe::text("What happened? What did you expect?")));
    probe::snapshotPng(host(), "feedback_window");

    controller().show();
    EXPECT_EQ(controller().window(), window) << "a second show brings the same window forward";
}

TEST_F(FeedbackWindowTest, SendStaysDisabledForBlankTextAndDefaultsGiveABugWithDiagnostics) {
    controller().show();
    // Spaces, a line break and a tab all count as blank, so Return must neither draft a mail nor
    // close the window.
    ControlActions::type(host(), "  \n\t ");
    EXPECT_TRUE(ControlActions::key(host(), 36));
    EXPECT_TRUE(drafts().empty()) << "blank text: Send… is disabled";
    EXPECT_TRUE(controller().window());

    // One visible character is enough to enable sending.
    ControlActions::type(host(), "x");
    ControlActions::key(host(), 36);
    runUntilIdle();
    ASSERT_EQ(drafts().size(), 1u);
    EXPECT_EQ(drafts()[0].subject, "Kestramond bug report (1.0.0)");
    EXPECT_EQ(drafts()[0].attachments.size(), 1u) << "diagnostics go along by default";
    EXPECT_FALSE(controller().window()) << "sending closes the window";
}

TEST_F(FeedbackWindowTest, AnIdeaWithoutDiagnosticsKeepsTheMessageUntrimmed) {
    controller().show();
    clickOn(probe::text("Idea"));
    // The checkbox starts on, so this one click turns it off and the draft goes without an
    // attachment.
    clickOn(probe::text("Include diagnostics"));
    ControlActions::type(host(), "\n\nleading breaks");
    Probe p(host());
    ASSERT_TRUE(ControlActions::click(host(), p.find(probe::text("Send…")).center()));
    runUntilIdle();
    ASSERT_EQ(drafts().size(), 1u);
    EXPECT_EQ(drafts()[0].subject, "Kestramond idea report (1.0.0)");
    EXPECT_TRUE(drafts()[0].attachments.empty());
    // Two line breaks, 14 characters and the line break after the message make 17; trimming would
    // have dropped the first two.
    EXPECT_EQ(drafts()[0].body.substr(0, 17), "\n\nleading breaks\n");
}

TEST_F(FeedbackWindowTest, CancelThenShowStartsAFreshForm) {
    controller().show();
    clickOn(probe::text("Other"));
    ControlActions::type(host(), "half written");
    // Held here so that, once the controller has let go, its visibility can be checked and the
    // next window compared with it.
    auto first = controller().window();
    EXPECT_TRUE(ControlActions::key(host(), 53)) << "Escape is Cancel";
    runUntilIdle();
    EXPECT_FALSE(controller().window());
    EXPECT_FALSE(first->isVisible());

    controller().show();
    EXPECT_NE(controller().window(), first);
    Probe p(host());
    EXPECT_TRUE(p.exists(probe::text("What happened? What did you expect?")));
    // Semibold marks the chosen kind, so Bug is selected again and the earlier Other is forgotten.
    EXPECT_EQ(p.find(probe::text("Bug")).font().weight, platform::drawing::FontWeight::semibold);
    EXPECT_EQ(p.find(probe::text("Other")).font().weight, platform::drawing::FontWeight::regular);
    ControlActions::type(host(), "y");
    ControlActions::key(host(), 36);
    runUntilIdle();
    ASSERT_EQ(drafts().size(), 1u);
    EXPECT_EQ(drafts()[0].attachments.size(), 1u) << "the checkbox is on again";
    EXPECT_NE(drafts()[0].subject.find(" bug report"), std::string::npos);
}

TEST_F(FeedbackWindowTest, TheCloseButtonEmptiesTheWindow) {
    controller().show();
    // Closes the window itself, without going through the form's Cancel; the controller must still
    // drop it.
    controller().window()->close();
    runUntilIdle();
    EXPECT_FALSE(controller().window());
}

class FeedbackChipTest : public platform::testing::PlatformFixture {
protected:
    FeedbackChipController& chip() { return FeedbackChipController::shared(); }
    std::vector<Rect> told;
    // Call this before show() or prewarm(), or the first frame reported is missed.
    void listen() {
        chip().onFrameChange = [this](Rect r) { told.push_back(r); };
    }
};

TEST_F(FeedbackChipTest, SitsInsideTheBottomRightOfTheRingsScreenAndTellsItsFrame) {
    desktop().addScreen(platform::sim::Desktop::screen({1512, 0}, {1920, 1080}, 1));
    listen();
    // x = 2000 lies on the added screen, which spans 1512 to 3432. With a visible frame reaching
    // 3432 the chip starts at 3432 - 132 - 16 = 3284.
    platform::Panel ring({2000, 400, 300, 300}, platform::StyleMask::nonactivatingPanel,
                         platform::BackingStore::buffered, false);
    chip().show(&ring);
    ASSERT_TRUE(chip().panel());
    const Rect visible = platform::sim::Desktop::screen({1512, 0}, {1920, 1080}, 1).visibleFrame;
    const Rect expected(visible.maxX() - 132 - 16, visible.minY() + 16, 132, 34);
    EXPECT_EQ(chip().panel()->frame(), expected);
    EXPECT_TRUE(chip().panel()->isVisible());
    EXPECT_EQ(chip().panel()->level(), 102);
    EXPECT_TRUE(StationarySpace::isPinned(*chip().panel()));
    EXPECT_NE(platform::Application::shared().keyWindow(), chip().panel().get());
    ASSERT_EQ(told, std::vector<Rect>{expected});

    chip().hide();
    EXPECT_FALSE(chip().panel()->isVisible());
    EXPECT_EQ(told.back(), Rect{}) << "no area stays reserved";

    Probe p(*chip().host());
    probe::snapshotPng(*chip().host(), "feedback_chip");
}

TEST_F(FeedbackChipTest, ADeveloperBuildBuildsNothingAndOnlyHearsTheZeroRectangle) {
    platform::Bundle::main().setDeveloperBuild(true);
    listen();
    // The three calls give one report between them, the zero rectangle, and leave no panel behind.
    chip().prewarm();
    chip().show(nullptr);
    chip().hide();
    EXPECT_FALSE(chip().panel());
    EXPECT_EQ(told, std::vector<Rect>{Rect{}});
}

TEST_F(FeedbackChipTest, PrewarmParksThePanelPastTheRightEdgeForOneTurn) {
    testing::LogCapture log;
    chip().prewarm();
    auto panel = chip().panel();
    ASSERT_TRUE(panel);
    // The screen is 1512 wide, so the panel is drawn 100 points past its edge at zero opacity.
    // After one turn it is hidden with its opacity back at 1, ready for a real show.
    EXPECT_EQ(panel->frame().origin, platform::Point(1512 + 100, 0));
    EXPECT_EQ(panel->alphaValue(), 0);
    EXPECT_TRUE(panel->isVisible());
    runUntilIdle();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->alphaValue(), 1);
    EXPECT_TRUE(log.contains("[FEEDBACKCHIP] prewarmed (panel rendered once, parked out)"));
}

TEST_F(FeedbackChipTest, HoverRaisesTheLabelAndTheBorderOverAnEaseOut) {
    chip().show(nullptr);
    auto& host = *chip().host();
    Probe p(host);
    auto label = [&] { return p.find(probe::text("Feedback")).presented().opacity; };
    EXPECT_DOUBLE_EQ(label(), 0.75);
    // The middle of the 132 by 34 chip. After 0.075 s the label is still on its way; after 0.175 s
    // it has reached 1.
    ControlActions::hover(host, platform::Point{66, 17});
    host.updateNow();
    advance(0.075);
    host.updateNow();
    EXPECT_GT(label(), 0.75);
    EXPECT_LT(label(), 1.0);
    advance(0.1);
    host.updateNow();
    EXPECT_DOUBLE_EQ(label(), 1.0);
    ControlActions::hover(host, std::nullopt);
    advance(0.2);
    host.updateNow();
    EXPECT_DOUBLE_EQ(label(), 0.75);
}

TEST_F(FeedbackChipTest, AClickOnTheChipOpensTheFeedbackWindow) {
    input().setDeliverToThisApplication(true);
    chip().show(nullptr);
    // The pointer goes to the chip first, since the press and release are sent without a position.
    desktop().setPointer(chip().panel()->frame().center());
    input().mouseDown();
    input().mouseUp();
    runUntilIdle();
    ASSERT_TRUE(FeedbackWindowController::shared().window());
    EXPECT_TRUE(FeedbackWindowController::shared().window()->isVisible());
}

}  // namespace
}  // namespace kestramond
