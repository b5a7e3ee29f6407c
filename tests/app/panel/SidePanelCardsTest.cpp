#include <gtest/gtest.h>

#include "Kestramond/tours/IntroWindowController.h"
#include "Kestramond/tours/OnboardingWindowController.h"

#include <regex>

#include "Kestramond/actions/UpdaterManager.h"
#include "Kestramond/config/DesignProfile.h"
#include "Kestramond/panel/SidePanelController.h"
#include "Kestramond/panel/SidePanelView.h"
#include "Kestramond/phone/PhoneRemote.h"
#include "Kestramond/tours/DiscoverProgress.h"
#include "KestramondCore/guides/Discover.h"
#include "PanelFixture.h"
#include "Platform/appkit/AppKitTypes.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"

namespace kestramond::testing {
namespace {

class SidePanelCardsTest : public PanelFixture {
protected:
    bool tourRowHas(const std::string& id, const std::string& button) {
        return probe().find(tag("tour " + id)).contains(tag("capsule " + button));
    }
};

// This test verifies the switches of the look, app and try-outs cards: the first display saves
// nothing; a switch that goes through the app's delegate changes only the panel's copy under
// another delegate, and with the app saves exactly its key; the others save their key either way.
TEST_F(SidePanelCardsTest, EachSwitchSavesItsKeyThroughItsOwner) {
    struct Case {
        SidePanelTab tab;
        const char* title;
        const char* path;
        bool viaApp;
    } cases[] = {
        {SidePanelTab::look, "Pointer trail", "mouseTrail", true},
        {SidePanelTab::look, "Glide trail", "glideTrail", true},
        {SidePanelTab::look, "Round bottom corners", "roundBottomCorners", true},
        {SidePanelTab::app, "Pomodoro", "pomodoroEnabled", true},
        {SidePanelTab::app, "Launch at login", "launchAtLogin", false},
        {SidePanelTab::tryouts, "Open folders on hover", "folderOpensOnHover", false},
        {SidePanelTab::tryouts, "Catch the swipe", "folderGlideCatch", false},
    };
    for (bool launched : {false, true}) {
        if (launched) launchApp();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.title) + (launched ? " with the app" : " alone"));
            EXPECT_EQ(savedBy([&] { mount(c.tab); }).saves, 0u);
            const bool was = isOn(c.title);
            Saved flipped = savedBy([&] { flip(c.title); });
            EXPECT_EQ(isOn(c.title), !was);
            if (c.viaApp && !launched) {
                EXPECT_EQ(flipped.saves, 0u);
                continue;
            }
            EXPECT_EQ(flipped.paths, std::set<std::string>{c.path});
            EXPECT_EQ(flipped.saves, 1u);
            EXPECT_EQ(savedBy([&] { flip(c.title); }).paths, std::set<std::string>{c.path});
        }
    }
}

// This test verifies the custom pointer: on stores the dot everywhere, off stores the system
// pointer and leaves the scope alone.
TEST_F(SidePanelCardsTest, CustomPointerStoresTheStyleAndScope) {
    editConfig([](RadialConfig& c) {
        c.cursorStyle = "system";
        c.cursorScope = "local";
    });
    launchApp();
    mount(SidePanelTab::look);
    flip("Custom pointer");
    EXPECT_EQ(live().cursorStyle, "dot");
    EXPECT_EQ(live().cursorScope, "global");
    editConfig([](RadialConfig& c) { c.cursorScope = "local"; });
    mount(SidePanelTab::look);
    Saved off = savedBy([&] { flip("Custom pointer"); });
    EXPECT_EQ(live().cursorStyle, "system");
    EXPECT_EQ(live().cursorScope, "local");
    EXPECT_EQ(off.paths, std::set<std::string>{"cursorStyle"});
}

// This test verifies the two size sliders: their whole steps counted from zero (halves away
// from zero), one save per change, and the active design profile following only a valid index.
TEST_F(SidePanelCardsTest, SizeSlidersStepAndTheActiveProfileFollows) {
    struct Case {
        const char* slider;
        double set, stored;
        std::int64_t profileIndex;
        std::set<std::string> paths;
    } cases[] = {
        {"Pill size", 50.4, 50, 0, {"appearance.pillSize", "designProfiles"}},
        {"Pill size", 80.5, 81, -1, {"appearance.pillSize"}},
        {"Ring spacing", 131, 132, 0, {"appearance.orbitRadius", "designProfiles"}},
        {"Ring spacing", 151.2, 152, 1, {"appearance.orbitRadius"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slider) + " " + std::to_string(c.set));
        editConfig([&](RadialConfig& config) {
            DesignProfile profile;
            profile.name = "Mine";
            config.designProfiles = {profile};
            config.activeProfileIndex = c.profileIndex;
        });
        mount(SidePanelTab::look);
        Saved moved = savedBy([&] { probe().find(tag(std::string("slider ") + c.slider)).setValue(c.set); });
        EXPECT_EQ(moved.paths, c.paths);
        EXPECT_EQ(moved.saves, 1u);
        const double stored = std::string(c.slider) == "Pill size" ? live().appearance.pillSize
                                                                   : live().appearance.orbitRadius;
        EXPECT_DOUBLE_EQ(stored, c.stored);
        if (c.profileIndex == 0) {
            EXPECT_EQ(live().designProfiles.at(0).appearance, live().appearance);
        }
    }
}

