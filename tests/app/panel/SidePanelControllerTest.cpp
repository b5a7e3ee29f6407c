#include "Kestramond/panel/SidePanelController.h"

#include <gtest/gtest.h>

#include "Kestramond/panel/SidePanelView.h"
#include "Kestramond/phone/PhoneRemote.h"
#include "Kestramond/tours/GestureDemoPopup.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/windows/StationarySpace.h"
#include "PanelFixture.h"
#include "Platform/drawing/Layer.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"

namespace kestramond::testing {
namespace {

class SidePanelControllerTest : public PanelFixture {
protected:
    SidePanelController& side() { return SidePanelController::shared(); }
    ZonePanel& panel() { return *side().panel(); }
    double slideX() {
        auto* content = panel().contentView();
        return content && content->layer() ? content->layer()->presentation()->transform().m41 : 0;
    }
    std::vector<std::string> costMarks() {
        std::vector<std::string> names;
        const auto lines = logged("[PANEL-COST] scroll=");
        if (lines.empty()) return names;
        std::string line = lines.back();
        for (std::size_t at = line.find(' '); at != std::string::npos;
             at = line.find(' ', at + 1)) {
            const std::size_t eq = line.find('=', at);
            if (eq != std::string::npos) names.push_back(line.substr(at + 1, eq - at - 1));
        }
        return names;
    }
};

// This test verifies a first show rebuilds and places the panel against the right edge of the
// pointer's screen, from the bottom of the screen to the bottom of its menu bar, sliding in from
// 440 pt while it fades in; the cost line names every mark.
TEST_F(SidePanelControllerTest, TheFirstShowRebuildsAndSlidesInAtTheRightEdge) {
    side().show();
    ASSERT_NE(side().panel(), nullptr);
    EXPECT_EQ(side().openCount(), 1);
    EXPECT_TRUE(side().builtFor().has_value());
    EXPECT_EQ(side().opens().count(), 0);
    const platform::Rect frame = panel().frame();
    EXPECT_EQ(frame,
              (platform::Rect{1512 - 440, 0, 440, 982 - platform::sim::Desktop::kMenuBarHeight}));
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().level(), 102);
    EXPECT_EQ(panel().collectionBehavior(), 257u);
    EXPECT_FALSE(panel().canBecomeKey());
    EXPECT_FALSE(panel().canBecomeMain());
    EXPECT_TRUE(StationarySpace::isPinned(panel()));
    EXPECT_NEAR(slideX(), 440, 1e-9) << "the slide starts a whole width out";
    EXPECT_NEAR(panel().alphaValue(), 0, 1e-9);
    advance(0.14);
    EXPECT_GT(slideX(), 0);
    EXPECT_LT(slideX(), 220);
    advance(0.2);
    EXPECT_NEAR(slideX(), 0, 1e-9);
    EXPECT_NEAR(panel().alphaValue(), 1, 1e-9);
    EXPECT_EQ(costMarks(), (std::vector<std::string>{"scroll", "rebuilt", "frame+order+slide",
                                                     "order", "veil", "total"}));
    EXPECT_EQ(logged("[SIDEPANEL] show").size(), 1u);
    EXPECT_EQ(logged("[PANEL-COST] next runloop turn").size(), 1u);
    EXPECT_EQ(HotkeyManager::sidePanelFrameForTap(), frame) << "the closing gate is armed";
}

// This test verifies a show with nothing changed only counts an open, and every source of the
// snapshot makes the next show rebuild.
TEST_F(SidePanelControllerTest, AnEqualSnapshotOnlyCountsTheOpenAnyChangeRebuilds) {
    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"configuration", [] { editConfig([](RadialConfig& c) { c.showFPS = !c.showFPS; }); }},
        {"phone",
         [] {
             PhoneRemote::shared().setPortForTesting(0);
             PhoneRemote::shared().setEnabled(!PhoneRemote::shared().enabled());
         }},
        {"pairing code", [] { PhoneRemote::shared().setCodeForTesting("4711"); }},
        {"pin",
         [] { SidePanelController::shared().setPinned(!SidePanelController::shared().pinned()); }},
        {"transparency", [this] { desktop().reduceTransparency = !desktop().reduceTransparency; }},
        {"arm charge", [] { platform::UserDefaults::standard().set("dev.armCharge", true); }},
        {"speed chip", [] { platform::UserDefaults::standard().set("dev.animSpeedChip", false); }},
        {"guide bench", [] { platform::UserDefaults::standard().set("dev.guideBench", true); }},
        {"fast hand", [] { platform::UserDefaults::standard().set("dev.fastHandGlide", true); }},
        {"folder glide rule",
         [] { platform::UserDefaults::standard().set("dev.folderGlideAlways", false); }},
        {"reminders", [] { platform::UserDefaults::standard().set("suggestionReminders", false); }},
    };
    side().show();
    side().show();
    EXPECT_EQ(side().opens().count(), 1) << "the second show is light";
    EXPECT_EQ(costMarks()[1], "light");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int lights = side().opens().count();
        c.change();
        side().show();
        EXPECT_EQ(side().opens().count(), lights) << "rebuilt, not counted";
        EXPECT_EQ(costMarks()[1], "rebuilt");
        side().show();
        EXPECT_EQ(side().opens().count(), lights + 1);
    }
}

