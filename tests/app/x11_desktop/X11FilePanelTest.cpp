// The program's own open and save panels on a real X server with openbox, where no desktop portal
// answers: a modal dialog the window manager frames, its list, its path field (typed into with
// xdotool, Tab completing), its types filter, a double click entering a folder and choosing a
// file, the question before a file is replaced, Escape cancelling. The save panel as the server
// shows it is build/snapshots/x11/file-panel.png. Where the session bus has a portal (the real
// xdg-desktop-portal with its GTK backend, on a bus of the test's own), the portal's dialog
// answers instead, driven by xdotool.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/appkit/Alert.h"
#include "Platform/appkit/Window.h"
#include "Platform/appkit/WindowKeyNotices.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "Platform/freedesktop/PortalFileChooser.h"
#include "Platform/x11/X11Alerts.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11FilePanel.h"
#include "Platform/x11/X11TitledWindows.h"
#include "tests/app/x11_desktop/X11DesktopFixture.h"
#include "tests/platform/x11/PrivateBus.h"

namespace kestramond {
namespace {

namespace fs = std::filesystem;
using platform::testing::tag;
using platform::x11::testing::Client;
using platform::x11::testing::runXTool;

std::string filePanelTestHex(xcb_window_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", id);
    return text;
}

class X11FilePanelTest : public X11DesktopFixture {
protected:
    void SetUp() override {
        X11DesktopFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // No session bus, so no portal: the program's own panel answers (unless a test starts one).
        for (const char* name : kFilePanelTestVariables)
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home() / "no-bus").string()).c_str(), 1);
        client_ = Client::open(display());
        ASSERT_TRUE(client_);
        folder_ = home() / "Exports";
        fs::create_directories(folder_ / "Backups");
        fs::create_directories(folder_ / "Old drafts");
        for (const char* name : {"a.json", "B.JSON", "notes.txt", ".hidden.json"})
            ASSERT_TRUE(platform::Files::write(folder_ / name, "{}"));
    }
    void TearDown() override {
        client_.reset();
        portal_.reset();
        portalGtk_.reset();
        bus_.reset();
        for (const char* name : kFilePanelTestVariables) ::unsetenv(name);
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
        saved_.clear();
        X11DesktopFixture::TearDown();
    }
    Client& client() { return *client_; }

    std::optional<xcb_window_t> shown(const platform::Window& window) {
        std::optional<xcb_window_t> found;
        waitUntil(
            [&] {
                auto id = x11().titledWindows().xWindow(window.windowNumber());
                if (!id) return false;
                platform::x11::Reply<xcb_get_window_attributes_reply_t> attributes(
                    xcb_get_window_attributes_reply(client().raw(),
                                                    xcb_get_window_attributes(client().raw(), *id), nullptr));
                if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) found = id;
                return found.has_value();
            },
            kDeadline);
        return found;
    }
    void type(const std::string& text) {
        EXPECT_TRUE(runXTool({"xdotool", "type", "--delay", "30", text}, display())) << "xdotool types " << text;
    }
    // Once the panel shows and has the keyboard: its X window, client area and view.
    struct Shown {
        xcb_window_t id = 0;
        platform::Rect root;
        platform::ui::HostingView* host = nullptr;
    };
    std::optional<Shown> shownPanel(platform::SavePanel& panel) {
        const auto id = shown(panel);
        if (!id) return std::nullopt;
        if (!waitUntil([&] { return panel.isKeyWindow() && client().inputFocus() == *id; }, kDeadline))
            return std::nullopt;
        const auto root = client().rootFrame(*id);
        auto* host = dynamic_cast<platform::ui::HostingView*>(panel.contentView());
        if (!root || !host) return std::nullopt;
        return Shown{*id, *root, host};
    }
    void clickAt(const Shown& s, const platform::Rect& local, int times = 1) {
        client().moveTo(static_cast<int>(s.root.minX() + local.midX()),
                        static_cast<int>(s.root.minY() + local.midY()));
        for (int i = 0; i < times; ++i) {
            client().button(1, true);
            client().button(1, false);
        }
    }
    // What the path field holds now.
    std::string field(const Shown& s) {
        platform::testing::Probe probe(*s.host);
        return probe.find(tag("filePanel.path")).value();
    }
    bool fieldBecomes(const Shown& s, const std::string& text) {
        return waitUntil([&] { return field(s) == text; }, kDeadline);
    }
    // Runs `panel` modally as the program does, `user` acting in its loop; the answer. A user
    // that failed closes the panel: the waits below run inside its loop, so a panel nobody
    // answers would hold the test for ever.
    platform::ModalResponse runPanel(platform::SavePanel& panel, const std::function<void()>& user) {
        std::optional<platform::ModalResponse> got;
        platform::MainQueue::async([&] {
            platform::MainQueue::async([&] {
                user();
                if (::testing::Test::HasFailure()) panel.performClose();
            });
            got = panel.runModal();
        });
        EXPECT_TRUE(waitUntil([&] { return got.has_value(); }, kDeadline));
        return got.value_or(platform::ModalResponses::cancel);
    }

    // Runs `act` once a window became key with `ready` holding, on a turn of whichever modal
    // loop runs then (a dialog's loop runs inside the panel's, so a test waiting in the panel's
    // never sees it).
    void whenKey(std::function<bool()> ready, std::function<void()> act) {
        auto& center = platform::NotificationCenter::default_();
        auto token = std::make_shared<platform::NotificationCenter::Token>();
        auto done = std::make_shared<bool>(false);
        *token = center.addObserver(
            platform::kWindowDidBecomeKeyNotification,
            [ready, act, token, done](const platform::Notification&) {
                if (*done || !ready()) return;
                *done = true;
                platform::NotificationCenter::default_().removeObserver(*token);
                act();
            },
            platform::NotificationCenter::Delivery::mainQueue);
    }

    // A session bus of the test's own with the desktop portal and its GTK backend on it, showing
    // their dialogs on the test's server; false, with a failure saying why, where they do not run.
    bool startPortal() {
        const char* portal = "/usr/libexec/xdg-desktop-portal";
        const char* gtk = "/usr/libexec/xdg-desktop-portal-gtk";
        const auto daemon = platform::x11::privateBusDaemon();
        if (!daemon || ::access(portal, X_OK) != 0 || ::access(gtk, X_OK) != 0) {
            ADD_FAILURE() << "`bash scripts/setup` installs dbus-daemon, xdg-desktop-portal and "
                             "xdg-desktop-portal-gtk";
            return false;
        }
        std::string why;
        const auto address = platform::x11::privateBusStart(*daemon, "session", bus_, why);
        if (!address) {
            ADD_FAILURE() << "no bus: " << why;
            return false;
        }
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
        ::setenv("DISPLAY", display().c_str(), 1);
        // The GTK backend serves GNOME; it keeps its settings in memory and talks to no
        // accessibility bus.
        ::setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
        ::setenv("GSETTINGS_BACKEND", "memory", 1);
        ::setenv("NO_AT_BRIDGE", "1", 1);
        portalGtk_ = std::make_unique<platform::testing::ChildProgram>(gtk, home(), "portal-gtk",
                                                                       std::vector<std::string>{"-r"});
        // The portal finds its backend on the bus only once the backend owns its name.
        sd_bus* bus = platform::x11::privateBusConnect(*address);
        if (!bus) return false;
        const bool backend = waitUntil(
            [&] {
                return sd_bus_get_name_creds(bus, "org.freedesktop.impl.portal.desktop.gtk", 0,
                                             nullptr) >= 0;
            },
            kDeadline);
        portal_ = std::make_unique<platform::testing::ChildProgram>(portal, home(), "portal",
                                                                    std::vector<std::string>{"-r"});
        const bool chooser = backend && waitUntil(
                                            [&] {
                                                std::uint32_t version = 0;
                                                sd_bus_error error{};
                                                const int r = sd_bus_get_property_trivial(
                                                    bus, platform::freedesktop::PortalFileChooser::kService,
                                                    platform::freedesktop::PortalFileChooser::kPath,
                                                    platform::freedesktop::PortalFileChooser::kInterface,
                                                    "version", &error, 'u', &version);
                                                sd_bus_error_free(&error);
                                                return r >= 0;
                                            },
                                            kDeadline);
        sd_bus_flush_close_unref(bus);
        EXPECT_TRUE(chooser) << "the portal offers a file chooser: " << portalGtk_->err() << portal_->err();
        return chooser;
    }
    // The X window named `title` once one shows.
    std::optional<std::string> windowNamed(const std::string& title) {
        std::optional<std::string> found;
        waitUntil(
            [&] {
                auto out = runXTool({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, display());
                if (out && !out->empty()) found = out->substr(0, out->find('\n'));
                return found.has_value();
            },
            kDeadline);
        return found;
    }

    // Presses `key` in the dialog `window` until it goes (GTK's location field may take the
    // first Return for its completion); true once it went. A dialog that stays is closed, so the
    // choice ends as a cancel and the test fails on its answer rather than waiting for it.
    bool pressUntilGone(const std::string& window, const std::string& key) {
        const auto gone = [&] {
            auto out = runXTool({"xwininfo", "-id", window}, display());
            return !out || out->find("IsViewable") == std::string::npos;
        };
        for (int attempt = 0; attempt < 4; ++attempt) {
            EXPECT_TRUE(runXTool({"xdotool", "key", "--clearmodifiers", key}, display()));
            if (waitUntil(gone, kDeadline / 4)) return true;
        }
        runXTool({"xdotool", "windowclose", window}, display());
        return false;
    }

    fs::path folder_;

private:
    std::unique_ptr<Client> client_;
    std::unique_ptr<platform::testing::ChildProgram> bus_, portalGtk_, portal_;
    // The variables the tests set, as they were before.
    static constexpr const char* kFilePanelTestVariables[] = {
        "DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "XDG_CURRENT_DESKTOP", "GSETTINGS_BACKEND", "NO_AT_BRIDGE"};
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(X11FilePanelTest, TheSavePanelTakesATypedPathCompletesItAndAsksBeforeReplacing) {
    platform::SavePanel panel;
    panel.setTitle("Export config");
    panel.allowedContentTypes = {"public.json"};
    panel.nameFieldStringValue = "kestramond-config.json";
    panel.directoryURL = folder_;

    const platform::ModalResponse saved = runPanel(panel, [&] {
        const auto s = shownPanel(panel);
        ASSERT_TRUE(s) << "the panel shows with the keyboard";
        const std::string props = runXTool({"xprop", "-id", filePanelTestHex(s->id), "_NET_WM_NAME",
                                            "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE"},
                                           display())
                                      .value_or("");
        EXPECT_NE(props.find("\"Export config\""), std::string::npos) << props;
        EXPECT_NE(props.find("_NET_WM_STATE_MODAL"), std::string::npos) << props;
        EXPECT_EQ(field(*s), "kestramond-config.json") << "the proposed name";
        platform::testing::Probe probe(*s->host);
        EXPECT_TRUE(probe.exists(tag("Backups")));
        EXPECT_TRUE(probe.exists(tag("a.json")));
        EXPECT_TRUE(probe.exists(tag("B.JSON")));
        EXPECT_FALSE(probe.exists(tag("notes.txt"))) << "not a JSON file";
        EXPECT_FALSE(probe.exists(tag(".hidden.json")));
        EXPECT_EQ(probe.find(tag("filePanel.folder")).text(), "~/Exports");
        EXPECT_NE(probe.find(tag("filePanel.types")).value().find("JSON files"), std::string::npos);
        // Once drawn, the panel framed by the window manager.
        EXPECT_TRUE(waitUntil(
            [&] {
                const auto shot = client().capture(s->root);
                int dark = 0;
                for (std::uint32_t p : shot.pixels) dark += (p & 0xFF) < 0x60;
                return dark > 200;  // the list's names and the field's text
            },
            kDeadline));
        const platform::Rect framed(s->root.minX() - 8, s->root.minY() - 32, s->root.width() + 16,
                                    s->root.height() + 40);
        EXPECT_TRUE(platform::drawing::Image::fromBitmap(
                        client().capture(framed), 1, "file panel")
                        .writePng(platform::testing::snapshotPath("file-panel", "x11")));

        // The whole name goes; a folder's start completes with Tab.
        client().key(XKB_KEY_Control_L, true);
        client().tap(XKB_KEY_a);
        client().key(XKB_KEY_Control_L, false);
        type("Bac");
        client().tap(XKB_KEY_Tab);
        EXPECT_TRUE(fieldBecomes(*s, "Backups/")) << field(*s);
        type("fresh");
        client().tap(XKB_KEY_Return);
    });
    EXPECT_EQ(saved, platform::ModalResponses::ok);
    EXPECT_EQ(panel.url(), folder_ / "Backups" / "fresh.json") << "the type's extension is added";
    EXPECT_FALSE(panel.isVisible()) << "answered, it goes";

    // An existing file is replaced only once the user says so.
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "kept");
        platform::SavePanel again;
        again.allowedContentTypes = {"public.json"};
        again.nameFieldStringValue = "a.json";
        again.directoryURL = folder_;
        const platform::ModalResponse answer = runPanel(again, [&] {
            const auto s = shownPanel(again);
            ASSERT_TRUE(s);
            const xcb_window_t panelId = s->id;
            whenKey([&] { return x11().alerts().running() != nullptr; },
                    [&, panelId] {
                        EXPECT_NE(x11().alerts().running()->messageText.find("already exists"),
                                  std::string::npos);
                        EXPECT_TRUE(waitUntil(
                            [&] { return client().inputFocus() != panelId && client().inputFocus() != XCB_NONE; },
                            kDeadline))
                            << "the question has the keyboard";
                        if (!replace)
                            // Back in the panel, which is still there to cancel.
                            whenKey([&] { return !x11().alerts().running() && again.isKeyWindow(); },
                                    [&, panelId] {
                                        EXPECT_TRUE(waitUntil([&] { return client().inputFocus() == panelId; },
                                                              kDeadline));
                                        client().tap(XKB_KEY_Escape);
                                    });
                        client().tap(replace ? XKB_KEY_Return : XKB_KEY_Escape);
                    });
            client().tap(XKB_KEY_Return);
        });
        EXPECT_EQ(answer, replace ? platform::ModalResponses::ok : platform::ModalResponses::cancel);
        if (replace) {
            EXPECT_EQ(again.url(), folder_ / "a.json");
        }
    }
}

