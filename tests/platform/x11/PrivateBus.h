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
#include <memory>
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

}  // namespace platform::x11
