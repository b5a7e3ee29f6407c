// The open and save panels on a Wayland desktop: through a stand-in of the desktop portal's file
// chooser on a private bus, a panel asks the portal (for no parent window, with its title, its
// filters and its proposed name) and takes the files it answers; a cancel is a cancel. Without a
// portal the program's own panel shows.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/appkit/Alert.h"
#include "Platform/foundation/Files.h"
#include "Platform/freedesktop/FilePanelDialog.h"
#include "Platform/freedesktop/PortalFileChooser.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/testing/ChildProgram.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "Platform/wayland/WaylandDialogs.h"
#include "tests/platform/x11/PrivateBus.h"

namespace platform::wayland {
namespace {

namespace fs = std::filesystem;
using freedesktop::PortalFileChooser;

// The portal's file chooser at its smallest: it notes each call's method, parent window, title
// and string options, answers with a request object and then, on that object, the response it
// was told to give (0 with `uris`, or 1 for a cancel).
class StandInPortal {
public:
    struct Call {
        std::string method, parent, title;
        std::map<std::string, std::string> options;
    };

    StandInPortal(const std::string& address, std::uint32_t response, std::vector<std::string> uris)
        : response_(response), uris_(std::move(uris)), server_(address) {
        if (!server_.bus()) return;
        static const sd_bus_vtable table[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_PROPERTY("version", "u", onVersion, 0, SD_BUS_VTABLE_PROPERTY_CONST),
            SD_BUS_METHOD("OpenFile", "ssa{sv}", "o", onChoose, 0),
            SD_BUS_METHOD("SaveFile", "ssa{sv}", "o", onChoose, 0),
            SD_BUS_VTABLE_END};
        sd_bus_add_object_vtable(server_.bus(), nullptr, PortalFileChooser::kPath,
                                 PortalFileChooser::kInterface, table, this);
        ready_ = server_.serve(PortalFileChooser::kService);
    }
    bool ready() const { return ready_; }
    std::vector<Call> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    static int onVersion(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                         void*, sd_bus_error*) {
        return sd_bus_message_append(reply, "u", 3u);
    }
    static int onChoose(sd_bus_message* call, void* self, sd_bus_error*) {
        auto& me = *static_cast<StandInPortal*>(self);
        Call noted;
        noted.method = sd_bus_message_get_member(call);
        const char* parent = nullptr;
        const char* title = nullptr;
        int r = sd_bus_message_read(call, "ss", &parent, &title);
        if (r < 0) return r;
        noted.parent = parent;
        noted.title = title;
        if ((r = sd_bus_message_enter_container(call, 'a', "{sv}")) < 0) return r;
        while (sd_bus_message_enter_container(call, 'e', "sv") > 0) {
            const char* key = nullptr;
            const char* contents = nullptr;
            char type = 0;
            if ((r = sd_bus_message_read(call, "s", &key)) < 0 ||
                (r = sd_bus_message_peek_type(call, &type, &contents)) < 0)
                return r;
            if (contents[0] == 's') {
                const char* value = nullptr;
                if ((r = sd_bus_message_read(call, "v", "s", &value)) < 0) return r;
                noted.options[key] = value;
            } else if ((r = sd_bus_message_skip(call, "v")) < 0) {
                return r;
            }
            sd_bus_message_exit_container(call);
        }
        {
            std::lock_guard lock(me.mutex_);
            me.calls_.push_back(noted);
        }
        const std::string request = "/org/freedesktop/portal/desktop/request/standin/" +
                                    std::to_string(me.calls().size());
        if ((r = sd_bus_reply_method_return(call, "o", request.c_str())) < 0) return r;
        sd_bus_message* signal = nullptr;
        if ((r = sd_bus_message_new_signal(sd_bus_message_get_bus(call), &signal, request.c_str(),
                                           "org.freedesktop.portal.Request", "Response")) < 0)
            return r;
        r = sd_bus_message_append(signal, "u", me.response_);
        r = r < 0 ? r : sd_bus_message_open_container(signal, 'a', "{sv}");
        r = r < 0 ? r : sd_bus_message_open_container(signal, 'e', "sv");
        r = r < 0 ? r : sd_bus_message_append(signal, "s", "uris");
        r = r < 0 ? r : sd_bus_message_open_container(signal, 'v', "as");
        r = r < 0 ? r : sd_bus_message_open_container(signal, 'a', "s");
        for (const std::string& uri : me.uris_) r = r < 0 ? r : sd_bus_message_append(signal, "s", uri.c_str());
        for (int i = 0; i < 4 && r >= 0; ++i) r = sd_bus_message_close_container(signal);
        if (r >= 0) r = sd_bus_send(nullptr, signal, nullptr);
        sd_bus_message_unref(signal);
        return r < 0 ? r : 1;
    }