TEST_F(X11FilePanelTest, TheOpenPanelEntersFoldersByDoubleClickAndOpensOnlyWhatItsFilterTakes) {
    ASSERT_TRUE(platform::Files::write(folder_ / "Backups" / "old.json", "{}"));
    platform::OpenPanel panel;
    panel.setTitle("Import config");
    panel.allowedContentTypes = {"public.json"};
    panel.directoryURL = folder_;
    const platform::ModalResponse opened = runPanel(panel, [&] {
        const auto s = shownPanel(panel);
        ASSERT_TRUE(s);
        platform::testing::Probe probe(*s->host);
        EXPECT_EQ(field(*s), "") << "an open panel starts without a name";
        // A file the filter does not take is refused with a reason.
        type("notes.txt");
        client().tap(XKB_KEY_Return);
        EXPECT_TRUE(waitUntil([&] { return probe.exists(tag("filePanel.error")); }, kDeadline));
        EXPECT_NE(probe.find(tag("filePanel.error")).text().find("JSON files"), std::string::npos);
        clickAt(*s, probe.find(tag("Backups")).frame(), 2);
        EXPECT_TRUE(waitUntil([&] { return probe.find(tag("filePanel.folder")).text() == "~/Exports/Backups"; },
                              kDeadline));
        clickAt(*s, probe.find(tag("filePanel.up")).frame());
        EXPECT_TRUE(waitUntil([&] { return probe.find(tag("filePanel.folder")).text() == "~/Exports"; },
                              kDeadline));
        ASSERT_TRUE(waitUntil([&] { return probe.exists(tag("B.JSON")); }, kDeadline));
        clickAt(*s, probe.find(tag("B.JSON")).frame());
        EXPECT_TRUE(fieldBecomes(*s, "B.JSON")) << "a click puts the file's name in the field";
        clickAt(*s, probe.find(tag("B.JSON")).frame(), 2);
    });
    EXPECT_EQ(opened, platform::ModalResponses::ok);
    ASSERT_EQ(panel.urls().size(), 1u);
    EXPECT_EQ(panel.urls().front(), folder_ / "B.JSON");

    platform::OpenPanel cancelled;
    EXPECT_EQ(runPanel(cancelled,
                       [&] {
                           ASSERT_TRUE(shownPanel(cancelled));
                           client().tap(XKB_KEY_Escape);
                       }),
              platform::ModalResponses::cancel);
    EXPECT_TRUE(cancelled.urls().empty());
}

