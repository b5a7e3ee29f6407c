// The trigger lanes as the desktop portal's global shortcuts: through a stand-in portal on a
// private bus, the lanes with chords are bound on a session of their own with their preferred
// triggers, a press and a release the portal reports for that session become the lane's trigger
// and release commands (another session's are not ours), and a change of chords binds them again
// on a new session. Without the portal the command line stays the way, as the console says.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/freedesktop/PortalShortcuts.h"
#include "Platform/testing/ChildProgram.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/wayland/WaylandShortcuts.h"
#include "tests/platform/x11/PrivateBus.h"

namespace platform::wayland {
namespace {

using freedesktop::PortalShortcuts;
constexpr double kShortcutsDeadline = 20;

// The portal's global shortcuts at their smallest. A session's request answers on the request
// object its handle token names; a bind notes the shortcuts (id and preferred trigger) and, once
// answered, reports another session's press first, then this session's press and release of the
// first shortcut.
class StandInShortcutsPortal {
public:
    explicit StandInShortcutsPortal(const std::string& address) : server_(address) {
        if (!server_.bus()) return;
        static const sd_bus_vtable table[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_PROPERTY("version", "u", onVersion, 0, SD_BUS_VTABLE_PROPERTY_CONST),
            SD_BUS_METHOD("CreateSession", "a{sv}", "o", onCreate, 0),
            SD_BUS_METHOD("BindShortcuts", "oa(sa{sv})sa{sv}", "o", onBind, 0),
            SD_BUS_VTABLE_END};
        sd_bus_add_object_vtable(server_.bus(), nullptr, PortalShortcuts::kPath,
                                 PortalShortcuts::kInterface, table, this);
        ready_ = server_.serve(PortalShortcuts::kService);
    }
    bool ready() const { return ready_; }
    // Each bind's shortcuts, id to preferred trigger, and the session it went to.
    struct Bind {
        std::string session;
        std::map<std::string, std::string> shortcuts;
    };
    std::vector<Bind> binds() {
        std::lock_guard lock(mutex_);
        return binds_;
    }

private:
    static int onVersion(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                         void*, sd_bus_error*) {
        return sd_bus_message_append(reply, "u", 1u);
    }
    // The string options of an a{sv}.
    static int readOptions(sd_bus_message* m, std::map<std::string, std::string>& out) {
        int r = sd_bus_message_enter_container(m, 'a', "{sv}");
        if (r < 0) return r;
        while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
            const char* key = nullptr;
            const char* contents = nullptr;
            char type = 0;
            if ((r = sd_bus_message_read(m, "s", &key)) < 0 ||
                (r = sd_bus_message_peek_type(m, &type, &contents)) < 0)
                return r;
            if (contents[0] == 's') {
                const char* value = nullptr;
                if ((r = sd_bus_message_read(m, "v", "s", &value)) < 0) return r;
                out[key] = value;
            } else if ((r = sd_bus_message_skip(m, "v")) < 0) {
                return r;
            }
            if ((r = sd_bus_message_exit_container(m)) < 0) return r;
        }
        if (r < 0) return r;
        return sd_bus_message_exit_container(m);
    }
    static std::string requestPath(sd_bus_message* call, const std::string& token) {
        std::string sender = sd_bus_message_get_sender(call) + 1;
        for (char& c : sender)
            if (c == '.') c = '_';
        return "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
    }
    static int respond(sd_bus* bus, const std::string& request, const char* session) {
        sd_bus_message* signal = nullptr;
        int r = sd_bus_message_new_signal(bus, &signal, request.c_str(),
                                          "org.freedesktop.portal.Request", "Response");
        if (r < 0) return r;
        r = sd_bus_message_append(signal, "u", 0u);
        if (session)
            r = r < 0 ? r : sd_bus_message_append(signal, "a{sv}", 1, "session_handle", "s", session);
        else
            r = r < 0 ? r : sd_bus_message_append(signal, "a{sv}", 0);
        if (r >= 0) r = sd_bus_send(nullptr, signal, nullptr);
        sd_bus_message_unref(signal);
        return r;
    }
    static int report(sd_bus* bus, const char* member, const std::string& session, const std::string& id) {
        return sd_bus_emit_signal(bus, PortalShortcuts::kPath, PortalShortcuts::kInterface, member,
                                  "osta{sv}", session.c_str(), id.c_str(), std::uint64_t{1}, 0);
    }
    static int onCreate(sd_bus_message* call, void* self, sd_bus_error*) {
        auto& me = *static_cast<StandInShortcutsPortal*>(self);
        std::map<std::string, std::string> options;
        int r = readOptions(call, options);
        if (r < 0) return r;
        const std::string request = requestPath(call, options["handle_token"]);
        const std::string session =
            "/org/freedesktop/portal/desktop/session/standin/" + options["session_handle_token"];
        {
            std::lock_guard lock(me.mutex_);
            me.sessions_.push_back(session);
        }
        if ((r = sd_bus_reply_method_return(call, "o", request.c_str())) < 0) return r;
        r = respond(sd_bus_message_get_bus(call), request, session.c_str());
        return r < 0 ? r : 1;
    }
    static int onBind(sd_bus_message* call, void* self, sd_bus_error*) {
        auto& me = *static_cast<StandInShortcutsPortal*>(self);
        Bind bind;
        const char* session = nullptr;
        int r = sd_bus_message_read(call, "o", &session);
        if (r < 0) return r;
        bind.session = session;
        std::string first;
        if ((r = sd_bus_message_enter_container(call, 'a', "(sa{sv})")) < 0) return r;
        while ((r = sd_bus_message_enter_container(call, 'r', "sa{sv}")) > 0) {
            const char* id = nullptr;
            std::map<std::string, std::string> options;
            if ((r = sd_bus_message_read(call, "s", &id)) < 0 || (r = readOptions(call, options)) < 0 ||
                (r = sd_bus_message_exit_container(call)) < 0)
                return r;
            if (first.empty()) first = id;
            bind.shortcuts[id] = options["preferred_trigger"];
        }
        const char* parent = nullptr;
        std::map<std::string, std::string> options;
        if (r < 0 || (r = sd_bus_message_exit_container(call)) < 0 ||
            (r = sd_bus_message_read(call, "s", &parent)) < 0 || (r = readOptions(call, options)) < 0)
            return r;
        {
            std::lock_guard lock(me.mutex_);
            me.binds_.push_back(bind);
        }
        const std::string request = requestPath(call, options["handle_token"]);
        if ((r = sd_bus_reply_method_return(call, "o", request.c_str())) < 0) return r;
        sd_bus* bus = sd_bus_message_get_bus(call);
        if ((r = respond(bus, request, nullptr)) < 0) return r;
        if (!first.empty()) {
            report(bus, "Activated", "/org/freedesktop/portal/desktop/session/someone/else", "context");
            report(bus, "Activated", bind.session, first);
            report(bus, "Deactivated", bind.session, first);
        }
        return 1;
    }

