#include "Kestramond/windows/LayoutRunner.h"

#include <filesystem>

#include "Kestramond/windows/WindowManager.h"
#include "LayoutFixture.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimAx.h"

namespace kestramond {
namespace {

using LayoutRunnerTest = LayoutFixture;
using Lines = std::vector<std::string>;

// This test verifies a whole run on the simulated desktop: the hovered window at once, a page
// whose browser window comes after 0.3 s, a launched app whose "Untitled" window is taken only
// after 1.6 s, a folder, a region without a place, an app that shows no window (skipped after
// 3 s); each window placed again 0.7 s and 1.6 s after its first placement; partner memory armed
// 2 s after the last region; a partner closing releases it.
TEST_F(LayoutRunnerTest, ARunOfEveryKind) {
    const pid_t mail = install("com.example.Mail", "Mail", true);
    ax().addWindow(mail, "Inbox", {100, 100, 600, 400});
    WindowManager::hoverTarget() = WindowManager::HoverTarget{mail, {100, 100, 600, 400}};
    install("com.example.Notes", "Notes", false);
    desktop().appPlans["com.example.Notes"].windowsOnLaunch = {{0.5, "Untitled"}};
    install("com.example.Quiet", "Quiet", false);
    desktop().appPlans["com.apple.Safari"].windowsOnOpen = {{0.3, "Example Domain"}};
    desktop().appPlans["com.apple.finder"].windowsOnOpen = {{0.2, "Documents"}};
    std::filesystem::create_directories(home() / "Documents");

    LayoutRunner::run({placement("top-left", "hovered"),
                       placement("top-right", "url", "example.com"),
                       placement("left-half", "empty"),
                       placement("bottom-left", "app", "com.example.Notes"),
                       placement("bottom-right", "file", "~/Documents"),
                       placement("maximize-height", "app", "com.example.Mail"),
                       placement("left-half", "app", "com.example.Quiet")});
    play(8);
    EXPECT_EQ(events(),
              (Lines{
                  "0.00 [LAYOUT] hovered → top-left | window 'Inbox' now 756x472 @0,37",
                  "0.50 [LAYOUT] example.com → top-right | window 'Example Domain' now "
                  "756x472 @756,37",
                  "2.25 [LAYOUT] com.example.Notes → bottom-left | window 'Untitled' now "
                  "756x472 @0,509",
                  // A placement's line is read on the Accessibility queue, after the
                  // placement: the next region's own line can come first.
                  "2.50 [LAYOUT] region 'maximize-height' has no fraction — skipped",
                  "2.50 [LAYOUT] " + (home() / "Documents").string() +
                      " → bottom-right | window 'Documents' now 756x472 @756,509",
                  "5.75 [LAYOUT] com.example.Quiet: no placeable window — skipped",
                  "5.75 [LAYOUT] done — 6 region(s)",
                  "7.75 [LAYOUT] partner memory armed — 4 windows"}));
    // The hovered window is placed once; the others three times.
    EXPECT_EQ(placements(), (Lines{"0.00 'Inbox' 0,37 756x472.5",
                                   "0.50 'Example Domain' 756,37 756x472.5",
                                   "1.20 'Example Domain' 756,37 756x472.5",
                                   "2.10 'Example Domain' 756,37 756x472.5",
                                   "2.25 'Untitled' 0,509.5 756x472.5",
                                   "2.50 'Documents' 756,509.5 756x472.5",
                                   "2.95 'Untitled' 0,509.5 756x472.5",
                                   "3.20 'Documents' 756,509.5 756x472.5",
                                   "3.85 'Untitled' 0,509.5 756x472.5",
                                   "4.10 'Documents' 756,509.5 756x472.5"}));
    EXPECT_EQ(journal().effects<platform::sim::URLOpened>().at(0).url, "https://example.com");
    EXPECT_EQ(LayoutSession::members().size(), 4u);
    EXPECT_EQ(LayoutSession::members()[2].region, "bottom-left");
    // The page's window closes: three partners are left at the next tick.
    ax().closeWindow(LayoutSession::members()[1].window);
    events_.clear();
    advance(0.7);
    EXPECT_EQ(events(),
              Lines{"8.45 [LAYOUT] partner memory released (member closed (multi-region))"});
}

// This test verifies apps and pages that open no new window: an app's main window is taken a
// little over 3 s after its activation, but never twice in one run; a page opened as a tab of a
// window the run placed has nothing to place, and one opened as a tab of another window places
// that window after 3 s.
TEST_F(LayoutRunnerTest, RunningAppsAndTabs) {
    const pid_t textEdit = desktop().frontApp()->pid;
    ax().addWindow(textEdit, "Draft", {50, 50, 500, 400});
    ax().addWindow(safari_, "Start", {60, 60, 900, 700});
    LayoutRunner::run({placement("left-half", "app", "com.apple.TextEdit"),
                       placement("right-half", "app", "com.apple.TextEdit"),
                       placement("top-half", "url", "https://example.com/a"),
                       placement("bottom-half", "url", "https://example.com/b")});
    play(14);
    EXPECT_EQ(events(),
              (Lines{"3.25 [LAYOUT] com.apple.TextEdit → left-half | window 'Draft' now 756x945 "
                     "@0,37",
                     "6.50 [LAYOUT] com.apple.TextEdit: no placeable window — skipped",
                     "9.75 [LAYOUT] https://example.com/a → top-half | window 'Start' now "
                     "1512x472 @0,37",
                     "13.00 [LAYOUT] https://example.com/b: opened as a tab in an existing window "
                     "— nothing to place",
                     "13.00 [LAYOUT] done — 4 region(s)"}));
}

// This test verifies what each kind opens and the regions passed over: every placement empty does
// nothing at all; a region without a place is skipped with its line whatever its kind (hovered
// too); a hovered region without a hover target; an address that does not parse, an empty app or
// path and an unknown kind pass silently; a file that does not exist is revealed; one placed
// window arms no memory.
TEST_F(LayoutRunnerTest, RegionsPassedOver) {
    LayoutRunner::run({placement("left-half", "empty"), placement("right-half", "empty")});
    play(1);
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(journal().entries().empty());

    const pid_t mail = install("com.example.Mail", "Mail", true);
    ax().addWindow(mail, "Inbox", {100, 100, 600, 400});
    WindowManager::hoverTarget() = WindowManager::HoverTarget{mail, {100, 100, 600, 400}};
    LayoutRunner::run({placement("center", "hovered"), placement("next", "app", "x"),
                       placement("left-half", "url", "not a web address"),
                       placement("left-half", "app", ""), placement("left-half", "file", ""),
                       placement("left-half", "folder", "/tmp"),
                       placement("right-half", "file", "/nowhere/report.txt"),
                       placement("left-half", "hovered")});
    play(4);
    // The missing file waits for a Finder window that never comes.
    EXPECT_EQ(events(), (Lines{"1.00 [LAYOUT] region 'center' has no fraction — skipped",
                               "1.00 [LAYOUT] region 'next' has no fraction — skipped",
                               "4.25 [LAYOUT] done — 8 region(s)",
                               "4.25 [LAYOUT] hovered → left-half | window 'Inbox' now 756x945 "
                               "@0,37"}));
    EXPECT_EQ(journal().effects<platform::sim::FilesRevealed>(),
              std::vector<platform::sim::FilesRevealed>{{{"/nowhere/report.txt"}}});
    EXPECT_TRUE(journal().effects<platform::sim::URLOpened>().empty());
    EXPECT_FALSE(LayoutSession::armed());
    events_.clear();
    WindowManager::hoverTarget().reset();
    LayoutRunner::run({placement("left-half", "hovered")});
    EXPECT_EQ(events(), (Lines{"5.00 [LAYOUT] hovered window unavailable — skipped",
                               "5.00 [LAYOUT] done — 1 region(s)"}));
}

}  // namespace
}  // namespace kestramond
