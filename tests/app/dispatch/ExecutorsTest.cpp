// The direct executors: what each hands to the desktop for a text as a pill stores it.

#include <fstream>

#include "Kestramond/session/PillDispatch.h"
#include "Platform/appkit/Pasteboard.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppleScript.h"
#include "Platform/sim/SimAx.h"
#include "Platform/sim/SimBackends.h"
#include "tests/app/dispatch/DispatchFixture.h"

namespace kestramond::testing {
namespace {

using C = PillDispatch;

// Hands raw pill text to the static executors of PillDispatch and compares what the simulated
// desktop recorded with lines of the form "seconds event". Text goes in with stray spaces and line
// breaks, so the expected lines also fix how it is trimmed, escaped or turned down. Work that is
// due later shows up only once play() moves the clock or runUntilIdle() drains the queue, and
// startTimeline() begins an empty record at 0.000. A failure has to be set up on the simulated
// backend before the call that should meet it; its report is then read from the console or the
// log.
class Executors : public DispatchFixture {};

// Trimming covers Unicode spaces as well as ASCII ones: the em space U+2003, the line separator
// U+2028 and the no-break space U+00A0 all go. The quotes inside the command stay, because the
// text is passed to zsh as one argument. A command that is blank after trimming starts no process.
TEST_F(Executors, ShellRunsTheTrimmedCommandWithZsh) {
    C::runShell("  echo hi \n");
    C::runShell("\u2003say \"done\"\u2028\r\n");
    C::runShell(" \t\n\u00a0");
    EXPECT_EQ(events(), (std::vector<std::string>{"0.000 ProcessRan /bin/zsh -c echo hi",
                                                  "0.000 ProcessRan /bin/zsh -c say \"done\""}));

    // Only the start of the process fails here, so the reason given to failStart comes back word
    // for word in the console line.
    processes().failStart("/bin/zsh", "No such file or directory");
    C::runShell("echo hi");
    EXPECT_EQ(console().back(), "Kestramond: shell run failed: No such file or directory");
}

// The name is escaped as a query value, not merely as a URL: a bare & or = would split it into
// further parameters, and + could be read as a space. Thus "Salt & Pepper=1+2" becomes
// Salt%20%26%20Pepper%3D1%2B2, and é becomes its two UTF-8 bytes, %C3%A9. A blank name opens
// nothing.
TEST_F(Executors, ShortcutNamesStayOneQueryValue) {
    C::runShortcut(" Morning Routine\n");
    C::runShortcut("Salt & Pepper=1+2");
    C::runShortcut("Café");
    C::runShortcut("   ");
    EXPECT_EQ(
        events(),
        (std::vector<std::string>{
            "0.000 URLOpened shortcuts://run-shortcut?name=Morning%20Routine (behind)",
            "0.000 URLOpened shortcuts://run-shortcut?name=Salt%20%26%20Pepper%3D1%2B2 (behind)",
            "0.000 URLOpened shortcuts://run-shortcut?name=Caf%C3%A9 (behind)"}));
}

TEST_F(Executors, OpenURLTakesLinksAndPathsAndNothingElse) {
    // The folder has to exist, since "~/Documents" is expected to gain the closing slash of a
    // directory URL. The text file beside it is not created, and its link is opened all the same.
    std::filesystem::create_directories(home() / "Documents");
    C::openURL("~/Documents/a b.txt");
    C::openURL("~/Documents");
    C::openURL("/tmp/../etc/hosts");
    C::openURL("  https://example.com/a?b=c#d \n");
    C::openURL("mailto:robin@example.com");
    // Each of these fails for its own reason, among them no scheme, a space in the host, a scheme
    // that starts with a digit, a broken percent escape and an empty scheme.
    for (const char* rejected : {"not a url", "example.com", "-a https://x", "https://a b",
                                 "1http://x", "https://x/%zz", ":nothing"})
        C::openURL(rejected);
    // The ".." is resolved before the link is built, so /tmp/../etc/hosts arrives as /etc/hosts.
    // Web and mail links pass through unchanged apart from the trimming.
    EXPECT_EQ(events(),
              (std::vector<std::string>{"0.000 URLOpened file://~/Documents/a%20b.txt (behind)",
                                        "0.000 URLOpened file://~/Documents/ (behind)",
                                        "0.000 URLOpened file:///etc/hosts (behind)",
                                        "0.000 URLOpened https://example.com/a?b=c#d (behind)",
                                        "0.000 URLOpened mailto:robin@example.com (behind)"}));
    // Rejected text is dropped silently, with neither a log line nor a console line.
    EXPECT_TRUE(logLines().empty());
    EXPECT_TRUE(console().empty());
}

TEST_F(Executors, FailedOpenGoesToTheConsole) {
    desktop().openURLError = "The application can't be opened.";
    C::openURL("https://example.com");
    // The queue is drained before the console is read, so an error delivered in a later turn still
    // counts.
    runUntilIdle();
    EXPECT_EQ(
        console(),
        (std::vector<std::string>{"Kestramond: open failed: The application can't be opened."}));
}

TEST_F(Executors, NotionPagesInTheThreePlaces) {
    struct Case {
        const char* page;
        NotionOpenIn where;
        std::string event;
        std::string line;
    };
    for (const Case& c : {
             Case{"notion://www.notion.so/Plan-1a2b", NotionOpenIn::browser,
                  "URLOpened https://www.notion.so/Plan-1a2b (behind)",
                  "[NOTION] open browser: https://www.notion.so/Plan-1a2b"},
             Case{" Roadmap\n", NotionOpenIn::appTab,
                  "ProcessRan /usr/bin/open -a Notion https://www.notion.so/Roadmap",
                  "[NOTION] open appTab: https://www.notion.so/Roadmap"},
             Case{"Roadmap", NotionOpenIn::appReplace,
                  "URLOpened notion://www.notion.so/Roadmap (behind)",
                  "[NOTION] open appReplace: https://www.notion.so/Roadmap"},
             Case{"https://acme.notion.site/Wiki", NotionOpenIn::appTab,
                  "ProcessRan /usr/bin/open -a Notion https://acme.notion.site/Wiki",
                  "[NOTION] open appTab: https://acme.notion.site/Wiki"},
         }) {
        SCOPED_TRACE(c.page);
        startTimeline();
        C::openNotion(c.page, c.where);
        EXPECT_EQ(events(), (std::vector<std::string>{"0.000 " + c.event}));
        EXPECT_EQ(logStartingWith("[NOTION]").back(), c.line);
    }
    // A name with a space is refused and logged, but blank text returns without a log line. That
    // is why the last [NOTION] line still names 'My Page' after the second call.
    startTimeline();
    C::openNotion("My Page", NotionOpenIn::browser);
    C::openNotion("  ", NotionOpenIn::browser);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(logStartingWith("[NOTION]").back(), "[NOTION] unparseable page 'My Page'");

    processes().failStart("/usr/bin/open", "busy");
    C::openNotion("Roadmap", NotionOpenIn::appTab);
    EXPECT_EQ(console().back(), "Kestramond: notion open failed: busy");
}

// A file is revealed with -R, while a folder is opened itself. When the path is missing, the toast
// names the file, except under /Volumes, where it asks for the drive using the pill's label.
TEST_F(Executors, RevealShowsAFileSelectedOrOpensAFolder) {
    auto file = home() / "report.txt";
    std::ofstream(file) << "q3";
    C::executeSlice(pill("Report", "file", "~/report.txt"));
    C::executeSlice(pill("Home", "file", home().string() + "/"));
    C::executeSlice(pill("Gone", "file", "~/gone.txt"));
    C::executeSlice(pill("Drive", "file", "/Volumes/Backup/photos"));
    EXPECT_EQ(events(), (std::vector<std::string>{"0.000 ProcessRan /usr/bin/open -R ~/report.txt",
                                                  "0.000 ProcessRan /usr/bin/open ~/",
                                                  "0.000 Toast 'gone.txt is not there any more' 2s",
                                                  "0.000 Toast 'Connect the drive for Drive' 2s"}));

    startTimeline();
    // With the open tool unable to start, the same request goes through NSWorkspace: the file is
    // still shown selected and the folder is still opened. Each fallback leaves one console line,
    // hence the two equal ones below.
    processes().failStart("/usr/bin/open", "Resource busy");
    C::revealInFinder(file, false);
    C::revealInFinder(home(), true);
    EXPECT_EQ(events(), (std::vector<std::string>{"0.000 FilesRevealed ~/report.txt",
                                                  "0.000 URLOpened file://~/"}));
    EXPECT_EQ(console(),
              (std::vector<std::string>(2,
                                        "Kestramond: open failed (Resource busy) — falling back "
                                        "to NSWorkspace")));
}

TEST_F(Executors, PasteKeysFollowAndReturnComesAfterThem) {
    desktop().pasteboardText = "kept";
    // Empty text must leave the pasteboard as it was and send no Return either, even though Return
    // was asked for. Clearing first and checking afterwards would lose "kept".
    C::pasteText("", true);
    play(1.0);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(platform::Pasteboard::general().string(), "kept");
    startTimeline();

    C::pasteText("Hello\nthere", true);
    play(1.0);
    // The paste keys wait 0.040 s after the text is written, and Return follows 0.120 s after
    // them, at 0.160. The line break inside the text stays part of the paste.
    EXPECT_EQ(events(),
              (std::vector<std::string>{"0.000 Pasteboard cleared", "0.000 Pasteboard Hello\nthere",
                                        "0.040 Keys cmd+v", "0.160 Keys return"}));
}

TEST_F(Executors, AppleScriptRunsOffTheMainThreadAndReportsErrors) {
    // The failure is registered under the trimmed source, which is the text the runner receives
    // for "\n beep 3 ".
    appleScript().failRun("beep 3", {{"NSAppleScriptErrorMessage", "\"Not allowed.\""},
                                     {"NSAppleScriptErrorNumber", "-1743"}});
    // A refused script leaves no run event and no console line, so the single error below belongs
    // to "beep 3" alone.
    appleScript().refuse("tell");
    C::runAppleScript("\n beep 3 ");
    C::runAppleScript("tell");
    C::runAppleScript("  ");
    EXPECT_EQ(events(), (std::vector<std::string>{"0.000 AppleScriptRan beep 3"}));
    EXPECT_EQ(console(),
              (std::vector<std::string>{"Kestramond: AppleScript error: {\n"
                                        "    NSAppleScriptErrorMessage = \"Not allowed.\";\n"
                                        "    NSAppleScriptErrorNumber = -1743;\n"
                                        "}"}));
}

TEST_F(Executors, FocusNowCapturesTheFrontAppAndItsWindow) {
    pid_t textEdit = desktop().frontApp()->pid;
    auto window = ax().add(platform::AxElement::application(textEdit), "AXWindow", "Draft");
    ax().put(platform::AxElement::application(textEdit), "AXFocusedWindow", window);

    auto captured = C::focusNow();
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->bundleId, kFront);
    EXPECT_EQ(captured->window, window);
    // The timeout limits how long a hung app can hold up the capture.
    EXPECT_EQ(ax().messagingTimeout(platform::AxElement::application(textEdit)), 0.2);