    bool ready_ = false;
    std::mutex mutex_;
    std::vector<std::string> sessions_;
    std::vector<Bind> binds_;
    x11::BusServer server_;  // last: its thread stops first
};

class WaylandShortcutsTest : public platform::testing::PlatformFixture {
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
        shortcuts_ = std::make_unique<WaylandShortcuts>(
            [this](int group) {
                auto it = chords_.find(group);
                return it == chords_.end() ? std::vector<TapChord>{} : it->second;
            },
            [this](const std::string& verb, const std::string& lane) {
                commands_.push_back(verb + " " + lane);
                return true;
            });
    }
    void TearDown() override {
        shortcuts_.reset();
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        PlatformFixture::TearDown();
        daemon_.reset();
    }

    std::unique_ptr<platform::testing::ChildProgram> daemon_;
    std::string address_;
    std::map<int, std::vector<TapChord>> chords_;
    std::vector<std::string> commands_;
    std::unique_ptr<WaylandShortcuts> shortcuts_;
};

// This test verifies the lanes bound as the portal's shortcuts and its reports taken as their
// commands; a new set of chords binds again on a new session.
TEST_F(WaylandShortcutsTest, TheLanesChordsAreThePortalsShortcutsAndItsPressesTheirCommands) {
    StandInShortcutsPortal portal(address_);
    ASSERT_TRUE(portal.ready());
    // main: a double tap first, then a chord; window: a chord without a name there; the others
    // hold none.
    chords_[0] = {{48, 0, "cmd+k x2"}, {40, 0, "ctrl+alt+shift+cmd+tab"}};
    chords_[2] = {{0, 0, "cmd+é"}};
    ASSERT_TRUE(shortcuts_->start());
    ASSERT_TRUE(waitUntil([&] { return shortcuts_->portal()->bound() && commands_.size() >= 2; }, kShortcutsDeadline));
    auto binds = portal.binds();
    ASSERT_EQ(binds.size(), 1u);
    EXPECT_EQ(binds[0].shortcuts, (std::map<std::string, std::string>{
                                      {"main", "CTRL+ALT+SHIFT+LOGO+Tab"}, {"window", ""}}));
    EXPECT_EQ(commands_, (std::vector<std::string>{"trigger main", "release main"}))
        << "another session's press is not ours";

    commands_.clear();
    chords_[1] = {{0, 0, "opt+space"}};
    chords_.erase(0);
    shortcuts_->chordsChanged();
    shortcuts_->chordsChanged();
    ASSERT_TRUE(waitUntil([&] { return portal.binds().size() >= 2 && commands_.size() >= 2; }, kShortcutsDeadline));
    binds = portal.binds();
    EXPECT_EQ(binds.back().shortcuts,
              (std::map<std::string, std::string>{{"context", "ALT+space"}, {"window", ""}}));
    EXPECT_NE(binds.back().session, binds.front().session) << "a new set goes to a new session";
    EXPECT_EQ(commands_, (std::vector<std::string>{"trigger context", "release context"}));
}

// This test verifies a session without the portal: nothing is bound and the console names the
// command line.
TEST_F(WaylandShortcutsTest, WithoutThePortalTheCommandLineStaysTheWay) {
    EXPECT_FALSE(shortcuts_->start());
    EXPECT_EQ(shortcuts_->portal(), nullptr);
    bool told = false;
    for (const auto& line : consoleLines()) told = told || line.find("--trigger LANE") != std::string::npos;
    EXPECT_TRUE(told);
}

}  // namespace
}  // namespace platform::wayland
