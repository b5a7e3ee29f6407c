// Alerts on a Wayland desktop: on a headless Sway of the test's own, with the Wayland desktop in
// this process, an alert shows as an xdg toplevel named by its message, drawn by the view kit,
// and a click on one of its buttons (the test's virtual pointer) answers it; answered, it goes.
// Without a portal on the bus an open panel is the program's own, a toplevel too, floating over
// the window it belongs to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/appkit/Alert.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Image.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Files.h"
#include "Platform/freedesktop/FilePanelDialog.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/View.h"
#include "Platform/wayland/WaylandDesktop.h"
#include "Platform/wayland/WaylandDialogs.h"
#include "Platform/wayland/testing/Sway.h"
#include "tests/platform/wayland/WaylandFixture.h"

namespace platform::wayland {
namespace {

using platform::testing::tag;

constexpr double kAlertsDeadline = 30;

// The session bus at a path where none listens, while it lives: no portal answers.
class NoSessionBus {
public:
    explicit NoSessionBus(const std::filesystem::path& nowhere) {
        if (const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS")) before_ = before;
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + nowhere.string()).c_str(), 1);
    }
    ~NoSessionBus() {
        if (before_)
            setenv("DBUS_SESSION_BUS_ADDRESS", before_->c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    NoSessionBus(const NoSessionBus&) = delete;
    NoSessionBus& operator=(const NoSessionBus&) = delete;

private:
    std::optional<std::string> before_;
};

class WaylandAlertsTest : public WaylandFixture {
protected:
    // The content area of the toplevel named `name` in the compositor's layout, if one shows.
    std::optional<Rect> toplevel(const std::string& name) {
        std::optional<Rect> found;
        auto text = sway_->message({"-t", "get_tree"});
        if (!text) return found;
        const Json tree = Json::parse(*text, nullptr, false);
        std::function<void(const Json&)> walk = [&](const Json& node) {
            if (!node.is_object()) return;
            if (node.contains("name") && node["name"].is_string() && node["name"] == name &&
                node.contains("window_rect")) {
                const Json& r = node["rect"];
                const Json& w = node["window_rect"];
                // The content sits at the bottom of the container, above its border (the title
                // bar, when Sway draws one, is above the content: not in `window_rect`'s y).
                const double border = (r.value("width", 0) - w.value("width", 0)) / 2.0;
                found = Rect(r.value("x", 0) + w.value("x", 0),
                             r.value("y", 0) + r.value("height", 0) - border - w.value("height", 0),
                             w.value("width", 0), w.value("height", 0));
            }
            for (const char* children : {"nodes", "floating_nodes"})
                if (node.contains(children))
                    for (const auto& child : node[children]) walk(child);
        };
        walk(tree);
        return found;
    }
    std::optional<Rect> toplevelShown(const std::string& name) {
        std::optional<Rect> found;
        waitUntil(
            [&] {
                found = toplevel(name);
                return found && found->width() > 0;
            },
            kAlertsDeadline);
        return found;
    }

    // Whether the toplevel named `name` floats (Sway keeps it above the tiles at its own size).
    bool floats(const std::string& name) {
        auto text = sway_->message({"-t", "get_tree"});
        if (!text) return false;
        const Json tree = Json::parse(*text, nullptr, false);
        std::function<bool(const Json&, bool)> walk = [&](const Json& node, bool floating) {
            if (!node.is_object()) return false;
            if (node.contains("name") && node["name"].is_string() && node["name"] == name &&
                node.contains("window_rect"))
                return floating;
            for (const char* children : {"nodes", "floating_nodes"})
                if (node.contains(children))
                    for (const auto& child : node[children])
                        if (walk(child, floating || std::string(children) == "floating_nodes"))
                            return true;
            return false;
        };
        return walk(tree, false);
    }

    // Runs `panel` as the user meets it: `user` runs in the panel's own loop and sets `answered`
    // once it has given the panel its answer; a panel it left up (a failure) goes. The answer.
    std::optional<ModalResponse> runPanel(SavePanel& panel,
                                          const std::function<void(bool& answered)>& user) {
        std::optional<ModalResponse> got;
        MainQueue::async([&] {
            MainQueue::async([&] {
                bool answered = false;
                user(answered);
                if (!answered) panel.performClose();
            });
            got = panel.runModal();
        });
        EXPECT_TRUE(waitUntil([&] { return got.has_value(); }, kAlertsDeadline));
        return got;
    }

    // Keeps `screen` as the suite's picture `name`.
    static void picture(std::optional<drawing::Bitmap>& screen, const std::string& name) {
        if (!screen) return;
        EXPECT_TRUE(drawing::Image::fromBitmap(std::move(*screen), 1, name)
                        .writePng(platform::testing::snapshotPath(name, "wayland")));
        screen.reset();
    }

    // The screen once the dialog at `at` is drawn (its default button in the accent colour).
    std::optional<drawing::Bitmap> drawnScreen(const Rect& at) {
        std::optional<drawing::Bitmap> screen;
        const bool drawn = waitUntil(
            [&] {
                screen = sway_->screen();
                if (!screen) return false;
                for (int y = static_cast<int>(at.midY()); y < static_cast<int>(at.maxY()); ++y)
                    for (int x = static_cast<int>(at.midX()); x < static_cast<int>(at.maxX()); ++x) {
                        const std::uint32_t p = screen->at(x, y);
                        if ((p & 0xFF) > ((p >> 16) & 0xFF) + 80) return true;
                    }
                return false;
            },
            kAlertsDeadline);
        if (!drawn) screen.reset();
        return screen;
    }

};

// This test verifies an alert on the compositor: a toplevel named by its message shows, drawn,
// and a click on a button answers with that button; the toplevel goes once answered. Pictured.
TEST_F(WaylandAlertsTest, AnAlertIsAToplevelWhoseButtonsTakeClicks) {
    const struct {
        const char* button;
        ModalResponse answer;
    } cases[] = {{"Delete", ModalResponses::alertFirstButton},
                 {"Cancel", ModalResponses::alertSecondButton}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Alert alert;
        alert.messageText = "Delete the pill?";
        alert.informativeText = "The pill and what it holds go away.";
        alert.addButton("Delete");
        alert.addButton("Cancel");
        std::optional<ModalResponse> got;
        // Runs in the dialog's own loop, as the user meets it.
        auto user = [&] {
            const auto at = toplevelShown(alert.messageText);
            EXPECT_TRUE(at) << "the alert shows as a toplevel";
            auto* host = dynamic_cast<ui::HostingView*>(alert.window().contentView());
            EXPECT_NE(host, nullptr);
            if (at && host) {
                // Once drawn, it takes clicks.
                std::optional<drawing::Bitmap> screen = drawnScreen(*at);
                EXPECT_TRUE(screen) << "the alert is drawn";
                if (first) picture(screen, "alert");
                platform::testing::Probe probe(*host);
                const Point button = probe.find(tag("alert " + std::string(c.button))).center();
                hand_->moveTo({at->minX() + button.x, at->minY() + button.y}, 4);
                hand_->click();
                hand_->sync();
            }
            if (!waitUntil([&] { return desktop_->dialogs()->answered(); }, kAlertsDeadline)) {
                ADD_FAILURE() << "the alert was not answered";
                alert.window().performClose();
            }
        };
        MainQueue::async([&] {
            MainQueue::async(user);
            got = alert.runModal();
        });
        ASSERT_TRUE(waitUntil([&] { return got.has_value(); }, kAlertsDeadline));
        EXPECT_EQ(*got, c.answer);
        EXPECT_TRUE(waitUntil([&] { return !toplevel(alert.messageText); }, kAlertsDeadline))
            << "the toplevel goes";
        EXPECT_FALSE(alert.window().isVisible()) << "answered, it goes";
        // The next dialog comes up away from the hand, which then goes to it.
        hand_->moveTo({100, 100}, 4);
        hand_->sync();
        first = false;
    }
}

// This test verifies the program's own open panel on the compositor when no portal is on the bus:
// it shows as a toplevel named by its title, drawn, and a path typed on the keyboard (a virtual
// keyboard of the compositor's) and Return answer it with that file. Pictured.
TEST_F(WaylandAlertsTest, WithoutAPortalAnOpenPanelIsAToplevelThatTakesATypedPath) {
    const NoSessionBus noBus(home() / "no-bus");
    const std::filesystem::path chosen = home() / "notes.json";
    ASSERT_TRUE(Files::write(chosen, "{}"));
    OpenPanel panel;
    const auto got = runPanel(panel, [&](bool& answered) {
        const auto at = toplevelShown("Open");
        ASSERT_TRUE(at) << "the panel shows as a toplevel";
        EXPECT_EQ(desktop_->dialogs()->filePanel().running(), &panel);
        auto* host = dynamic_cast<ui::HostingView*>(panel.contentView());
        ASSERT_NE(host, nullptr);
        EXPECT_TRUE(drawnScreen(*at)) << "the panel is drawn";
        ASSERT_TRUE(waitUntil([&] { return panel.isKeyWindow(); }, kAlertsDeadline))
            << "the panel takes the keyboard";
        platform::testing::Probe probe(*host);
        // The compositor's tile is the panel's size, and the panel is laid out whole inside it,
        // using all of it (its confirm button at the tile's right edge, past the padding).
        EXPECT_EQ(panel.frame().width(), at->width());
        EXPECT_EQ(panel.frame().height(), at->height());
        const Rect inside(0, 0, at->width(), at->height());
        for (const char* part : {"filePanel.up", "filePanel.path", "filePanel.confirm"})
            EXPECT_TRUE(inside.contains(probe.find(tag(part)).frame())) << part;
        EXPECT_GT(probe.find(tag("filePanel.confirm")).frame().maxX(), at->width() - 32);
        ASSERT_TRUE(sway_->run({"wtype", chosen.string()}));
        EXPECT_TRUE(waitUntil([&] { return probe.find(tag("filePanel.path")).value() == chosen.string(); },
                              kAlertsDeadline))
            << "the typed path is in the field: " << probe.find(tag("filePanel.path")).value();
        // Pictured once the typed path is drawn in the field (dark text past its start).
        const Rect field = probe.find(tag("filePanel.path")).frame();
        std::optional<drawing::Bitmap> screen;
        EXPECT_TRUE(waitUntil(
            [&] {
                screen = sway_->screen();
                if (!screen) return false;
                const int y = static_cast<int>(at->minY() + field.midY());
                for (int x = static_cast<int>(at->minX() + field.minX() + 40);
                     x < static_cast<int>(at->minX() + field.maxX()); ++x)
                    if ((screen->at(x, y) & 0xFF) < 0x60) return true;
                return false;
            },
            kAlertsDeadline))
            << "the typed path is drawn";
        picture(screen, "file-panel");
        ASSERT_TRUE(sway_->run({"wtype", "-k", "Return"}));
        answered = true;
    });
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, ModalResponses::ok);
    EXPECT_EQ(panel.url(), chosen);
    EXPECT_TRUE(waitUntil([&] { return !toplevel("Open"); }, kAlertsDeadline)) << "the toplevel goes";
}

// This test verifies a panel that belongs to a window: over the program's key window, the panel's
// toplevel is that window's child, so Sway floats it at the panel's own size instead of tiling it
// beside its window; Escape cancels it and the window it belonged to is key again. Pictured.
TEST_F(WaylandAlertsTest, APanelOverTheKeyWindowFloatsAtItsOwnSizeAndEscapeCancelsIt) {
    const NoSessionBus noBus(home() / "no-bus");
    Window settings({0, 0, 480, 320}, StyleMask::titled | StyleMask::resizable, BackingStore::buffered,
                    false);
    settings.setTitle("Kestramond Settings");
    settings.setContentView(std::make_shared<ui::HostingView>(ui::Text("Settings")));
    settings.makeKeyAndOrderFront();
    ASSERT_TRUE(toplevelShown("Kestramond Settings"));
    ASSERT_TRUE(waitUntil([&] { return settings.isKeyWindow(); }, kAlertsDeadline))
        << "the window takes the keyboard";
    OpenPanel panel;
    panel.setTitle("Import config");
    const auto got = runPanel(panel, [&](bool& answered) {
        const auto at = toplevelShown("Import config");
        ASSERT_TRUE(at) << "the panel shows as a toplevel";
        EXPECT_TRUE(floats("Import config")) << "the panel floats over its window";
        EXPECT_FALSE(floats("Kestramond Settings"));
        EXPECT_EQ(at->width(), 640) << "at the panel's own size";
        EXPECT_EQ(at->height(), 420) << "at the panel's own size";
        ASSERT_TRUE(waitUntil([&] { return panel.isKeyWindow(); }, kAlertsDeadline))
            << "the panel takes the keyboard";
        std::optional<drawing::Bitmap> screen = drawnScreen(*at);
        EXPECT_TRUE(screen) << "the panel is drawn";
        picture(screen, "file-panel-over-window");
        ASSERT_TRUE(sway_->run({"wtype", "-k", "Escape"}));
        answered = true;
    });
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, ModalResponses::cancel);
    EXPECT_TRUE(waitUntil([&] { return !toplevel("Import config"); }, kAlertsDeadline))
        << "the toplevel goes";
    EXPECT_TRUE(settings.isKeyWindow()) << "its window is key again";
    settings.orderOut();
}

}  // namespace
}  // namespace platform::wayland
