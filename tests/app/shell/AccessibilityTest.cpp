/*
 * Checks how the app asks for the Accessibility permission and how it tracks the system's display
 * options, against a simulated desktop. Each test sets the desktop's state and the configuration
 * first, then triggers one action and reads the result from the effects journal or the log. The
 * table-driven tests run their cases in order on the same fixture, so what one case leaves behind
 * reaches the next unless it is cleared.
 */
#include <memory>
#include <string>
#include <vector>

#include "ConfigEdit.h"
#include "Kestramond/actions/AccessibilityGrant.h"
#include "Kestramond/app/AccessibilityPrefs.h"
#include "Kestramond/app/AppDelegate.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "ShellFixture.h"

namespace kestramond {
namespace {

using platform::ModalResponses::alertFirstButton;
using platform::ModalResponses::alertSecondButton;
using platform::sim::AccessibilityPromptShown;
using platform::sim::AlertShown;
using platform::sim::URLOpened;

constexpr const char* kPane =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";

using AccessibilityTest = testing::ShellFixture;

// This test verifies the alert of a missing event tap: none before onboarding, its texts, and
// what each answer does.
TEST_F(AccessibilityTest, TheAlertAsksOnlyOnceOnboardedAndOnlyOnItsFirstButton) {
    // `answer` is queued in every case, but `asked` is true only where the alert appears and its
    // first button is chosen.
    struct Case {
        const char* name;
        bool onboarded;
        platform::ModalResponse answer;
        bool shown;
        bool asked;
    } cases[] = {
        {"before onboarding", false, alertFirstButton, false, false},
        {"answered OK", true, alertSecondButton, true, false},
        {"answered Open System Settings", true, alertFirstButton, true, true},
    };
    // An untrusted process is needed for the prompt to be recorded: with trust granted, asking
    // opens the settings page alone.
    desktop().accessibilityTrusted = false;
    AppDelegate delegate;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One journal serves all the cases, so clearing it makes the counts below belong to this
        // case only.
        journal().clear();
        testing::editConfig([&](RadialConfig& config) { config.onboardingDone = c.onboarded; });
        // The answer has to be waiting before the call, because the alert is answered while it is
        // being shown.
        desktop().queueAlertAnswer(c.answer);
        delegate.showAccessibilityAlert();

        auto alerts = journal().effects<AlertShown>();
        ASSERT_EQ(alerts.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(alerts[0].messageText, "Accessibility Permission Required");
            EXPECT_EQ(alerts[0].informativeText,
                      "Kestramond needs Accessibility to see your gestures and press keys for you.\n\n"
                      "Switch it on in System Settings — the app notices by itself.");
            EXPECT_EQ(alerts[0].buttons,
                      (std::vector<std::string>{"Open System Settings", "OK"}));
        } else {
            // No alert took the queued answer, so it is removed here; otherwise the next case
            // would receive the first button instead of its own "OK".
            desktop().takeAlertAnswer();
        }
        EXPECT_EQ(journal().effects<AccessibilityPromptShown>().size(), c.asked ? 1u : 0u);
        EXPECT_EQ(journal().effects<URLOpened>(),
                  c.asked ? std::vector<URLOpened>{{kPane}} : std::vector<URLOpened>{});
    }
}

// This test verifies that trust suppresses only the system prompt: the settings page is still
// opened, exactly once.
TEST_F(AccessibilityTest, AskingOpensTheSettingsPageEvenWhenTrusted) {
    desktop().accessibilityTrusted = true;
    AccessibilityGrant::ask();
    EXPECT_TRUE(journal().effects<AccessibilityPromptShown>().empty());
    EXPECT_EQ(journal().effects<URLOpened>(), std::vector<URLOpened>{{kPane}});
}

// This test verifies the count and the log line of each display-option change, with the
// configuration's own reduce-transparency switch holding transparency down.
TEST_F(AccessibilityTest, DisplayOptionChangesAreCountedAndLogged) {
    struct Case {
        const char* name;
        bool motion;
        bool transparency;
        bool configTransparency;
        const char* line;
    } cases[] = {
        {"both off", false, false, false, "[A11Y] reduceMotion=false reduceTransparency=false"},
        {"motion on", true, false, false, "[A11Y] reduceMotion=true reduceTransparency=false"},
        {"transparency on", false, true, false, "[A11Y] reduceMotion=false reduceTransparency=true"},
        {"configured, system on", false, true, true, "[A11Y] reduceMotion=false reduceTransparency=true"},
        {"configured, system off", false, false, true, "[A11Y] reduceMotion=false reduceTransparency=true"},
    };
    auto& prefs = AccessibilityPrefs::shared();
    int tick = prefs.tick();
    EXPECT_EQ(tick, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The configuration is set before the system options change, so that the line logged by
        // that change already reflects it.
        testing::editConfig([&](RadialConfig& config) {
            config.appearance.reduceTransparency = c.configTransparency;
        });
        desktop().setAccessibilityDisplayOptions(c.motion, c.transparency);
        EXPECT_EQ(logLines().back(), c.line);
        // The count goes up by one per change even when the logged line repeats, as in the last
        // three cases; it ends at 5.
        EXPECT_EQ(prefs.tick(), ++tick);
    }
}

}  // namespace
}  // namespace kestramond