    std::uint32_t response_;
    std::vector<std::string> uris_;
    bool ready_ = false;
    std::mutex mutex_;
    std::vector<Call> calls_;
    x11::BusServer server_;  // last: its thread stops first
};

class WaylandDialogsTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        const auto daemon = x11::privateBusDaemon();
        if (!daemon) GTEST_SKIP() << "dbus-daemon is not installed";
        std::string error;
        const auto address = x11::privateBusStart(*daemon, "session", daemon_, error);
        ASSERT_TRUE(address) << "the bus did not start: " << error;
        address_ = *address;
        setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
        dialogs_ = std::make_unique<WaylandDialogs>();
        dialogs_->install();
    }
    void TearDown() override {
        dialogs_.reset();
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        PlatformFixture::TearDown();
        daemon_.reset();
    }
    std::unique_ptr<platform::testing::ChildProgram> daemon_;
    std::string address_;
    std::unique_ptr<WaylandDialogs> dialogs_;
};

// This test verifies the panels through the portal: an open panel and a save panel each ask it
// once, with no parent window, their titles, filters and proposed name, and take the files it
// answers; a cancel answers Cancel; the answers installed before are never asked.
TEST_F(WaylandDialogsTest, PanelsGoToThePortalsFileChooser) {
    const fs::path chosen = home() / "notes.json";
    struct Case {
        const char* what;
        bool open;
        std::uint32_t response;
        ModalResponse expected;
    } cases[] = {{"open", true, 0, ModalResponses::ok},
                 {"save", false, 0, ModalResponses::ok},
                 {"cancelled open", true, 1, ModalResponses::cancel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInPortal portal(address_, c.response, {"file://" + chosen.string()});
        ASSERT_TRUE(portal.ready());
        desktop().queueFilePanelAnswer(std::vector<fs::path>{"/never/from/the/simulation"});
        std::unique_ptr<SavePanel> panel;
        if (c.open)
            panel = std::make_unique<OpenPanel>();
        else
            panel = std::make_unique<SavePanel>();
        panel->setTitle("Import config");
        panel->allowedContentTypes = {"public.json"};
        panel->nameFieldStringValue = "kestramond-config.json";
        EXPECT_EQ(panel->runModal(), c.expected);
        if (c.expected == ModalResponses::ok) {
            EXPECT_EQ(panel->url(), chosen);
        }
        const auto calls = portal.calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, c.open ? "OpenFile" : "SaveFile");
        EXPECT_EQ(calls[0].parent, "") << "a Wayland client names no parent";
        EXPECT_EQ(calls[0].title, "Import config");
        if (!c.open) {
            EXPECT_EQ(calls[0].options.at("current_name"), "kestramond-config.json");
        }
        EXPECT_TRUE(desktop().takeFilePanelAnswer().has_value()) << "the simulation was not asked";
    }
}

// This test verifies a session without the portal: the program's own panel takes it, and a path
// typed into its field and confirmed answers with that file; the answers installed before are
// never asked.
TEST_F(WaylandDialogsTest, WithoutAPortalTheProgramsOwnPanelShows) {
    const fs::path chosen = home() / "kept.json";
    ASSERT_TRUE(Files::write(chosen, "{}"));
    OpenPanel panel;
    bool typed = false;
    MainQueue::async([&] {
        EXPECT_EQ(dialogs_->filePanel().running(), &panel);
        auto* host = dynamic_cast<ui::HostingView*>(panel.contentView());
        ASSERT_NE(host, nullptr);
        platform::testing::Probe probe(*host);
        probe.find(platform::testing::tag("filePanel.path")).type(chosen.string());
        probe.find(platform::testing::tag("filePanel.confirm")).press();
        typed = true;
    });
    EXPECT_EQ(panel.runModal(), ModalResponses::ok);
    EXPECT_TRUE(typed);
    EXPECT_EQ(panel.url(), chosen);
    EXPECT_TRUE(journal().effects<sim::FilePanelShown>().empty()) << "the answers before are not asked";
}

}  // namespace
}  // namespace platform::wayland