// This test verifies the Discover card: the count, every row's button by its mark, a mark made
// elsewhere showing in the open card, a tour started only after the panel hides, and the
// reminders switch writing false even when the key was never set.
TEST_F(SidePanelCardsTest, DiscoverCountsToursAndStartsThem) {
    platform::UserDefaults::standard().remove("suggestionReminders");
    Probe& p = mount(SidePanelTab::app);
    EXPECT_TRUE(p.exists(text("0 of 6 tours")));
    for (const auto& tour : Discover::tours()) EXPECT_TRUE(tourRowHas(tour.id, "Start"));

    DiscoverProgress::mark("swipe");
    settle();
    EXPECT_TRUE(probe().exists(text("1 of 6 tours")));
    EXPECT_TRUE(tourRowHas("swipe", "Again"));
    EXPECT_TRUE(tourRowHas("open", "Start"));

    SidePanelController::shared().show();
    runUntilIdle();
    forgetLogged();
    probe().find(tag("tour arrows")).find(tag("capsule Start")).find(control(Kind::button)).press();
    settle();
    EXPECT_EQ(logged("[SIDEPANEL] hide").size(), 1u);
    ASSERT_TRUE(OnboardingWindowController::shared().window);
    EXPECT_EQ(OnboardingWindowController::shared().window->title(),
              "Discover — " + Discover::tour("arrows")->title);

    for (const auto& tour : Discover::tours()) DiscoverProgress::mark(tour.id);
    settle();
    EXPECT_TRUE(probe().exists(text("6 of 6 tours")));
    EXPECT_TRUE(probe().exists(text("You have seen everything — take any tour again any time")));
    for (const auto& tour : Discover::tours()) EXPECT_TRUE(tourRowHas(tour.id, "Again"));

    ASSERT_TRUE(isOn("Suggestion reminders")) << "on while the key is missing";
    flip("Suggestion reminders");
    EXPECT_EQ(platform::UserDefaults::standard().boolean("suggestionReminders"), false);
}

// This test verifies the phone card: off shows only its switch; on starts the remote and shows
// the four-digit pairing code; off again keeps the code.
TEST_F(SidePanelCardsTest, PhoneCardShowsTheCodeWhileOn) {
    Probe& p = mount(SidePanelTab::app);
    EXPECT_TRUE(p.exists(tag("toggle Enabled")));
    EXPECT_FALSE(p.exists(tag("value Pairing code")));
    PhoneRemote::shared().setPortForTesting(0);
    flip("Enabled");
    EXPECT_TRUE(PhoneRemote::shared().store().enabled);
    const std::string code = probe().find(tag("value Pairing code")).text();
    EXPECT_TRUE(std::regex_match(code, std::regex("[0-9]{4}"))) << code;
    EXPECT_TRUE(PhoneRemote::shared().codeShowing()) << "pairing opens while the code shows";
    flip("Enabled");
    EXPECT_FALSE(probe().exists(tag("value Pairing code")));
    EXPECT_FALSE(PhoneRemote::shared().codeShowing());
    EXPECT_FALSE(PhoneRemote::shared().store().enabled);
    EXPECT_EQ(PhoneRemote::shared().store().code, code);
}

// This test verifies a code replaced while the card shows it (wrong codes from the network) is
// shown at once, and pairing stays open under the new code.
TEST_F(SidePanelCardsTest, AReplacedPairingCodeShowsAtOnce) {
    PhoneRemote::shared().setPortForTesting(0);
    PhoneRemote::shared().setEnabled(true);
    mount(SidePanelTab::app);
    const std::string before = probe().find(tag("value Pairing code")).text();
    const std::string after = before == "4821" ? "4822" : "4821";
    PhoneRemote::shared().setCodeForTesting(after);
    platform::NotificationCenter::default_().post(PhoneRemote::kCodeChangedNotification);
    settle();
    EXPECT_EQ(probe().find(tag("value Pairing code")).text(), after);
    EXPECT_TRUE(PhoneRemote::shared().codeShowing());
    PhoneRemote::shared().setEnabled(false);
}

