// A real Kestramond under Xvfb with openbox and no desktop portal: the settings window's Export…
// opens the program's own save panel, a path typed there through XTest becomes the exported
// configuration, and Import… through the own open panel reads an edited copy of it back in place
// of config.json (the one before kept as a backup).
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Kestramond/config/ConfigBackup.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/RadialConfig.h"
#include "Kestramond/settings/SettingsTab.h"
#include "Kestramond/settings/SettingsWindowController.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Files.h"
#include "Platform/testing/ChildProgram.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "Platform/x11/X11Shared.h"
#include "Platform/x11/testing/XPrograms.h"
#include "tests/app/x11_realprocess/X11RealProcessFixture.h"

namespace kestramond {
namespace {

namespace fs = std::filesystem;
using namespace realx11;
using platform::x11::testing::runXTool;

using X11BackupTest = X11RealProcessFixture;

// Where the settings window's buttons are in its client area (y down): the same view laid out
// here, on the simulated desktop, at the window's size.
struct BackupButtons {
    platform::Rect exportButton, importButton;
};
BackupButtons backupButtonsLaidOut() {
    ConfigManager& store = ConfigManager::shared();
    platform::Files::createDirectories(store.configDir());
    EXPECT_TRUE(platform::Files::write(store.configFile(), RadialConfig{}.encode()).ok());
    store.load();
    auto& settings = SettingsWindowController::shared();
    SettingsWindowController::launchTab = SettingsTab::more;
    settings.show();
    platform::testing::runUntilIdle();
    BackupButtons found;
    auto* host = settings.window() ? dynamic_cast<platform::ui::HostingView*>(settings.window()->contentView())
                                   : nullptr;
    if (!host) {
        ADD_FAILURE() << "no settings view";
        return found;
    }
    platform::testing::Probe probe(*host);
    found.exportButton = probe.find(platform::testing::tag("backup.export")).frame();
    found.importButton = probe.find(platform::testing::tag("backup.import")).frame();
    settings.window()->close();
    platform::testing::runUntilIdle();
    return found;
}

// The client area of the top-level window titled `title` once it shows, on the root (and, with
// `focused`, once it has the keyboard).
std::optional<platform::Rect> backupWindow(Client& client, const std::string& display,
                                           const std::string& title, double seconds,
                                           bool focused = false) {
    std::optional<platform::Rect> found;
    platform::testing::waitUntil(
        [&] {
            auto out = runXTool({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, display);
            if (!out || out->empty()) return false;
            const auto id = static_cast<xcb_window_t>(std::stoul(out->substr(0, out->find('\n'))));
            xcb_connection_t* raw = client.raw();
            if (focused) {
                platform::x11::Reply<xcb_get_input_focus_reply_t> focus(
                    xcb_get_input_focus_reply(raw, xcb_get_input_focus(raw), nullptr));
                if (!focus || focus->focus != id) return false;
            }
            platform::x11::Reply<xcb_get_geometry_reply_t> geometry(
                xcb_get_geometry_reply(raw, xcb_get_geometry(raw, id), nullptr));
            platform::x11::Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
                raw, xcb_translate_coordinates(raw, id, client.root(), 0, 0), nullptr));
            if (!geometry || !at) return false;
            found = platform::Rect(at->dst_x, at->dst_y, geometry->width, geometry->height);
            return true;
        },
        seconds);
    return found;
}

TEST_F(X11BackupTest, ExportAndImportGoThroughTheProgramsOwnFilePanel) {
    const BackupButtons buttons = backupButtonsLaidOut();
    ASSERT_GT(buttons.exportButton.width(), 0);
    // The layout above wrote a configuration into the same home: the program writes its own.
    fs::remove(ConfigManager::shared().configFile());
    editConfiguration([](platform::Json&) {});
    std::string why;
    auto manager = platform::x11::testing::startWindowManager(server().display(), why);
    ASSERT_TRUE(manager) << why;
    // No session bus: no portal, so the program's own panels answer.
    const char* busBefore = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::optional<std::string> bus = busBefore ? std::optional<std::string>(busBefore) : std::nullopt;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home() / "no-bus").string()).c_str(), 1);
    ChildProgram program(KESTRAMOND_EXECUTABLE, home(), "backup", {"--settings", "--tab", "More"});
    if (bus)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus->c_str(), 1);
    else
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_TRUE(launched(program)) << program.err();
    const auto settings =
        backupWindow(client(), server().display(), SettingsWindowController::kTitle, kDeadline);
    ASSERT_TRUE(settings) << program.err();
    // Drawn: the window's pixels are no longer all one colour.
    ASSERT_TRUE(waitForScreen(
        [&](platform::drawing::Bitmap& screen) {
            const auto shot = platform::x11::testing::crop(screen, *settings);
            for (std::uint32_t p : shot.pixels)
                if ((p & 0xFFFFFF) != (shot.pixels.front() & 0xFFFFFF)) return true;
            return false;
        },
        *settings));

    const auto press = [&](const platform::Rect& button) {
        client().moveTo(static_cast<int>(settings->minX() + button.midX()),
                        static_cast<int>(settings->minY() + button.midY()));
        client().button(1, true);
        client().button(1, false);
    };
    const auto type = [&](const std::string& text) {
        EXPECT_TRUE(runXTool({"xdotool", "type", "--delay", "30", text}, server().display()));
    };
    const auto tap = [&](std::uint32_t keysym) {
        client().key(keysym, true);
        client().key(keysym, false);
    };

    // Export: the panel proposes its name; a whole path typed over it is where the file goes.
    press(buttons.exportButton);
    const auto exportPanel = backupWindow(client(), server().display(),
                                          std::string(ConfigBackup::kExportTitle), kDeadline, true);
    ASSERT_TRUE(exportPanel) << "the save panel shows: " << program.err();
    const fs::path exported = home() / "Backups" / "mine.json";
    fs::create_directories(exported.parent_path());
    client().key(XKB_KEY_Control_L, true);
    tap(XKB_KEY_a);
    client().key(XKB_KEY_Control_L, false);
    type(exported.string());
    tap(XKB_KEY_Return);
    ASSERT_TRUE(waitUntil([&] { return fs::exists(exported); }, kDeadline)) << program.err();
    platform::Json json = platform::Json::parse(platform::Files::read(exported).bytes);
    ASSERT_TRUE(json.contains("trigger"));
    EXPECT_EQ(json["trigger"], platform::Json::parse(platform::Files::read(home() / ".config/kestramond-alpha/config.json").bytes)["trigger"]);

    // Import an edited copy: it takes config.json's place, which is kept as a backup.
    json["trigger"] = "ctrl+alt+shift+cmd+k";
    const fs::path edited = home() / "Backups" / "edited.json";
    ASSERT_TRUE(platform::Files::write(edited, json.dump(2)));
    ASSERT_TRUE(waitUntil([&] { return !backupWindow(client(), server().display(),
                                                     std::string(ConfigBackup::kExportTitle), 0); },
                          kDeadline))
        << "the save panel went";
    press(buttons.importButton);
    ASSERT_TRUE(backupWindow(client(), server().display(), std::string(ConfigBackup::kImportTitle),
                             kDeadline, true))
        << "the open panel shows: " << program.err();
    type("~/Backups/ed");
    tap(XKB_KEY_Tab);  // completes the name
    tap(XKB_KEY_Return);
    const fs::path config = home() / ".config/kestramond-alpha/config.json";
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto now = platform::Files::read(config);
            return now.ok() && now.bytes.find("ctrl+alt+shift+cmd+k") != std::string::npos;
        },
        kDeadline))
        << program.err();
    if (HasFailure())
        (void)platform::drawing::Image::fromBitmap(client().capture(), 1, "import")
            .writePng(platform::testing::snapshotPath("backup-import-failed", "x11"));
    bool backedUp = false;
    for (const auto& entry : fs::directory_iterator(config.parent_path()))
        backedUp = backedUp || entry.path().filename().string().rfind("config.json.bak-import-", 0) == 0;
    EXPECT_TRUE(backedUp) << "the configuration before is kept";
    quit(program);
}

}  // namespace
}  // namespace kestramond
