// The simulated desktop's answers for started programs, the tool router, AppleScript, the
// Accessibility trees and opening URLs and apps.

#include <unistd.h>

#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/AppleScript.h"
#include "Platform/foundation/Process.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimAppleScript.h"
#include "Platform/sim/SimAx.h"
#include "Platform/sim/SimBackends.h"
#include "Platform/sim/ToolRouter.h"
#include "Platform/testing/PlatformFixture.h"

namespace {

using namespace platform::sim;
using platform::AxElement;
using platform::AxError;

class Automation : public platform::testing::PlatformFixture {};

TEST_F(Automation, StartedProgramsAreJournaledUnlessTheirStartFails) {
    auto& process = platform::Process::shared();
    // start returns the reason for a failure, so an empty optional means that the program started.
    EXPECT_FALSE(process.start({"/usr/bin/open", {"-R", "/tmp/a"}}));
    // The failure is set by executable alone and so applies whatever the arguments are. The failed
    // start is missing from the journal below, which holds only the first request.
    processes().failStart("/usr/bin/open", "Resource busy");
    EXPECT_EQ(process.start({"/usr/bin/open", {"/tmp"}}), "Resource busy");
    EXPECT_EQ(journal().effects<ProcessRan>(),
              (std::vector<ProcessRan>{{"/usr/bin/open", {"-R", "/tmp/a"}}}));
}

// A program that records each request, standing for the machine.
class Recorder final : public platform::Process {
public:
    // Keeps only the executable, which is all the router test compares; the default result is
    // never looked at.
    platform::ProcessResult run(const platform::ProcessRequest& r) override {
        ran.push_back(r.executable);
        return {};
    }
    // The empty optional reports a successful start.
    std::optional<std::string> start(const platform::ProcessRequest& r) override {
        ran.push_back(r.executable);
        return std::nullopt;
    }
    std::vector<std::string> ran;
};

// Each request must reach exactly one side: the simulated processes, which journal it, or the
// recorder. Checking both lists shows that nothing is lost or sent twice.
TEST_F(Automation, RouterSendsTheMacToolsToTheDesktopAndEverythingElseToTheMachine) {
    Recorder machine;
    ToolRouter router(processes(), machine);
    // The last three spellings name the same tools through a doubled slash, a parent step or a
    // dot. /usr/bin/../bin/open, for example, is /usr/bin/open, so a plain comparison of the text
    // would let it through to the machine.
    for (const char* tool :
         {"/usr/bin/open", "/usr/bin/osascript", "/usr/bin/shortcuts", "/usr/sbin/networksetup",
          "/usr/bin/hidutil", "/usr/bin//open", "/usr/bin/../bin/open", "/usr/./bin/shortcuts"}) {
        EXPECT_TRUE(ToolRouter::isSimulatedTool(tool)) << tool;
        router.start({tool, {}});
    }
    // Routing has to hold for run as well as for start.
    router.run({"/usr/sbin/networksetup", {"-getairportpower", "en0"}});
    // openssl begins with the path of a simulated tool, so matching by prefix would be wrong. A
    // bare "open" has no directory and is left to the machine.
    for (const char* real : {"/bin/zsh", "/usr/bin/openssl", "/usr/bin/env", "open"}) {
        EXPECT_FALSE(ToolRouter::isSimulatedTool(real)) << real;
        router.start({real, {}});
    }
    EXPECT_EQ(machine.ran,
              (std::vector<std::string>{"/bin/zsh", "/usr/bin/openssl", "/usr/bin/env", "open"}));
    // Eight tools started in the first loop and one run of networksetup make 9.
    EXPECT_EQ(journal().effects<ProcessRan>().size(), 9u);
}

TEST_F(Automation, AppleScriptRunsAreJournaledAndAnswerAsTold) {
    // A refused source fails when the script is made and gives no script; failRun lets the script
    // be made and fails it when it runs.
    appleScript().refuse("tell application");
    appleScript().failRun("beep", {{"NSAppleScriptErrorNumber", "-1743"}});
    EXPECT_FALSE(platform::AppleScript::make("tell application"));
    auto ok = platform::AppleScript::make("display dialog \"hi\"");
    auto failing = platform::AppleScript::make("beep");
    ASSERT_TRUE(ok && failing);
    // execute returns the error information, so an empty optional is success.
    EXPECT_FALSE(ok->execute());
    EXPECT_EQ(failing->execute(),
              (platform::AppleScript::ErrorInfo{{"NSAppleScriptErrorNumber", "-1743"}}));
    // The failing script is journaled because it ran; the refused one never got that far.
    EXPECT_EQ(journal().effects<AppleScriptRan>(),
              (std::vector<AppleScriptRan>{{"display dialog \"hi\""}, {"beep"}}));

    // A run keeps the script's result; a failure gives no value.
    appleScript().answer("path of selection", "/Users/me/Report.pdf");
    using Outcome = platform::AppleScript::Outcome;
    EXPECT_EQ(platform::AppleScript::make("path of selection")->run(),
              (Outcome{"/Users/me/Report.pdf", std::nullopt}));
    // No answer was set for this source, so the outcome is the default one: an empty result and no
    // error.
    EXPECT_EQ(ok->run(), Outcome{});
    // The failure set at the top still holds on a second run, and run reports it just as execute
    // does.
    EXPECT_EQ(failing->run(),
              (Outcome{"", platform::AppleScript::ErrorInfo{{"NSAppleScriptErrorNumber", "-1743"}}}));
}

TEST_F(Automation, AccessibilityTreesAnswerAttributesHitTestsAndFailures) {
    pid_t pid = desktop().frontApp()->pid;
    auto app = AxElement::application(pid);
    // The order of adding is the stacking order: front lies over back wherever both cover a point.
    // The field spans x 10 to 110 and y 10 to 30 inside front.
    auto front = ax().add(app, "AXWindow", "Front", platform::Rect{0, 0, 500, 500});
    auto back = ax().add(app, "AXWindow", "Back", platform::Rect{0, 0, 800, 800});
    auto field = ax().add(front, "AXTextField", "", platform::Rect{10, 10, 100, 20});

    EXPECT_EQ(app.copyAttribute("AXChildren").as<std::vector<AxElement>>(),
              (std::vector<AxElement>{front, back}));
    EXPECT_EQ(field.copyAttribute("AXParent").as<AxElement>(), front);
    // The application is the root of its tree and has no parent. A known element without the
    // attribute answers noValue, whereas an element that is not in the tree answers
    // invalidUIElement.
    EXPECT_EQ(app.copyAttribute("AXParent").error, AxError::noValue);
    EXPECT_EQ(front.copyAttribute("AXTitle").as<std::string>(), "Front");
    EXPECT_EQ(front.copyAttribute("AXSubrole").error, AxError::noValue);
    EXPECT_EQ(AxElement(pid, 999).copyAttribute("AXRole").error, AxError::invalidUIElement);

    // Front children first; the deepest element holding the point.
    EXPECT_EQ(app.elementAtPosition(20, 15).element, field);
    // The point (300, 300) is in both windows but outside the field, so front wins. (700, 700) is
    // past front's 500 and only in back, and (900, 900) is outside both.
    EXPECT_EQ(app.elementAtPosition(300, 300).element, front);
    EXPECT_EQ(app.elementAtPosition(700, 700).element, back);
    EXPECT_EQ(app.elementAtPosition(900, 900).error, AxError::noValue);

    EXPECT_EQ(back.setAttribute("AXFocused", true), AxError::success);
    EXPECT_EQ(back.performAction("AXRaise"), AxError::success);
    // Being focused and raised makes back the focused window, although it was added second.
    EXPECT_EQ(app.copyAttribute("AXFocusedWindow").as<AxElement>(), back);
    // The journal keeps the value as text, so the boolean true appears as "true".
    EXPECT_EQ(journal().effects<AxAttributeSet>(),
              (std::vector<AxAttributeSet>{{pid, "AXWindow", "Back", "AXFocused", "true"}}));
    EXPECT_EQ(journal().effects<AxActionPerformed>(),
              (std::vector<AxActionPerformed>{{pid, "AXWindow", "Back", "AXRaise"}}));

    EXPECT_EQ(front.setMessagingTimeout(0.25), AxError::success);
    EXPECT_EQ(ax().messagingTimeout(front), 0.25);
    // The failure is set for the whole app by pid, so it reaches its windows and hit tests too,
    // until nullopt clears it.
    ax().failApp(pid, AxError::cannotComplete);
    EXPECT_EQ(front.copyAttribute("AXTitle").error, AxError::cannotComplete);
    EXPECT_EQ(front.performAction("AXRaise"), AxError::cannotComplete);
    EXPECT_EQ(app.elementAtPosition(20, 15).error, AxError::cannotComplete);
    ax().failApp(pid, std::nullopt);
    EXPECT_EQ(front.copyAttribute("AXTitle").error, AxError::success);
}

TEST_F(Automation, AnUnresponsiveAppFailsEachCallAfterItsTimeout) {
    pid_t pid = desktop().launch({0, "com.example.stuck", "Stuck", "", ""}).pid;
    auto app = AxElement::application(pid);
    auto window = ax().add(app, "AXWindow", "Busy", platform::Rect(0, 0, 100, 100));
    auto& clock = platform::Clock::shared();
    ax().setUnresponsive(pid, true);

    struct Case {
        double windowTimeout;  // 0: none given
        double appTimeout;
        double waited;
    };
    // Timeouts stay set from one row to the next, so the order matters: first the system's
    // default, then the app's 0.1, and last the window's own 0.25, which wins over the app's.
    const Case cases[] = {
        {0, 0, SimAx::kSystemMessagingTimeout},
        {0, 0.1, 0.1},
        {0.25, 0.1, 0.25},
    };
    for (const auto& c : cases) {
        // Zero is skipped rather than set, so the first row really runs with no timeout given.
        if (c.appTimeout > 0) app.setMessagingTimeout(c.appTimeout);
        if (c.windowTimeout > 0) window.setMessagingTimeout(c.windowTimeout);
        double before = clock.uptime();
        EXPECT_EQ(window.copyAttribute("AXTitle").error, AxError::cannotComplete);
        EXPECT_NEAR(clock.uptime() - before, c.waited, 1e-9);
    }
    // Every kind of call waits; nothing is written.
    double before = clock.uptime();
    EXPECT_EQ(window.setAttribute("AXPosition", platform::Point(5, 5)), AxError::cannotComplete);
    EXPECT_EQ(window.performAction("AXRaise"), AxError::cannotComplete);
    EXPECT_EQ(app.elementAtPosition(5, 5).error, AxError::cannotComplete);
    // The two calls on the window wait 0.25 each and the hit test on the app waits 0.1, which
    // makes 0.6.
    EXPECT_NEAR(clock.uptime() - before, 0.6, 1e-9);
    EXPECT_TRUE(journal().effects<AxAttributeSet>().empty());

    ax().setUnresponsive(pid, false);
    before = clock.uptime();
    EXPECT_EQ(window.copyAttribute("AXTitle").as<std::string>(), "Busy");
    // Exact equality is meant: an app that responds costs no time on this clock.
    EXPECT_EQ(clock.uptime(), before);
}

TEST_F(Automation, DockHoldsOneListOfItems) {
    // addDock returns the items themselves, not the list that holds them; the test reaches that
    // list from the running Dock's application element.
    auto items = ax().addDock({"Finder", "Safari"});
    auto dock = platform::Workspace::shared().runningApplications("com.apple.dock");
    ASSERT_EQ(dock.size(), 1u);
    auto children = AxElement::application(dock[0].processIdentifier)
                        .copyAttribute("AXChildren")
                        .as<std::vector<AxElement>>();
    // The optional is tested before its size, and both before the first child is used below.
    ASSERT_TRUE(children && children->size() == 1);
    EXPECT_EQ(children->at(0).copyAttribute("AXRole").as<std::string>(), "AXList");
    EXPECT_EQ(children->at(0).copyAttribute("AXChildren").as<std::vector<AxElement>>(), items);
    EXPECT_EQ(items[1].copyAttribute("AXTitle").as<std::string>(), "Safari");
}

TEST_F(Automation, WithoutABackendEveryAccessibilityCallIsRefused) {
    // Making an element needs no backend; only the calls on it are refused.
    platform::AxBackend::install(nullptr);
    auto app = AxElement::application(desktop().frontApp()->pid);
    EXPECT_EQ(app.copyAttribute("AXRole").error, AxError::apiDisabled);
    EXPECT_EQ(app.performAction("AXRaise"), AxError::apiDisabled);
    // The backend is shared by all elements, so the simulated one is put back before the test
    // ends.
    ax().install();
}

TEST_F(Automation, OpeningAURLBehindTheFrontAppAndItsFailure) {
    auto& workspace = platform::Workspace::shared();
    std::vector<std::optional<std::string>> completions;
    workspace.open("https://example.com", false,
                   [&](const std::optional<std::string>& error) { completions.push_back(error); });
    EXPECT_TRUE(completions.empty());  // later, never inside the call
    runUntilIdle();
    // Set only after the first open has completed, so that it applies to the second one alone.
    // That failed open reports its reason and leaves no URLOpened entry.
    desktop().openURLError = "No application knows how to open it.";
    workspace.open("x-unknown://a", true,
                   [&](const std::optional<std::string>& error) { completions.push_back(error); });
    runUntilIdle();

    EXPECT_EQ(completions, (std::vector<std::optional<std::string>>{
                               std::nullopt, "No application knows how to open it."}));
    EXPECT_EQ(journal().effects<URLOpened>(),
              (std::vector<URLOpened>{{"https://example.com", false}}));
}

TEST_F(Automation, ApplicationsByURL) {
    auto& workspace = platform::Workspace::shared();
    desktop().installedApps["com.apple.Notes"] = {0, "com.apple.Notes", "Notes",
                                                  "/System/Applications/Notes.app", ""};
    // The answer is a file URL built from the app's path, with a closing slash because an app is a
    // directory.
    EXPECT_EQ(workspace.urlForApplication("com.apple.Notes"),
              "file:///System/Applications/Notes.app/");
    EXPECT_EQ(workspace.urlForApplication("com.apple.TextEdit"),
              "file:///System/Applications/TextEdit.app/");
    EXPECT_FALSE(workspace.urlForApplication("com.example.Missing"));

    EXPECT_TRUE(workspace.openApplication("file:///System/Applications/Notes.app/"));
    EXPECT_EQ(desktop().frontApp()->bundleIdentifier, "com.apple.Notes");
    EXPECT_FALSE(workspace.openApplication("file:///Applications/Missing.app/"));

    // An app that stays behind when asked.
    desktop().ignoresActivation.insert("com.apple.TextEdit");
    // Opening succeeds even though the app does not come forward, so callers cannot take true to
    // mean that it is now in front.
    EXPECT_TRUE(workspace.openApplication("file:///System/Applications/TextEdit.app/"));
    EXPECT_EQ(desktop().frontApp()->bundleIdentifier, "com.apple.Notes");
    // Two opens succeeded but one launch is journaled: a successful open does not by itself mean a
    // new launch.
    EXPECT_EQ(journal().effects<AppLaunched>().size(), 1u);
}

}  // namespace