    // When the app does not answer, the capture still succeeds with its bundle id and only the
    // window is left empty.
    ax().failApp(textEdit, platform::AxError::cannotComplete);
    captured = C::focusNow();
    ASSERT_TRUE(captured);
    EXPECT_FALSE(captured->window);

    // With this app itself in front there is nothing to go back to, so the result is empty.
    auto own = desktop().launch({0, "com.kestramond.app", "Kestramond", "", ""});
    desktop().activate(own.pid);
    EXPECT_FALSE(C::focusNow());
}

// The callback stands for the pill that is being held back. It runs in a later turn even if the
// app is already in front, so a caller can't count on it having run when restoreFocus returns.
TEST_F(Executors, RestoreFocusBringsTheAppBackBeforeTheHeldPill) {
    std::vector<std::string> order;
    C::restoreFocus(kFront, std::nullopt, [&] { order.push_back("in front"); });
    EXPECT_TRUE(order.empty());  // never at once
    runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"in front"}));

    C::restoreFocus(kBehind, std::nullopt, [&] { order.push_back("behind"); });
    // Safari has to be brought forward first, which holds the callback until 0.200 s: at 0.19 the
    // list still has one entry, and the last 0.01 adds the second.
    play(0.19);
    EXPECT_EQ(order.size(), 1u);
    play(0.01);
    EXPECT_EQ(order.back(), "behind");

    auto window = ax().add(platform::AxElement::application(safariPid()), "AXWindow", "Page");
    C::restoreFocus(kBehind, window, [&] { order.push_back("window"); });
    runUntilIdle();
    EXPECT_EQ(order.back(), "window");
    const std::vector<std::string> raise = {"0.200 AxSet AXMain=true AXWindow 'Page'",
                                            "0.200 AxSet AXFocused=true AXWindow 'Page'",
                                            "0.200 AxAction AXRaise AXWindow 'Page'"};
    // Safari is in front by the time the window is passed, so no second activation appears. The
    // window gets the whole raise twice, both at 0.200, yet only one log line is written for it.
    std::vector<std::string> expected = {"0.000 AppActivated com.apple.Safari"};
    expected.insert(expected.end(), raise.begin(), raise.end());
    expected.insert(expected.end(), raise.begin(), raise.end());
    EXPECT_EQ(events(), expected);
    EXPECT_EQ(logStartingWith("[WINPICK] raise"),
              (std::vector<std::string>{
                  "[WINPICK] raise (undo window's hotkey) wantTitled=true focused=same after=0ms "
                  "unmin=false space=false front=true pid=" +
                  std::to_string(safariPid()) + " frontPid=" + std::to_string(safariPid())}));
}

}  // namespace
}  // namespace kestramond::testing
