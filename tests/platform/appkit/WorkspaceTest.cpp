#include "Platform/appkit/Workspace.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/testing/PlatformFixture.h"

namespace platform {
namespace {

using WorkspaceTest = testing::PlatformFixture;

// This test verifies the workspace over the simulated desktop: launching an installed app (and
// only an installed one), its launch notice, the polite quit and its termination notice.
TEST_F(WorkspaceTest, LaunchAndQuitAnnounceThemselves) {
    auto& workspace = Workspace::shared();
    std::vector<std::pair<std::string, std::int64_t>> notices;
    for (const char* name : {kWorkspaceDidLaunchApplicationNotification,
                             kWorkspaceDidTerminateApplicationNotification})
        workspace.notificationCenter().addObserver(name, [&](const Notification& n) {
            notices.emplace_back(n.name, *n.value<std::int64_t>(kWorkspaceApplicationKey));
        });
    desktop().installedApps["com.example.Notes"] = {0, "com.example.Notes", "Notes",
                                                    "/Applications/Notes.app", ""};

    EXPECT_FALSE(workspace.launchApplication("com.example.Missing"));
    ASSERT_TRUE(workspace.launchApplication("com.example.Notes"));
    auto notes = workspace.runningApplications("com.example.Notes");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(workspace.frontmostApplication(), notes[0]);
    EXPECT_TRUE(workspace.launchApplication("com.example.Notes"));  // runs: comes to the front
    EXPECT_EQ(workspace.runningApplications("com.example.Notes").size(), 1u);

    EXPECT_TRUE(workspace.terminate(notes[0]));
    EXPECT_TRUE(workspace.runningApplications("com.example.Notes").empty());
    EXPECT_EQ(notices, (std::vector<std::pair<std::string, std::int64_t>>{
                           {kWorkspaceDidLaunchApplicationNotification, notes[0].processIdentifier},
                           {kWorkspaceDidTerminateApplicationNotification,
                            notes[0].processIdentifier}}));
    sim::QuitRequested request{notes[0].processIdentifier, "com.example.Notes", true};
    EXPECT_EQ(journal().effects<sim::QuitRequested>(), std::vector<sim::QuitRequested>{request});
    EXPECT_EQ(workspace.frontmostApplication()->bundleIdentifier, "com.apple.finder");

    EXPECT_TRUE(workspace.openURL("https://example.com/"));
    workspace.activateFileViewerSelecting({"/tmp/report.txt"});
    EXPECT_EQ(journal().effects<sim::URLOpened>(), std::vector<sim::URLOpened>{{"https://example.com/"}});
    EXPECT_EQ(journal().effects<sim::FilesRevealed>(),
              std::vector<sim::FilesRevealed>{{{"/tmp/report.txt"}}});
}

}  // namespace
}  // namespace platform
