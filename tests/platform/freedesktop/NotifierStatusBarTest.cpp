// The status items of a desktop whose panel hosts them only on the session bus (Wayland's bars):
// on a private bus with a stand-in watcher, the item registers, the panel reaches its menu's rows
// through dbusmenu and a click there runs the row, and the panel's activation is the button's
// click. Without a bus the program says so once.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/appkit/Menu.h"
#include "Platform/appkit/StatusBar.h"
#include "Platform/freedesktop/NotifierStatusBar.h"
#include "Platform/testing/ChildProgram.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/platform/x11/PrivateBus.h"

namespace platform::freedesktop {
namespace {

using x11::BusAnswer;
using x11::NotifierWatcher;
using x11::privateBusAsk;
using x11::privateBusConnect;
using x11::privateBusDaemon;
using x11::privateBusStart;

constexpr double kNotifierDeadline = 20;

// The labels of a layout's rows (nested rows after their parent) and their ids.
int readLayoutRow(sd_bus_message* m, std::map<std::string, int>& ids) {
    int id = 0;
    int r = sd_bus_message_enter_container(m, 'r', "ia{sv}av");
    if (r < 0 || (r = sd_bus_message_read(m, "i", &id)) < 0) return r;
    if ((r = sd_bus_message_enter_container(m, 'a', "{sv}")) < 0) return r;
    while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
        const char* key = nullptr;
        const char* contents = nullptr;
        char type = 0;
        if ((r = sd_bus_message_read(m, "s", &key)) < 0 ||
            (r = sd_bus_message_peek_type(m, &type, &contents)) < 0)
            return r;
        if (std::string(key) == "label" && contents[0] == 's') {
            const char* label = nullptr;
            if ((r = sd_bus_message_read(m, "v", "s", &label)) < 0) return r;
            ids[label] = id;
        } else if ((r = sd_bus_message_skip(m, "v")) < 0) {
            return r;
        }
        if ((r = sd_bus_message_exit_container(m)) < 0) return r;
    }
    if (r < 0 || (r = sd_bus_message_exit_container(m)) < 0) return r;
    if ((r = sd_bus_message_enter_container(m, 'a', "v")) < 0) return r;
    while ((r = sd_bus_message_enter_container(m, 'v', "(ia{sv}av)")) > 0)
        if ((r = readLayoutRow(m, ids)) < 0 || (r = sd_bus_message_exit_container(m)) < 0) return r;
    if (r < 0 || (r = sd_bus_message_exit_container(m)) < 0) return r;
    return sd_bus_message_exit_container(m);
}

class NotifierStatusBarTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        const auto daemon = privateBusDaemon();
        if (!daemon) GTEST_SKIP() << "dbus-daemon is not installed";
        std::string error;
        const auto address = privateBusStart(*daemon, "session", daemon_, error);
        ASSERT_TRUE(address) << "the bus did not start: " << error;
        address_ = *address;
        setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
        panel_ = privateBusConnect(address_);
        ASSERT_NE(panel_, nullptr);
    }
    void TearDown() override {
        bar_.reset();
        if (panel_) sd_bus_flush_close_unref(panel_);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        PlatformFixture::TearDown();
        daemon_.reset();
    }

    // A call from the panel's side, answered while the main loop turns; the error's name, or ""
    // with the reply handed to `read`.
    std::string ask(const std::string& to, const char* path, const char* interface,
                    const char* member, const std::function<void(sd_bus_message*)>& fill,
                    const std::function<void(sd_bus_message*)>& read = {}) {
        const BusAnswer answer =
            privateBusAsk(panel_, to, path, interface, member, fill, kNotifierDeadline);
        switch (answer.outcome) {
            case BusAnswer::Outcome::noCall: return "no call";
            case BusAnswer::Outcome::notSent: return "not sent";
            case BusAnswer::Outcome::unanswered: return "no answer";
            case BusAnswer::Outcome::answered: break;
        }
        if (answer.reply && read) read(answer.reply);
        sd_bus_message_unref(answer.reply);
        return answer.error;
    }

    std::unique_ptr<platform::testing::ChildProgram> daemon_;
    std::string address_;
    sd_bus* panel_ = nullptr;
    std::unique_ptr<NotifierStatusBar> bar_;
};

