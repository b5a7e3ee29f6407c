#pragma once

// A D-Bus daemon of a test's own, and connections to it whose messages a thread of their own
// answers: the ground the tests put their small stand-ins for desktop services on.

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/testing/ChildProgram.h"
#include "Platform/testing/PlatformFixture.h"

namespace platform::x11 {

// The dbus-daemon on the PATH, if any.
inline std::optional<std::string> privateBusDaemon() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::filesystem::path candidate =
            std::filesystem::path(dirs.substr(start, end - start)) / "dbus-daemon";
        if (!candidate.parent_path().empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        start = end + 1;
    }
    return std::nullopt;
}

// Starts a bus of type `type` ("session", "system") that starts no services, its socket in the
// temporary folder; its address, or none (with the daemon's complaint in `error`).
inline std::optional<std::string> privateBusStart(
    const std::string& daemon, const std::string& type,
    std::unique_ptr<platform::testing::ChildProgram>& program, std::string& error) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::filesystem::path config = folder / (type + "-bus.conf");
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                             "Configuration 1.0//EN\" "
                             "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>"
                          << type << "</type><listen>unix:tmpdir=" << folder.string()
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                             "</busconfig>\n";
    program = std::make_unique<platform::testing::ChildProgram>(
        daemon, folder, "dbus-daemon",
        std::vector<std::string>{"--config-file=" + config.string(), "--nofork",
                                 "--print-address=1"});
    if (!platform::testing::waitUntil(
            [&] { return program->out().find('\n') != std::string::npos; }, 30)) {
        error = program->err();
        return std::nullopt;
    }
    return program->out().substr(0, program->out().find('\n'));
}

inline sd_bus* privateBusConnect(const std::string& address) {
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0) return nullptr;
    if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
        sd_bus_start(bus) < 0) {
        sd_bus_unref(bus);
        return nullptr;
    }
    return bus;
}

// A connection whose calls a thread answers once `serve` owns a name for it; objects are added
// to `bus()` before.
class BusServer {
public:
    explicit BusServer(const std::string& address) : bus_(privateBusConnect(address)) {}
    ~BusServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (bus_) sd_bus_flush_close_unref(bus_);
    }
    BusServer(const BusServer&) = delete;
    BusServer& operator=(const BusServer&) = delete;

    sd_bus* bus() const { return bus_; }
    // Owns `name` and starts answering; whether the name was had.
    bool serve(const char* name) {
        if (!bus_ || sd_bus_request_name(bus_, name, 0) < 0) return false;
        thread_ = std::thread([this] {
            while (!stop_) {
                if (sd_bus_process(bus_, nullptr) > 0) continue;
                sd_bus_wait(bus_, 50'000);
            }
        });
        return true;
    }

private:
    sd_bus* bus_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A panel's status-item watcher, as small as it can be: it owns the watcher's name and notes
// each item that registers. It answers on a thread of its own (the item registers with a
// blocking call).
class NotifierWatcher {
public:
    explicit NotifierWatcher(const std::string& address) : server_(address) {
        if (!server_.bus()) return;
        static const sd_bus_vtable table[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("RegisterStatusNotifierItem", "s", "", onRegister, 0),
            SD_BUS_VTABLE_END};
        sd_bus_add_object_vtable(server_.bus(), nullptr, "/StatusNotifierWatcher",
                                 "org.kde.StatusNotifierWatcher", table, this);
        ready_ = server_.serve("org.kde.StatusNotifierWatcher");
    }
    NotifierWatcher(const NotifierWatcher&) = delete;
    NotifierWatcher& operator=(const NotifierWatcher&) = delete;

    bool ready() const { return ready_; }
    std::vector<std::string> registered() {
        std::lock_guard lock(mutex_);
        return registered_;
    }

private:
    static int onRegister(sd_bus_message* call, void* self, sd_bus_error*) {
        const char* service = nullptr;
        const int r = sd_bus_message_read(call, "s", &service);
        if (r < 0) return r;
        auto& me = *static_cast<NotifierWatcher*>(self);
        {
            std::lock_guard lock(me.mutex_);
            me.registered_.emplace_back(service);
        }
        return sd_bus_reply_method_return(call, "");
    }

    bool ready_ = false;
    std::mutex mutex_;
    std::vector<std::string> registered_;
    // Last: its thread stops before the rest goes.
    BusServer server_;
};

// How a call `privateBusAsk` made went.
struct BusAnswer {
    enum class Outcome { noCall, notSent, unanswered, answered } outcome = Outcome::noCall;
    sd_bus_message* reply = nullptr;  // the caller's to unref
    std::string error;                // the error's name, where the answer was one
};

// A call of `member` from `from`, answered while the main loop turns (what comes to `from` is
// read on this thread), waited for at most `seconds`.
inline BusAnswer privateBusAsk(sd_bus* from, const std::string& to, const char* path,
                               const char* interface, const char* member,
                               const std::function<void(sd_bus_message*)>& fill, double seconds) {
    struct Answer {
        bool done = false;
        sd_bus_message* reply = nullptr;
        std::string error;
    } answer;
    BusAnswer result;
    sd_bus_message* call = nullptr;
    if (sd_bus_message_new_method_call(from, &call, to.c_str(), path, interface, member) < 0)
        return result;
    fill(call);
    auto done = [](sd_bus_message* m, void* data, sd_bus_error*) -> int {
        auto& a = *static_cast<Answer*>(data);
        a.done = true;
        if (const sd_bus_error* e = sd_bus_message_get_error(m))
            a.error = e->name ? e->name : "error";
        else
            a.reply = sd_bus_message_ref(m);
        return 0;
    };
    sd_bus_slot* slot = nullptr;
    const int sent = sd_bus_call_async(from, &slot, call, done, &answer, 20'000'000);
    sd_bus_message_unref(call);
    result.outcome = BusAnswer::Outcome::notSent;
    if (sent < 0) return result;
    const bool answered = platform::testing::waitUntil(
        [&] {
            while (sd_bus_process(from, nullptr) > 0) {
            }
            return answer.done;
        },
        seconds);
    sd_bus_slot_unref(slot);
    result.outcome = answered ? BusAnswer::Outcome::answered : BusAnswer::Outcome::unanswered;
    result.reply = answer.reply;
    result.error = answer.error;
    return result;
}

}  // namespace platform::x11
