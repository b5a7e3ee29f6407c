// The front browser page, read from the simulated desktop's Accessibility trees on the manual
// clock.

#include "Kestramond/actions/SiteContext.h"

#include <gtest/gtest.h>

#include <optional>

#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAx.h"
#include "tests/app/log/LoggedFixture.h"

namespace kestramond {
namespace {

using platform::AxElement;
using Page = SiteContext::Page;

constexpr const char* kSafari = "com.apple.Safari";

class SiteContextTest : public testing::LoggedFixture {
protected:
    std::vector<std::string> lines() { return messages(); }
    // Safari in front with a focused window titled `windowTitle`.
    AxElement safariWindow(const std::string& windowTitle = "Example — Safari") {
        pid_ = desktop().launch({0, kSafari, "Safari", "", ""}).pid;
        const AxElement app = AxElement::application(pid_);
        AxElement window = ax().add(app, "AXWindow", windowTitle);
        ax().put(app, "AXFocusedWindow", window);
        return window;
    }
    // `levels` groups below `parent`, each the only child of the one above; the deepest one.
    AxElement nest(AxElement parent, int levels) {
        for (int i = 0; i < levels; ++i) parent = ax().add(parent, "AXGroup");
        return parent;
    }
    pid_t pid_ = 0;
};

TEST_F(SiteContextTest, TheFrontWindowsWebAreaGivesThePage) {
    const AxElement window = safariWindow();
    ax().addWebArea(nest(window, 3), "https://www.example.com/a?b=1", "Example Domain");
    EXPECT_EQ(
        SiteContext::currentPage(kSafari),
        (Page{"https://www.example.com/a?b=1", "Example Domain", "", "Safari", "example.com"}));
    EXPECT_EQ(ax().messagingTimeout(AxElement::application(pid_)), 0.08f);
}

// A blank page title takes the window's title; when the focused window cannot be read, the search
// starts at the app and there is no window title.
TEST_F(SiteContextTest, ABlankTitleTakesTheWindowsAndAnUnreadableWindowGivesNone) {
    const AxElement window = safariWindow("Inbox — Safari");
    ax().addWebArea(window, "https://mail.example.com", " \n");
    EXPECT_EQ(SiteContext::currentPage(kSafari)->windowTitle, "Inbox — Safari");

    advance(2);
    ax().put(AxElement::application(pid_), "AXFocusedWindow", "not an element");
    const auto page = SiteContext::currentPage(kSafari);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url, "https://mail.example.com");
    EXPECT_EQ(page->windowTitle, "");
}

TEST_F(SiteContextTest, OnlyListedRunningBrowsersAreRead) {
    // The 16 browsers, and 9 desktop entries of the same browsers on Linux.
    EXPECT_EQ(SiteContext::browsers().size(), 25u);
    // An app that is not a browser is never asked, not even to time out.
    const pid_t notes = desktop().launch({0, "com.apple.Notes", "Notes", "", ""}).pid;
    ax().setUnresponsive(notes, true);
    const double before = clock().uptime();
    EXPECT_EQ(SiteContext::currentPage("com.apple.Notes"), std::nullopt);
    EXPECT_EQ(SiteContext::currentPage(kSafari), std::nullopt);  // not running: nothing kept
    EXPECT_EQ(clock().uptime(), before);
    const AxElement window = safariWindow();
    ax().addWebArea(window, "https://example.org", "Org");
    EXPECT_EQ(SiteContext::currentPage(kSafari)->domain, "example.org");
}

// An answer stands for two seconds counted from the end of its read, absences too.
TEST_F(SiteContextTest, AnswersAreKeptForTwoSecondsAfterTheRead) {
    const AxElement window = safariWindow();
    ax().setUnresponsive(pid_, true);
    // Three calls time out at 0.08 s each: the window, the app's role and its children.
    EXPECT_EQ(SiteContext::currentPage(kSafari), std::nullopt);
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"[SITE] the read cost 240 ms (1 nodes) — a frame is 16"}));
    ax().setUnresponsive(pid_, false);
    const AxElement area = ax().addWebArea(window, "https://example.com", "Example");
    advance(1.9);  // 2.14 s after the question, 1.9 s after the read
    EXPECT_EQ(SiteContext::currentPage(kSafari), std::nullopt);
    advance(0.1);
    EXPECT_EQ(SiteContext::currentPage(kSafari)->title, "Example");
    // The user changes tabs: the old page stands until two seconds have passed.
    ax().put(area, "AXURL", platform::AxUrl{"https://example.net"});
    advance(1.99);
    EXPECT_EQ(SiteContext::currentPage(kSafari)->url, "https://example.com");
    advance(0.01);
    EXPECT_EQ(SiteContext::currentPage(kSafari)->url, "https://example.net");
    EXPECT_EQ(lines().size(), 1u);  // quick reads are not logged
}

