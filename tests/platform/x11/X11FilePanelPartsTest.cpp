// The pieces of the program's own file panel and of the desktop portal's client that need no X
// server: the types filters, the folder's list, typed paths and their completion, the portal's
// request objects and the files of its answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Files.h"
#include "Platform/freedesktop/PortalFileChooser.h"
#include "Platform/testing/EnvironmentChanges.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/x11/X11FilePanel.h"

namespace platform::x11 {
namespace {

namespace fs = std::filesystem;
using freedesktop::PortalFileChooser;

class X11FilePanelPartsTest : public platform::testing::PlatformFixture {};

TEST_F(X11FilePanelPartsTest, FiltersEntriesPathsAndCompletion) {
    // Types become filters: known type names, bare extensions, several with one for them all.
    const auto json = fileFiltersFor({"public.json"});
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[0].name, "JSON files");
    EXPECT_EQ(json[0].patterns, std::vector<std::string>{"*.json"});
    EXPECT_EQ(json[0].mimeTypes, std::vector<std::string>{"application/json"});
    EXPECT_TRUE(json[0].matches("kestramond-config.JSON")) << "letter case does not count";
    EXPECT_FALSE(json[0].matches("config.json.bak"));
    const auto several = fileFiltersFor({"png", "com.example.thing"});
    ASSERT_EQ(several.size(), 3u);
    EXPECT_EQ(several[0].name, "PNG files, THING files");
    EXPECT_EQ(several[0].patterns, (std::vector<std::string>{"*.png", "*.thing"}));
    EXPECT_EQ(fileFiltersFor({})[0].patterns.size(), 0u) << "every file";
    EXPECT_EQ(fileFiltersFor({"com.apple.application"})[0].patterns.front(), "*.desktop");

    const fs::path in = home() / "panel";
    fs::create_directories(in / "beta");
    fs::create_directories(in / "Alpha");
    fs::create_directories(in / "backups");
    for (const char* name : {"b.json", "A.json", "c.txt", ".h.json", "bar.json"})
        ASSERT_TRUE(Files::write(in / name, "{}"));
    const auto entries = fileEntriesOf(in, json[0], true);
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name + (e.folder ? "/" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha/", "backups/", "beta/", "A.json", "b.json", "bar.json"}));
    EXPECT_EQ(fileEntriesOf(in, json[0], false).size(), 3u) << "folders alone";

    // Application entries show, and sort by, the names their desktop entries give them; a file
    // that is no application keeps its own.
    const fs::path apps = home() / "applications";
    fs::create_directories(apps);
    ASSERT_TRUE(Files::write(apps / "org.example.zeta.desktop",
                             "[Desktop Entry]\nType=Application\nName=Alpha Editor\nExec=zeta\n"));
    ASSERT_TRUE(Files::write(apps / "beta.desktop",
                             "[Desktop Entry]\nType=Application\nName=Mail\nExec=beta\n"));
    ASSERT_TRUE(Files::write(apps / "link.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=x\n"));
    ASSERT_TRUE(Files::write(apps / "broken.desktop", "not an entry"));
    const auto appFilter = fileFiltersFor({"com.apple.application"})[0];
    std::vector<std::string> shown;
    for (const auto& e : fileEntriesOf(apps, appFilter, true)) shown.push_back(e.shown() + " <" + e.name + ">");
    EXPECT_EQ(shown, (std::vector<std::string>{"Alpha Editor <org.example.zeta.desktop>",
                                               "broken.desktop <broken.desktop>",
                                               "link.desktop <link.desktop>", "Mail <beta.desktop>"}));

    // The applications a desktop's menus leave out on this desktop are left out here too; the
    // others carry the icon their entries name.
    platform::testing::EnvironmentChanges environment;
    environment.set("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    const fs::path chooser = home() / "chooser";
    fs::create_directories(chooser);
    const auto writeApp = [&](const char* file, const std::string& keys) {
        ASSERT_TRUE(Files::write(chooser / file,
                                 "[Desktop Entry]\nType=Application\nExec=x\n" + keys));
    };
    writeApp("shown.desktop", "Name=Shown\nIcon=org.example.shown\nOnlyShowIn=XFCE;GNOME;\n");
    writeApp("plain.desktop", "Name=Plain\nNotShowIn=KDE;\n");
    writeApp("helper.desktop", "Name=Helper\nNoDisplay=true\n");
    writeApp("gone.desktop", "Name=Gone\nHidden=true\n");
    writeApp("kde.desktop", "Name=KDE only\nOnlyShowIn=KDE;\n");
    writeApp("notgnome.desktop", "Name=Not GNOME\nNotShowIn=GNOME;\n");
    std::vector<std::string> listed;
    for (const auto& e : fileEntriesOf(chooser, appFilter, true))
        listed.push_back(e.shown() + " icon=" + e.icon);
    EXPECT_EQ(listed, (std::vector<std::string>{"Plain icon=", "Shown icon=org.example.shown"}));

    const fs::path home = "/home/user";
    struct Resolved {
        const char* typed;
        const char* path;
    };
    for (const Resolved& r : {Resolved{"x.json", "/w/x.json"}, Resolved{"../y", "/y"},
                              Resolved{"~", "/home/user"}, Resolved{"~/a/../b/", "/home/user/b"},
                              Resolved{"/abs//p.json", "/abs/p.json"}, Resolved{"sub/", "/w/sub"}})
        EXPECT_EQ(filePanelResolve(r.typed, "/w", home).string(), r.path) << r.typed;

    struct Completed {
        const char* typed;
        std::optional<std::string> result;
    };
    const std::string at = in.string();
    const std::string beta = at + "/be", betaDone = at + "/beta/";
    // "ba" starts backups and bar.json, "b" beta too: neither completes further.
    for (const Completed& c : {Completed{"Al", "Alpha/"}, Completed{"ba", std::nullopt},
                               Completed{"bac", "backups/"}, Completed{"b", std::nullopt},
                               Completed{"bar", "bar.json"}, Completed{"zz", std::nullopt},
                               Completed{"c", std::nullopt} /* c.txt is not a JSON file */,
                               Completed{beta.c_str(), betaDone}})
        EXPECT_EQ(filePanelComplete(c.typed, in, home, json[0], true), c.result)
            << c.typed;
    EXPECT_EQ(filePanelComplete("~", in, home, json[0], true), "~/");
}

TEST_F(X11FilePanelPartsTest, ThePortalsRequestPathsAndAnswers) {
    EXPECT_EQ(PortalFileChooser::requestPath(":1.42", "kestramond7_1"),
              "/org/freedesktop/portal/desktop/request/1_42/kestramond7_1");
    EXPECT_EQ(PortalFileChooser::x11Parent(0x2a00007), "x11:2a00007");
    const auto paths = PortalFileChooser::localPaths(
        {"file:///home/u/My%20File.json", "https://example.com/x.json", "file://elsewhere/etc/passwd",
         "file:///tmp/a%00b", "file:///home/u/b.json"});
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], "/home/u/My File.json");
    EXPECT_EQ(paths[1], "/home/u/b.json");
}

}  // namespace
}  // namespace platform::x11
