// Installed apps read from the application folders under the test's own system root and HOME.

#include "Kestramond/actions/InstalledApps.h"

#include <gtest/gtest.h>

#include "Platform/foundation/Files.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

using App = InstalledApps::App;
using platform::Files;
namespace fs = std::filesystem;

class InstalledAppsTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        platform::NotificationCenter::default_().addObserver(
            InstalledApps::kReady, [this](const platform::Notification&) { ++ready_; });
    }
    // A bundle at `path` (under the system root when absolute, else under HOME) with that id.
    void install(const std::string& path, const std::string& id) {
        const fs::path bundle =
            path.starts_with("/") ? systemRoot() / path.substr(1) : home() / path;
        ASSERT_TRUE(Files::createDirectories(bundle / "Contents"));
        ASSERT_TRUE(Files::write(bundle / "Contents" / "Info.plist",
                                 "<plist><dict><key>CFBundleIdentifier</key><string>" + id +
                                     "</string></dict></plist>"));
    }
    std::vector<App> ready(const std::string& query, int limit = 10) {
        InstalledApps::warm();
        runUntilIdle();
        return InstalledApps::search(query, limit);
    }
    int ready_ = 0;
};

TEST_F(InstalledAppsTest, ASearchBeforeTheListStartsOneScanAndTheReadyNoticeFollows) {
    install("/Applications/Notes.app", "com.example.notes");
    EXPECT_TRUE(InstalledApps::search("notes", 4).empty());
    EXPECT_EQ(ready_, 0);  // posted on the main queue, after the list is stored
    runUntilIdle();
    EXPECT_EQ(ready_, 1);
    InstalledApps::warm();
    runUntilIdle();
    EXPECT_EQ(ready_, 1);
    EXPECT_EQ(InstalledApps::search("notes", 4),
              (std::vector<App>{{"com.example.notes", "Notes"}}));
    // Read once per run: an app installed later is not seen.
    install("/Applications/Later.app", "com.example.later");
    EXPECT_TRUE(InstalledApps::search("later", 4).empty());
}

TEST_F(InstalledAppsTest, TheScanKeepsTheFirstCopyAndTwoLevels) {
    install("/Applications/Notes.app", "com.example.notes");
    install("Applications/My Notes.app", "com.example.notes");  // the same id at home: left out
    install("Applications/Home Tool.app", "com.example.hometool");
    install("/Applications/Utilities/Console.app", "com.example.console");
    install("/Applications/Suite/Writer.app", "com.example.writer");
    install("/Applications/Suite/More/Deep.app", "com.example.deep");  // two folders down
    install("/System/Applications/Utilities/Terminal.app", "com.example.terminal");
    install("/Applications/.Hidden.app", "com.example.hidden");
    install("/Applications/Readme.App", "com.example.readme");  // not exactly "app"
    install("/Applications/Broken.app", "");                    // no identifier
    install("/Applications/Outer.app/Contents/Inner.app", "com.example.inner");  // inside a package
    ASSERT_TRUE(Files::write(systemRoot() / "Applications" / "notes.txt", "x"));

    std::vector<std::string> ids;
    for (const auto& app : ready("e", 100)) ids.push_back(app.bundleId);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"com.example.console", "com.example.hometool",
                                             "com.example.notes", "com.example.terminal",
                                             "com.example.writer"}));
    EXPECT_EQ(InstalledApps::search("notes", 1),
              (std::vector<App>{{"com.example.notes", "Notes"}}));
}

TEST_F(InstalledAppsTest, MatchesRankByScoreThenShorterNameThenListOrder) {
    // Found in name order: Mail Box, Mail Merge, Mail, Mailbox, Mailed, Mailer, ...
    for (const char* name :
         {"Mail Merge", "Mail", "Mailbox", "Mail Box", "Gmail", "Mailer", "Mailed", "Maxi"})
        install(std::string("/Applications/") + name + ".app", std::string("com.example.") + name);
    std::vector<std::string> names;
    for (const auto& app : ready("mail", 6)) names.push_back(app.name);
    // "Mailbox" and "Mail Box" score alike: the shorter first; "Mailed" and "Mailer" tie
    // entirely: the list's order.
    EXPECT_EQ(names, (std::vector<std::string>{"Mail", "Mailed", "Mailer", "Mailbox", "Mail Box",
                                               "Mail Merge"}));
    EXPECT_EQ(ready("mail", 4).size(), 4u);
    EXPECT_TRUE(ready("   ").empty());
    EXPECT_TRUE(ready("").empty());
    EXPECT_TRUE(ready("mail", 0).empty());
}

}  // namespace
}  // namespace kestramond