// This test verifies a hide stamps, cancels recordings, hides the film popup and clears the gate
// every time, but slides, fades and logs only a visible panel, ordering it out at the fade's end.
TEST_F(SidePanelControllerTest, HideSlidesOutAndOrdersOutAtTheEndOfItsFade) {
    int cancels = 0;
    auto token = platform::NotificationCenter::default_().addObserver(
        "HotkeyRecorderField.cancelRecording", [&](const platform::Notification&) { ++cancels; });
    GestureDemoPopup::shared().show(GestureDemo::Kind::letGo, {500, 400, 300, 40},
                                    {480, 0, 440, 900}, {0, 0, 1512, 944});
    side().hide();
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(GestureDemoPopup::shared().showing()) << "the film beside a row goes too";
    EXPECT_TRUE(logged("[SIDEPANEL] hide").empty()) << "nothing to hide";

    side().show();
    advance(1);
    side().hide();
    EXPECT_EQ(cancels, 2);
    EXPECT_FALSE(HotkeyManager::sidePanelFrameForTap());
    EXPECT_TRUE(panel().isVisible()) << "it fades first";
    advance(0.11);
    EXPECT_GT(slideX(), 0);
    EXPECT_LT(slideX(), 220) << "ease-in: slow at first";
    advance(0.2);
    EXPECT_FALSE(panel().isVisible());
    EXPECT_NEAR(slideX(), 440, 1e-9);
    EXPECT_EQ(logged("[SIDEPANEL] hide").size(), 1u);
    platform::NotificationCenter::default_().removeObserver(token);
}

// This test verifies the phone may pair only while the panel shows its code: showing the app tab
// with the remote on opens pairing, the end of the hide's fade closes it, and another show opens
// it again without a rebuild.
TEST_F(SidePanelControllerTest, PairingIsOpenWhileThePanelShowsTheCode) {
    PhoneRemote::shared().setPortForTesting(0);
    PhoneRemote::shared().setEnabled(true);
    SidePanelView::lastTab() = SidePanelTab::app;
    EXPECT_FALSE(PhoneRemote::shared().codeShowing());
    side().show();
    advance(1);
    EXPECT_TRUE(PhoneRemote::shared().codeShowing());
    side().hide();
    advance(1);
    EXPECT_FALSE(panel().isVisible());
    EXPECT_FALSE(PhoneRemote::shared().codeShowing()) << "a hidden code opens nothing";
    side().show();
    advance(1);
    EXPECT_TRUE(PhoneRemote::shared().codeShowing());
    EXPECT_EQ(side().opens().count(), 1) << "the same panel, shown again";
    PhoneRemote::shared().setEnabled(false);
}

// This test verifies the launch prewarm, which renders the app tab at alpha 0 off screen for a
// turn, never opens pairing: the code is not on screen until a real show.
TEST_F(SidePanelControllerTest, ThePrewarmDoesNotOpenPairing) {
    PhoneRemote::shared().setPortForTesting(0);
    PhoneRemote::shared().setEnabled(true);
    SidePanelView::lastTab() = SidePanelTab::app;
    side().prewarm();
    ASSERT_TRUE(panel().isVisible()) << "parked for its turn";
    EXPECT_FALSE(PhoneRemote::shared().codeShowing()) << "the parked code opens nothing";
    runUntilIdle();
    EXPECT_FALSE(PhoneRemote::shared().codeShowing());
    side().show();
    advance(1);
    EXPECT_TRUE(PhoneRemote::shared().codeShowing()) << "a real show opens it";
    PhoneRemote::shared().setEnabled(false);
}

// This test verifies a show during the fade-out turns the panel around: it stays up, keeps its
// frame, and the fade's end says so instead of ordering it out.
TEST_F(SidePanelControllerTest, AShowDuringTheFadeKeepsThePanelUp) {
    side().show();
    advance(1);
    const platform::Rect frame = panel().frame();
    side().hide();
    advance(0.1);
    desktop().setPointer({10, 10});
    side().show();
    advance(1);
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().frame(), frame);
    EXPECT_NEAR(panel().alphaValue(), 1, 1e-9);
    EXPECT_EQ(logged("[SIDEPANEL] fade-out done — the panel was shown again, it stays").size(), 1u);
}

// This test verifies a show on a visible panel keeps its frame and alpha, restarts the slide from
// 440 pt and arms the gate again.
TEST_F(SidePanelControllerTest, AShowWhileVisibleRestartsTheSlideOnly) {
    side().show();
    advance(1);
    HotkeyManager::setSidePanelFrameForTap(std::nullopt);
    side().show();
    EXPECT_NEAR(panel().alphaValue(), 1, 1e-9);
    EXPECT_NEAR(slideX(), 440, 1e-9);
    EXPECT_EQ(HotkeyManager::sidePanelFrameForTap(), panel().frame());
}

