/*
 * Checks what the simulated workspace says about files and apps. Icons are one fixed picture
 * whatever the path, display names come from the path's last part, and an app's end is caused
 * through the desktop but asked of the workspace.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Platform/appkit/Workspace.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/testing/PlatformFixture.h"

namespace {

class SimFileIcon : public platform::testing::PlatformFixture {};

TEST_F(SimFileIcon, OneFixedPictureCountedFromAnyThread) {
    const auto first = platform::Workspace::shared().iconForFile("/a");
    EXPECT_EQ(first.size, platform::Size(32, 32));
    EXPECT_TRUE(first.hasPixels());
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([] { platform::Workspace::shared().iconForFile("/b"); });
    }
    for (auto& thread : threads) thread.join();
    // One call here and four from the threads make 5. The joins come first, so every call has
    // finished by then.
    EXPECT_EQ(appKit().iconForFileCalls(), 5);
    EXPECT_EQ(platform::Workspace::shared().iconForFile("/c").bitmap->pixels,
              first.bitmap->pixels);
}

TEST_F(SimFileIcon, DisplayNamesKeepTheApplicationExtension) {
    const auto& workspace = platform::Workspace::shared();
    EXPECT_EQ(workspace.displayName("/Applications/Notes.app"), "Notes.app");
    // A closing slash is dropped, yet the root keeps its own.
    EXPECT_EQ(workspace.displayName("/Applications/Notes.app/"), "Notes.app");
    EXPECT_EQ(workspace.displayName("/"), "/");
}

TEST_F(SimFileIcon, AnAppIsTerminatedOnceItQuits) {
    auto& workspace = platform::Workspace::shared();
    auto app = desktop().launch({0, "com.example.notes", "Notes", "/Applications/Notes.app", ""});
    EXPECT_FALSE(workspace.isTerminated(app.pid));
    desktop().terminate(app.pid);
    EXPECT_TRUE(workspace.isTerminated(app.pid));
    // A pid that is not running counts as terminated, even if no app ever had it.
    EXPECT_TRUE(workspace.isTerminated(99999));
}

}  // namespace