// This test verifies the backup buttons open the export and import panels above the side panel
// without hiding it.
TEST_F(SidePanelCardsTest, BackupOpensTheSystemPanelsWithoutHiding) {
    mount(SidePanelTab::app);
    forgetLogged();
    probe().find(tag("export")).press();
    probe().find(tag("import")).press();
    settle();
    const auto setUps = journal().effects<platform::sim::FilePanelSetUp>();
    ASSERT_EQ(setUps.size(), 2u);
    EXPECT_EQ(setUps[0].title, "Export Kestramond config");
    EXPECT_FALSE(setUps[0].open);
    EXPECT_EQ(setUps[1].title, "Import Kestramond config");
    EXPECT_TRUE(setUps[1].open);
    EXPECT_TRUE(logged("[SIDEPANEL] hide").empty());
}

// This test verifies the About card's texts: the version, and the last check line never (no
// updater here) or relative to now.
TEST_F(SidePanelCardsTest, AboutShowsVersionAndLastCheck) {
    Probe& p = mount(SidePanelTab::app);
    EXPECT_TRUE(p.find(tag("about")).contains(text(UpdaterManager::currentVersion())));
    EXPECT_TRUE(p.find(tag("about")).contains(text("Update checked: never")));
    EXPECT_EQ(SidePanelView::lastCheckLine(std::nullopt), "Update checked: never");
    const platform::Date fiveAgo = platform::Clock::shared().now().adding(-300);
    EXPECT_EQ(SidePanelView::lastCheckLine(fiveAgo), "Update checked: 5 min. ago");
}

// This test verifies "Show Intro": the panel hides first, then the app plays the intro; under
// another delegate only the hide happens.
TEST_F(SidePanelCardsTest, ShowIntroHidesThenPlaysThroughTheApp) {
    const auto press = [&] {
        SidePanelController::shared().show();
        runUntilIdle();
        forgetLogged();
        StandInCalls::clear();
        mount(SidePanelTab::app);
        probe().find(tag("capsule Show Intro")).find(control(Kind::button)).press();
        settle();
    };
    press();
    EXPECT_EQ(logged("[SIDEPANEL] hide").size(), 1u);
    EXPECT_FALSE(IntroWindowController::shared().window());
    launchApp();
    press();
    EXPECT_EQ(logged("[SIDEPANEL] hide").size(), 1u);
    EXPECT_TRUE(IntroWindowController::shared().window());
}

// This test verifies the reset: the panel hides before the question; "Cancel" leaves config.json
// byte for byte; "Reset" keeps the menus, site pills, ignored apps and the two one-time flags and
// takes everything else, launch at login included, from the shipped defaults.
TEST_F(SidePanelCardsTest, ResetKeepsFiveFieldsAndCancelKeepsTheFile) {
    editConfig([](RadialConfig& c) {
        c.onboardingDone = true;
        c.launcherSeeded = true;
        c.appBlacklist = {"com.example.ignored"};
        c.menus.erase(std::prev(c.menus.end()));
        c.siteSlices["example.com"] = {SliceConfig{}};
        c.launchAtLogin = !ConfigManager::shippedDefaults().launchAtLogin;
        c.soundVolume = 0.123;
        c.appearance.pillSize = 80;
    });
    runUntilIdle();
    const RadialConfig before = live();
    ASSERT_NE(before.menus, ConfigManager::shippedDefaults().menus);
    const auto file = AppPaths::configDir() / "config.json";
    const std::string bytes = platform::Files::read(file).bytes;
    SidePanelController::shared().show();
    runUntilIdle();
    forgetLogged();

    desktop().queueAlertAnswer(platform::ModalResponses::alertFirstButton + 1);
    SidePanelView::confirmReset();
    runUntilIdle();
    EXPECT_EQ(logged("[SIDEPANEL] hide").size(), 1u) << "hidden whatever the answer";
    EXPECT_EQ(platform::Files::read(file).bytes, bytes);

    desktop().queueAlertAnswer(platform::ModalResponses::alertFirstButton);
    SidePanelView::confirmReset();
    runUntilIdle();
    const RadialConfig& after = live();
    EXPECT_EQ(after.menus, before.menus);
    EXPECT_EQ(after.siteSlices, before.siteSlices);
    EXPECT_EQ(after.appBlacklist, before.appBlacklist);
    EXPECT_TRUE(after.onboardingDone);
    EXPECT_TRUE(after.launcherSeeded);
    EXPECT_EQ(after.launchAtLogin, ConfigManager::shippedDefaults().launchAtLogin);
    EXPECT_DOUBLE_EQ(after.soundVolume, ConfigManager::shippedDefaults().soundVolume);
    EXPECT_EQ(after.appearance, ConfigManager::shippedDefaults().appearance);
}

}  // namespace
}  // namespace kestramond::testing
