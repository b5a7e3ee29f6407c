#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/appkit/Workspace.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimWindowServer.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/windows/WindowList.h"
#include "Platform/windows/WindowServerPrivate.h"

namespace platform {
namespace {

using SpacesAndOpensTest = testing::PlatformFixture;

// This test verifies the simulated spaces: a made space holds the windows added to it, a window
// taken out of the desktop's space is on that one alone, and destroying the space leaves the
// window on none; the switches make creating answer 0 and copying answer no list.
TEST_F(SpacesAndOpensTest, TheSpacesTable) {
    auto& server = WindowServerPrivate::shared();
    ASSERT_TRUE(server.hasSpaceCall(SpaceCall::create));
    const ConnectionID c = server.mainConnectionID();
    const SpaceID made = server.spaceCreate(c, 1);
    server.spaceSetAbsoluteLevel(c, made, windowLevelForKey(kCursorWindowLevelKey));
    server.showSpaces(c, {made});
    server.addWindowsToSpaces(c, {12}, {made});
    EXPECT_EQ(server.copySpacesForWindows(c, 7, {12}), (std::vector<SpaceID>{1, made}));
    server.removeWindowsFromSpaces(c, {12}, {1});
    EXPECT_EQ(server.copySpacesForWindows(c, 7, {12}), std::vector<SpaceID>{made});
    EXPECT_EQ(windowServer().spaces().at(made),
              (sim::SimWindowServer::Space{2147483630, true}));
    server.spaceDestroy(c, made);
    EXPECT_EQ(server.copySpacesForWindows(c, 7, {12}), std::vector<SpaceID>{});
    EXPECT_EQ(windowServer().spaceCalls(),
              (std::vector<std::string>{"create 1 → 100", "level 100 2147483630", "show 100",
                                        "add 12 → 100", "copy 12 → 1,100", "remove 12 ← 1",
                                        "copy 12 → 100", "destroy 100", "copy 12 → "}));
    windowServer().setCreateAnswersZero(true);
    windowServer().setCopyAnswersNonList(true);
    EXPECT_EQ(server.spaceCreate(c, 1), 0u);
    EXPECT_EQ(server.copySpacesForWindows(c, 7, {13}), std::nullopt);
    windowServer().setAllSpaceCallsMissing(true);
    EXPECT_FALSE(server.hasSpaceCall(SpaceCall::mainConnection));
    EXPECT_EQ(windowLevelForKey(4), 0);
    EXPECT_EQ(windowLevelForKey(99), 0);
}

// This test verifies opening an application with a configuration on the simulated desktop: its
// plan answers later, launches it hidden and behind, opens its windows after their delays; a
// refusal answers with or without an error; unhiding shows it again.
TEST_F(SpacesAndOpensTest, OpensFollowTheAppsPlan) {
    auto& workspace = Workspace::shared();
    desktop().installedApps["com.example.Notes"] = {0, "com.example.Notes", "Notes",
                                                    "/Applications/Notes.app", ""};
    sim::AppPlan plan;
    plan.answerAfter = 0.2;
    plan.windowsOnLaunch = {{0.3, "Untitled", {10, 50, 500, 400}}};
    desktop().appPlans["com.example.Notes"] = plan;
    const auto url = workspace.urlForApplication("com.example.Notes");
    ASSERT_TRUE(url);
    EXPECT_EQ(workspace.bundleIdentifierAt(*url), "com.example.Notes");
    EXPECT_EQ(workspace.bundleIdentifierAt("/Applications/Notes.app"), "com.example.Notes");
    EXPECT_EQ(workspace.urlForApplicationToOpen("https://example.com/"),
              std::nullopt);  // Safari is not installed here

    std::vector<std::string> answers;
    auto record = [&](const std::optional<RunningApplication>& app,
                      const std::optional<std::string>& error) {
        answers.push_back(app ? "app " + app->bundleIdentifier.value_or("") +
                                    (app->isHidden ? " hidden" : "")
                              : "error " + error.value_or("(none)"));
    };
    workspace.openApplication(*url, {false, true}, record);
    advance(0.1);
    EXPECT_TRUE(answers.empty());
    advance(0.1);
    EXPECT_EQ(answers, std::vector<std::string>{"app com.example.Notes hidden"});
    const auto notes = workspace.runningApplications("com.example.Notes").at(0);
    EXPECT_NE(workspace.frontmostApplication(), notes);
    EXPECT_TRUE(desktop().foreignWindows.empty());
    advance(0.3);
    ASSERT_EQ(desktop().foreignWindows.size(), 1u);
    EXPECT_EQ(desktop().foreignWindows[0].name, "Untitled");
    EXPECT_EQ(desktop().foreignWindows[0].ownerPid, notes.processIdentifier);
    workspace.unhide(notes);
    EXPECT_FALSE(workspace.runningApplications("com.example.Notes").at(0).isHidden);
    EXPECT_EQ(journal().effects<sim::AppUnhidden>().size(), 1u);

    desktop().appPlans["com.example.Notes"].refuses = true;
    workspace.openApplication(*url, {}, record);
    desktop().appPlans["com.example.Notes"].refusal = "The app is damaged.";
    workspace.openApplication(*url, {}, record);
    workspace.openApplication("file:///Applications/Missing.app/", {}, record);
    advance(0.2);
    // No application at the URL is answered at once; the app's refusals after its delay.
    EXPECT_EQ(answers, (std::vector<std::string>{
                           "app com.example.Notes hidden", "error The application cannot be found.",
                           "error (none)", "error The app is damaged."}));
}

}  // namespace
}  // namespace platform