// A panel begun as the application chooser begins it (`begin`, its answer coming later), with
// more work queued behind it in the same turn, as a button's action leaves: that work runs while
// the panel is up, and the panel takes the user's click and keys.
TEST_F(X11FilePanelTest, APanelBegunWithWorkQueuedBehindItTakesClicksAndKeys) {
    platform::OpenPanel panel;
    panel.allowedContentTypes = {"public.json"};
    panel.directoryURL = folder_;
    std::optional<platform::ModalResponse> got;
    bool behindRan = false;
    // Should nothing below reach the panel, it is closed rather than holding the test for ever.
    platform::MainQueue::asyncAfter(kDeadline, [&] {
        if (!got) panel.performClose();
    });
    panel.begin([&](platform::ModalResponse r) { got = r; });
    platform::MainQueue::async([&] { behindRan = true; });
    platform::MainQueue::async([&] {
        const auto s = shownPanel(panel);
        if (!s) {
            ADD_FAILURE() << "the panel never showed with the keyboard";
            panel.performClose();
            return;
        }
        platform::testing::Probe probe(*s->host);
        EXPECT_TRUE(behindRan) << "the work queued behind the panel waited for its answer";
        if (!waitUntil([&] { return probe.exists(tag("B.JSON")); }, kDeadline)) {
            ADD_FAILURE() << "the panel never listed its folder";
            panel.performClose();
            return;
        }
        clickAt(*s, probe.find(tag("B.JSON")).frame());
        EXPECT_TRUE(fieldBecomes(*s, "B.JSON")) << "the click never reached the panel";
        client().tap(XKB_KEY_Return);
    });
    ASSERT_TRUE(waitUntil([&] { return got.has_value(); }, kDeadline * 2));
    EXPECT_EQ(*got, platform::ModalResponses::ok);
    ASSERT_EQ(panel.urls().size(), 1u);
    EXPECT_EQ(panel.urls().front(), folder_ / "B.JSON");
}