// This test verifies the item on a bus-only panel: it registers with the watcher, its menu's rows
// (a submenu's too) are read and clicked through dbusmenu and run; the panel's activation of an
// item without a menu is its button's click; a removed item leaves the bus.
TEST_F(NotifierStatusBarTest, ThePanelReachesTheItemAndItsMenu) {
    NotifierWatcher watcher(address_);
    ASSERT_TRUE(watcher.ready());
    int settings = 0, inner = 0, clicked = 0;
    auto item = StatusBar::system().statusItem(StatusItem::squareLength);
    auto menu = std::make_shared<Menu>();
    menu->addItem("Open Settings", MenuItem::Action{"openSettings", [&](MenuItem&) { ++settings; }});
    auto more = std::make_shared<Menu>();
    more->addItem("Inner", MenuItem::Action{"inner", [&](MenuItem&) { ++inner; }});
    menu->addItem("More").setSubmenu(more);
    item->setMenu(menu);
    auto plain = StatusBar::system().statusItem(StatusItem::squareLength);
    plain->button()->setAction("clicked", [&](StatusBarButton*) { ++clicked; });

    bar_ = std::make_unique<NotifierStatusBar>();
    bar_->install();
    const auto name = bar_->busName(*item);
    const auto plainName = bar_->busName(*plain);
    ASSERT_TRUE(name && plainName);
    EXPECT_EQ(watcher.registered(), (std::vector<std::string>{*name, *plainName}));
    EXPECT_TRUE(waitUntil([&] { return bar_->shown(*item) && bar_->shown(*plain); }, kNotifierDeadline));

    std::map<std::string, int> ids;
    EXPECT_EQ(ask(*name, "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                  [](sd_bus_message* m) { sd_bus_message_append(m, "iias", 0, -1, 0); },
                  [&](sd_bus_message* reply) {
                      std::uint32_t revision = 0;
                      EXPECT_GE(sd_bus_message_read(reply, "u", &revision), 0);
                      EXPECT_GE(readLayoutRow(reply, ids), 0) << "a well-formed layout";
                  }),
              "");
    ASSERT_TRUE(ids.count("Open Settings") && ids.count("Inner")) << "rows of the menu and its submenu";
    for (const char* row : {"Open Settings", "Inner"}) {
        const int id = ids.at(row);
        EXPECT_EQ(ask(*name, "/MenuBar", "com.canonical.dbusmenu", "Event",
                      [id](sd_bus_message* m) {
                          sd_bus_message_append(m, "isvu", id, "clicked", "s", "", 0u);
                      }),
                  "")
            << row;
    }
    EXPECT_TRUE(waitUntil([&] { return settings == 1 && inner == 1; }, kNotifierDeadline));

    EXPECT_EQ(ask(*plainName, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
                  [](sd_bus_message* m) { sd_bus_message_append(m, "ii", 10, 10); }),
              "");
    EXPECT_TRUE(waitUntil([&] { return clicked == 1; }, kNotifierDeadline)) << "the activation clicks";

    StatusBar::system().removeStatusItem(*plain);
    EXPECT_FALSE(bar_->busName(*plain).has_value());
    EXPECT_NE(ask(*plainName, "/StatusNotifierItem", "org.freedesktop.DBus.Peer", "Ping",
                  [](sd_bus_message*) {}),
              "")
        << "the removed item is off the bus";
    StatusBar::system().removeStatusItem(*item);
}

// This test verifies that a session without a bus shows no item and says so once.
TEST_F(NotifierStatusBarTest, WithoutASessionBusItSaysSoOnce) {
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kestramond-bus", 1);
    bar_ = std::make_unique<NotifierStatusBar>();
    bar_->install();
    auto a = StatusBar::system().statusItem(StatusItem::squareLength);
    auto b = StatusBar::system().statusItem(StatusItem::squareLength);
    EXPECT_FALSE(bar_->busName(*a).has_value());
    int said = 0;
    for (const auto& line : consoleLines())
        if (line.find("session bus cannot be reached") != std::string::npos) ++said;
    EXPECT_EQ(said, 1);
    StatusBar::system().removeStatusItem(*a);
    StatusBar::system().removeStatusItem(*b);
}

}  // namespace
}  // namespace platform::freedesktop