// This test verifies the ring's show moves an unpinned panel aside, a pinned one stays and has no
// gate, and unpinning a visible panel arms the gate at once.
TEST_F(SidePanelControllerTest, PinnedPanelsStayAndHaveNoGate) {
    side().show();
    advance(1);
    side().setPinned(true);
    EXPECT_FALSE(HotkeyManager::sidePanelFrameForTap());
    side().yieldToMenu();
    advance(1);
    EXPECT_TRUE(panel().isVisible());
    side().setPinned(false);
    EXPECT_EQ(HotkeyManager::sidePanelFrameForTap(), panel().frame());
    EXPECT_EQ(logged("[SIDEPANEL] pin → ").size(), 2u);
    EXPECT_EQ(logged("[SIDEPANEL] pin → false").size(), 1u);
    side().yieldToMenu();
    advance(1);
    EXPECT_FALSE(panel().isVisible());
}

// This test verifies the column keeps its scroll position across a hide of 10 s or less and is
// back at the top after a longer one.
TEST_F(SidePanelControllerTest, TheScrollResetsOnlyAfterMoreThanTenSecondsHidden) {
    SidePanelView::lastTab() = SidePanelTab::look;
    side().show();
    advance(1);
    platform::ui::HostingView& host = *side().host();
    host.updateNow();
    ASSERT_TRUE(host.scrollWheel({200, 400}, 0, 300));
    const auto scrolled = host.firstScrollOffset();
    ASSERT_TRUE(scrolled && scrolled->y > 0);
    side().hide();
    advance(10);
    side().show();
    host.updateNow();
    EXPECT_EQ(host.firstScrollOffset(), scrolled);
    side().hide();
    advance(10.5);
    side().show();
    host.updateNow();
    EXPECT_EQ(host.firstScrollOffset(), (platform::Point{0, 0}));
}

// This test verifies placement on a second screen under the pointer, one whose menu bar takes
// 24 pt, and that a visible panel does not follow the pointer to another screen.
TEST_F(SidePanelControllerTest, ThePanelStandsOnThePointersScreen) {
    platform::sim::SimScreen second;
    second.frame = {1512, 100, 1200, 800};
    second.visibleFrame = {1512, 100, 1200, 776};
    second.scale = 1;
    desktop().addScreen(second);
    desktop().setPointer({2000, 400});
    side().show();
    EXPECT_EQ(panel().frame(), (platform::Rect{1512 + 1200 - 440, 100, 440, 776}));
    desktop().setPointer({100, 100});
    side().show();
    EXPECT_EQ(panel().frame().minX(), 1512 + 1200 - 440) << "a visible panel stays";
}

// This test verifies the launch prewarm builds and renders the panel off screen at alpha 0 and
// orders it out a turn later; a second prewarm does nothing, and the first show still rebuilds.
TEST_F(SidePanelControllerTest, PrewarmRendersOnceOffScreen) {
    side().prewarm();
    ASSERT_NE(side().panel(), nullptr);
    EXPECT_GE(panel().frame().minX(), 1512) << "parked past the right edge";
    EXPECT_EQ(panel().alphaValue(), 0);
    ASSERT_NE(side().host(), nullptr);
    EXPECT_NE(side().host()->root(), nullptr) << "laid out once";
    runUntilIdle();
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(logged("[SIDEPANEL] prewarmed (built + rendered once, parked out)").size(), 1u);
    ZonePanel* made = side().panel();
    side().prewarm();
    EXPECT_EQ(side().panel(), made);
    side().show();
    EXPECT_EQ(costMarks()[1], "rebuilt");
}

// This test verifies that with no display at all a show counts the open but places nothing and
// arms no gate, and that "dev.panelSnapshot" asks for one screenshot 0.8 s after each show.
TEST_F(SidePanelControllerTest, NoScreenStopsTheShowAndTheDeveloperShotFollowsEachShow) {
    desktop().setScreens({});
    side().show();
    EXPECT_EQ(side().openCount(), 1);
    EXPECT_FALSE(panel().isVisible());
    EXPECT_FALSE(HotkeyManager::sidePanelFrameForTap());

    desktop().setScreens({platform::sim::Desktop::screen({0, 0}, {1512, 982}, 2)});
    platform::UserDefaults::standard().set("dev.panelSnapshot", true);
    side().show();
    // Without the capture permission each shot says so, and asks nothing.
    const std::string refused =
        "[SNAP] panel-snapshot: no Screen Recording grant \u2014 nothing asked, nothing shot";
    advance(0.7);
    EXPECT_EQ(logged(refused).size(), 0u);
    advance(0.2);
    EXPECT_EQ(logged(refused).size(), 1u);
    side().show();
    advance(1);
    EXPECT_EQ(logged(refused).size(), 2u) << "light shows too";
}

}  // namespace
}  // namespace kestramond::testing
