// The user's default applications read as `xdg-mime query default` reads them where no desktop
// environment answers for itself: the mimeapps.list chain (the current desktop's list before the
// common one, the user's configuration before the system's, before the data folders), entries not
// installed passed over, then the caches, then the entries' own types by preference; and the
// roles without a type (terminal, settings).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/testing/EnvironmentChanges.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/freedesktop/DefaultApps.h"

namespace platform::freedesktop {
namespace {

namespace fs = std::filesystem;

void defaultAppsTestWrite(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

class DefaultAppsTest : public platform::testing::PlatformFixture {
protected:
    void TearDown() override {
        environment_.restore();
        PlatformFixture::TearDown();
    }
    platform::testing::EnvironmentChanges environment_;

    void SetUp() override {
        PlatformFixture::SetUp();
        environment_.set("XDG_DATA_HOME", (home() / "data").string());
        environment_.set("XDG_CONFIG_HOME", (home() / "config").string());
        environment_.set("XDG_DATA_DIRS", (home() / "system").string());
        environment_.set("XDG_CONFIG_DIRS", (home() / "etc-xdg").string());
        environment_.set("XDG_CURRENT_DESKTOP", std::string("Test:Other"));
        environment_.set("XDG_MENU_PREFIX", std::nullopt);
        environment_.set("TERMINAL", std::nullopt);
    }
    // An entry in the user's data folder; `program` runs it ("sh" is installed everywhere).
    void entry(const std::string& id, const std::string& lines, const std::string& program = "sh") {
        defaultAppsTestWrite(home() / "data/applications" / (id + ".desktop"),
                             "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=" + program +
                                 "\n" + lines);
    }
};

// This test verifies where each answer comes from, from a table of homes.
TEST_F(DefaultAppsTest, TheMimeappsChainThenTheCachesThenTheEntriesOwnTypes) {
    entry("a", "MimeType=text/plain;\n");
    entry("b", "MimeType=text/plain;\nInitialPreference=5\n");
    entry("c", "");
    entry("gone", "", "/nonexistent/program");
    entry("hidden", "Hidden=true\n");
    // Nothing chosen: the entry that prefers the type most.
    EXPECT_EQ(defaultApplicationForType("text/plain"), std::optional<std::string>("b"));
    EXPECT_EQ(defaultApplicationForType("image/png"), std::nullopt);

    // The caches come before the entries' own types.
    defaultAppsTestWrite(home() / "system/applications/mimeinfo.cache",
                         "[MIME Cache]\ntext/plain=gone.desktop;a.desktop;\n");
    EXPECT_EQ(defaultApplicationForType("text/plain"), std::optional<std::string>("a"));

    // A list's default group alone counts; its first installed entry wins.
    defaultAppsTestWrite(home() / "system/applications/mimeapps.list",
                         "[Added Associations]\ntext/plain=a.desktop;\n"
                         "[Default Applications]\ntext/plain=hidden.desktop;gone.desktop;c.desktop;\n");
    EXPECT_EQ(defaultApplicationForType("text/plain"), std::optional<std::string>("c"));
    // The user's data folder before the system's, the configuration folders before both.
    defaultAppsTestWrite(home() / "data/applications/mimeapps.list",
                         "[Default Applications]\ntext/plain=b.desktop\n");
    EXPECT_EQ(defaultApplicationForType("text/plain"), std::optional<std::string>("b"));
    defaultAppsTestWrite(home() / "etc-xdg/mimeapps.list",
                         "[Default Applications]\ntext/plain=a.desktop\n");
    EXPECT_EQ(defaultApplicationForType("text/plain"), std::optional<std::string>("a"));
    // A line whose entries are none of them installed passes to the next list.
    defaultAppsTestWrite(home() / "config/mimeapps.list",
                         "[Default Applications]\ntext/plain=gone.desktop\n");
    EXPECT_EQ(defaultApplicationForType("text/plain"), std::optional<std::string>("a"));
    // The current desktops' own lists before the common one, the first desktop first.
    defaultAppsTestWrite(home() / "config/other-mimeapps.list",
                         "[Default Applications]\ntext/plain=b.desktop\n");
    EXPECT_EQ(defaultApplicationForType("text/plain"), std::optional<std::string>("b"));
    defaultAppsTestWrite(home() / "config/test-mimeapps.list",
                         "[Default Applications]\ntext/plain=c.desktop\n");
    EXPECT_EQ(defaultApplicationForType("text/plain"), std::optional<std::string>("c"));
    EXPECT_EQ(defaultApplicationForRole(ApplicationRole::textEditor), std::optional<std::string>("c"));
}

// This test verifies the roles looked up by more than one type or by none: the browser by https,
// else http; music by the common audio types; the terminal by the user's choice, else a terminal
// emulator entry; the settings by the desktops' own settings apps, else a desktop settings entry;
// a role with nothing installed has none.
TEST_F(DefaultAppsTest, RolesFindTheirAppsByTypeOrByWhatTheyAre) {
    for (ApplicationRole role : kApplicationRoles)
        EXPECT_EQ(defaultApplicationForRole(role), std::nullopt);
    entry("web", "MimeType=x-scheme-handler/http;\n");
    entry("player", "MimeType=audio/flac;\n");
    entry("console", "Categories=System;TerminalEmulator;\n");
    entry("shown.settings", "Categories=Settings;DesktopSettings;\n");
    EXPECT_EQ(defaultApplicationForRole(ApplicationRole::webBrowser), std::optional<std::string>("web"));
    EXPECT_EQ(defaultApplicationForRole(ApplicationRole::musicPlayer), std::optional<std::string>("player"));
    EXPECT_EQ(defaultApplicationForRole(ApplicationRole::terminal), std::optional<std::string>("console"));
    EXPECT_EQ(defaultApplicationForRole(ApplicationRole::systemSettings),
              std::optional<std::string>("shown.settings"));
    entry("systemsettings", "Categories=Qt;KDE;Settings;\n");
    EXPECT_EQ(defaultApplicationForRole(ApplicationRole::systemSettings),
              std::optional<std::string>("systemsettings"));
    // The user's terminal: the entry of the program `$TERMINAL` names.
    entry("mine", "Categories=Utility;\n", "true");
    environment_.set("TERMINAL", std::string("true"));
    EXPECT_EQ(defaultApplicationForRole(ApplicationRole::terminal), std::optional<std::string>("mine"));
    EXPECT_EQ(defaultApplicationForRole(ApplicationRole::calendar), std::nullopt);
}

}  // namespace
}  // namespace platform::freedesktop