// The search: a web area without a link is not entered and the search goes on after it; a text
// link counts; nothing below depth 8 or after the 240th element is found.
TEST_F(SiteContextTest, TheSearchKeepsToItsBudget) {
    struct Case {
        const char* name;
        std::function<void(AxElement)> build;
        std::optional<SiteContext::WebArea> found;
        int nodes;
    };
    auto& sim = ax();
    const Case cases[] = {
        {"a linkless area is skipped, not entered",
         [&](AxElement root) {
             const AxElement blank = sim.addWebArea(root, std::nullopt, "Blank");
             sim.addWebArea(blank, "https://inner.example.com", "Inner");
             sim.addWebArea(root, "https://after.example.com", "After");
         },
         SiteContext::WebArea{"https://after.example.com", "After"}, 3},
        {"a text link",
         [&](AxElement root) {
             const AxElement area = sim.add(root, "AXWebArea", "Text");
             sim.put(area, "AXURL", "https://text.example.com");
         },
         SiteContext::WebArea{"https://text.example.com", "Text"}, 2},
        {"depth 8 is searched",
         [&](AxElement root) {
             AxElement deepest = root;
             for (int i = 0; i < 7; ++i) deepest = sim.add(deepest, "AXGroup");
             sim.addWebArea(deepest, "https://deep.example.com", "");
         },
         SiteContext::WebArea{"https://deep.example.com", ""}, 9},
        {"depth 9 is not",
         [&](AxElement root) {
             AxElement deepest = root;
             for (int i = 0; i < 8; ++i) deepest = sim.add(deepest, "AXGroup");
             sim.addWebArea(deepest, "https://deeper.example.com", "");
         },
         std::nullopt, 9},
        {"the 240th element is visited",
         [&](AxElement root) {
             for (int i = 0; i < 238; ++i) sim.add(root, "AXButton");
             sim.addWebArea(root, "https://last.example.com", "");
         },
         SiteContext::WebArea{"https://last.example.com", ""}, 240},
        {"the 241st is not",
         [&](AxElement root) {
             for (int i = 0; i < 239; ++i) sim.add(root, "AXButton");
             sim.addWebArea(root, "https://late.example.com", "");
         },
         std::nullopt, 240},
    };
    for (const auto& c : cases) {
        const pid_t pid = desktop().launch({0, "com.example.browser", "Browser", "", ""}).pid;
        const AxElement root = ax().add(AxElement::application(pid), "AXWindow");
        c.build(root);
        int nodes = 0;
        EXPECT_EQ(SiteContext::findWebArea(root, 0, nodes), c.found) << c.name;
        EXPECT_EQ(nodes, c.nodes) << c.name;
    }
}

TEST_F(SiteContextTest, ALinkWithoutADomainGivesNoPage) {
    const AxElement window = safariWindow();
    ax().addWebArea(window, "file:///Users/me/page.html", "Local");
    EXPECT_EQ(SiteContext::currentPage(kSafari), std::nullopt);
}

}  // namespace
}  // namespace kestramond