// This test verifies the application chooser's list: the applications a desktop's menus leave
// out on this desktop are not listed, and a row shows the icon its entry names where the icon
// theme has it, the generic app symbol where it has none (the panel as the server shows it is
// build/snapshots/x11/app-chooser.png).
TEST_F(X11FilePanelTest, TheAppChooserListsWhatTheMenusShowWithTheirOwnIcons) {
    ::setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    const fs::path apps = home() / "Apps";
    fs::create_directories(apps);
    for (const auto& [file, keys] : std::vector<std::pair<const char*, std::string>>{
             {"drawn.desktop", "Name=Drawn\nIcon=org.example.drawn\n"},
             {"bare.desktop", "Name=Bare\nIcon=org.example.missing\n"},
             {"helper.desktop", "Name=Helper\nNoDisplay=true\n"},
             {"kde.desktop", "Name=KDE only\nOnlyShowIn=KDE;\n"}})
        ASSERT_TRUE(platform::Files::write(apps / file,
                                           "[Desktop Entry]\nType=Application\nExec=x\n" + keys));
    platform::drawing::Bitmap orange(32, 32);
    std::fill(orange.pixels.begin(), orange.pixels.end(), 0xFFFF8000u);
    ASSERT_TRUE(platform::drawing::Image::fromBitmap(orange, 1).writePng(
        home() / ".local/share/icons/hicolor/32x32/apps/org.example.drawn.png"));

    platform::OpenPanel panel;
    panel.setTitle("Choose an app");
    panel.allowedContentTypes = {"com.apple.application"};
    panel.directoryURL = apps;
    const platform::testing::Selector picture{
        [](const platform::ui::RNode& n) { return n.kind == platform::ui::NodeKind::image; },
        "a picture"};
    const platform::ModalResponse answered = runPanel(panel, [&] {
        const auto s = shownPanel(panel);
        ASSERT_TRUE(s);
        platform::testing::Probe probe(*s->host);
        ASSERT_TRUE(waitUntil([&] { return probe.exists(tag("drawn.desktop")); }, kDeadline));
        EXPECT_TRUE(probe.exists(tag("bare.desktop")));
        EXPECT_FALSE(probe.exists(tag("helper.desktop"))) << "NoDisplay";
        EXPECT_FALSE(probe.exists(tag("kde.desktop"))) << "for another desktop";
        EXPECT_FALSE(probe.find(tag("drawn.desktop")).findAll(picture).empty());
        EXPECT_TRUE(probe.find(tag("drawn.desktop")).findAll(platform::testing::symbol("app")).empty());
        EXPECT_FALSE(probe.find(tag("bare.desktop")).findAll(platform::testing::symbol("app")).empty())
            << "no theme has its icon";
        // The icon as the server shows it.
        EXPECT_TRUE(waitUntil(
            [&] {
                const auto shot = client().capture(s->root);
                return std::any_of(shot.pixels.begin(), shot.pixels.end(),
                                   [](std::uint32_t p) { return (p & 0xFFFFFF) == 0xFF8000; });
            },
            kDeadline));
        EXPECT_TRUE(platform::drawing::Image::fromBitmap(client().capture(s->root), 1, "app chooser")
                        .writePng(platform::testing::snapshotPath("app-chooser", "x11")));
        client().tap(XKB_KEY_Escape);
    });
    EXPECT_EQ(answered, platform::ModalResponses::cancel);
}

TEST_F(X11FilePanelTest, WhereAPortalRunsItsDialogAnswersTheSaveAndOpenPanels) {
    ASSERT_TRUE(startPortal());
    platform::freedesktop::PortalFileChooser& portal = x11().alerts().portal();
    // A key the dialog missed fails the test instead of holding it up for an hour.
    portal.setAnswerDeadline(kDeadline);
    platform::SavePanel save;
    save.setTitle("Export config");
    save.allowedContentTypes = {"public.json"};
    save.nameFieldStringValue = "from-portal.json";
    save.directoryURL = folder_;
    const platform::ModalResponse saved = runPanel(save, [&] {
        const auto dialog = windowNamed("Export config");
        ASSERT_TRUE(dialog) << "the portal's dialog shows";
        EXPECT_TRUE(portal.choosing());
        EXPECT_FALSE(save.isVisible()) << "the program's own panel stays hidden";
        EXPECT_FALSE(x11().alerts().filePanel().running());
        EXPECT_TRUE(runXTool({"xdotool", "windowactivate", "--sync", *dialog}, display()));
        EXPECT_TRUE(pressUntilGone(*dialog, "Return")) << "the save dialog took no Return";
    });
    EXPECT_EQ(saved, platform::ModalResponses::ok);
    EXPECT_EQ(save.url(), folder_ / "from-portal.json");
    EXPECT_EQ(portal.asked(), 1);

    platform::OpenPanel open;
    open.setTitle("Import config");
    open.allowedContentTypes = {"public.json"};
    open.directoryURL = folder_;
    const platform::ModalResponse opened = runPanel(open, [&] {
        const auto dialog = windowNamed("Import config");
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(runXTool({"xdotool", "windowactivate", "--sync", *dialog}, display()));
        // GTK's chooser takes a path in its location field, opened first so no key of the path
        // goes to opening it.
        EXPECT_TRUE(runXTool({"xdotool", "key", "--clearmodifiers", "ctrl+l"}, display()));
        EXPECT_TRUE(runXTool({"xdotool", "type", "--delay", "40", (folder_ / "a.json").string()}, display()));
        EXPECT_TRUE(pressUntilGone(*dialog, "Return")) << "the open dialog took no Return";
    });
    EXPECT_EQ(opened, platform::ModalResponses::ok);
    ASSERT_EQ(open.urls().size(), 1u);
    EXPECT_EQ(open.urls().front(), folder_ / "a.json");

    platform::OpenPanel cancelled;
    cancelled.setTitle("Choose nothing");
    EXPECT_EQ(runPanel(cancelled,
                       [&] {
                           const auto dialog = windowNamed("Choose nothing");
                           ASSERT_TRUE(dialog);
                           EXPECT_TRUE(runXTool({"xdotool", "windowactivate", "--sync", *dialog}, display()));
                           EXPECT_TRUE(pressUntilGone(*dialog, "Escape"));
                       }),
              platform::ModalResponses::cancel);
    EXPECT_FALSE(portal.choosing());
}

}  // namespace
}  // namespace kestramond

