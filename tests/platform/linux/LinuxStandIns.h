/*
 * Fakes four D-Bus services so that a test can run client code against them and then check what it
 * asked for. In each class, start() registers sd-bus tables on the BusServer's connection with the
 * object itself as user pointer, and the static handlers cast that pointer back to reach the
 * state. Handlers run on the service's thread while the test reads through the accessors, so state
 * that changes is atomic or held under a mutex. Call start() and check its result before the
 * client makes its first call, and keep the object at one address, because sd-bus holds that
 * pointer.
 */
#pragma once

// Small stand-ins, on the tests' private bus, for the system services that need the system bus
// and root or hardware to run for real: logind (LockSession, Suspend, the session's
// SetBrightness, which writes the test's sysfs folder as logind writes the kernel's), UPower's
// keyboard backlight, NetworkManager's Wi-Fi device and switch, and BlueZ's adapter. Each
// answers on a connection of its own, from a thread of its own, and keeps what it was asked.

#include <systemd/sd-bus.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/platform/x11/PrivateBus.h"

namespace platform::linux::testing {

using platform::x11::BusServer;

class LoginStandIn {
public:
    // The folder given as sysfs is the root under which onBrightness looks for
    // subsystem/name/brightness, so the test must create those files beforehand.
    LoginStandIn(const std::string& address, std::filesystem::path sysfs)
        : sysfs_(std::move(sysfs)), server_(address) {}

    bool start() {
        // The tables are static because sd-bus keeps a pointer to them instead of a copy, so they
        // must outlive the connection.
        static const sd_bus_vtable manager[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("LockSession", "s", "", &LoginStandIn::onLock, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD("Suspend", "b", "", &LoginStandIn::onSuspend, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_VTABLE_END};
        static const sd_bus_vtable session[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("SetBrightness", "ssu", "", &LoginStandIn::onBrightness,
                          SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_VTABLE_END};
        // The chain stops at the first failure and returns false. serve comes last, so the name is
        // handled only once both objects are in place. The null slot arguments tie each
        // registration to the life of the connection.
        return server_.bus() &&
               sd_bus_add_object_vtable(server_.bus(), nullptr, "/org/freedesktop/login1",
                                        "org.freedesktop.login1.Manager", manager, this) >= 0 &&
               sd_bus_add_object_vtable(server_.bus(), nullptr,
                                        "/org/freedesktop/login1/session/auto",
                                        "org.freedesktop.login1.Session", session, this) >= 0 &&
               server_.serve("org.freedesktop.login1");
    }

    // Returns a copy made under the lock, so the test can go through it while onLock appends on
    // the other thread. The ids are in order of arrival, duplicates included.
    std::vector<std::string> locked() const {
        std::lock_guard lock(mutex_);
        return locked_;
    }
    int suspends() const { return suspends_.load(); }

private:
    static int onLock(sd_bus_message* call, void* user, sd_bus_error*) {
        auto& self = *static_cast<LoginStandIn*>(user);
        const char* id = nullptr;
        // The id points into the message, so it is copied into the vector before the handler
        // returns. A call that can't be read records nothing but still gets the empty reply.
        if (sd_bus_message_read(call, "s", &id) >= 0) {
            std::lock_guard lock(self.mutex_);
            self.locked_.emplace_back(id ? id : "");
        }
        return sd_bus_reply_method_return(call, "");
    }
    // Counts the call without reading its boolean argument, so suspends() grows by one whichever
    // value was passed.
    static int onSuspend(sd_bus_message* call, void* user, sd_bus_error*) {
        ++static_cast<LoginStandIn*>(user)->suspends_;
        return sd_bus_reply_method_return(call, "");
    }
    static int onBrightness(sd_bus_message* call, void* user, sd_bus_error* error) {
        auto& self = *static_cast<LoginStandIn*>(user);
        const char *subsystem = nullptr, *name = nullptr;
        std::uint32_t value = 0;
        // sd_bus_error_set returns a negative errno, and returning that from the handler makes
        // sd-bus answer the caller with the error in place of a normal reply.
        if (sd_bus_message_read(call, "ssu", &subsystem, &name, &value) < 0)
            return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "bad arguments");
        // With subsystem "backlight", name "panel" and value 300, the file is
        // backlight/panel/brightness under the test's folder and ends up holding "300" and a
        // newline.
        const auto file = self.sysfs_ / subsystem / name / "brightness";
        // Opening an ofstream would create a missing file, so the check comes first and a device
        // the test did not set up yields an error.
        if (!std::filesystem::exists(file))
            return sd_bus_error_set(error, SD_BUS_ERROR_FILE_NOT_FOUND, "no such device");
        std::ofstream(file) << value << '\n';
        return sd_bus_reply_method_return(call, "");
    }

    std::filesystem::path sysfs_;
    // Guards locked_ alone, and is mutable so that the const locked() can take it.
    mutable std::mutex mutex_;
    std::vector<std::string> locked_;
    std::atomic<int> suspends_{0};
    // Members are destroyed in reverse order, so a new field that a handler uses must be declared
    // above this one.
    BusServer server_;  // last: its thread ends first
};

class UPowerStandIn {
public:
    // The level is the starting value and max is fixed for the object's life. Neither is checked
    // against the other.
    UPowerStandIn(const std::string& address, int max, int level)
        : max_(max), level_(level), server_(address) {}

    bool start() {
        static const sd_bus_vtable keyboard[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("GetMaxBrightness", "", "i", &UPowerStandIn::onMax,
                          SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD("GetBrightness", "", "i", &UPowerStandIn::onGet,
                          SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD("SetBrightness", "i", "", &UPowerStandIn::onSet,
                          SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_SIGNAL("BrightnessChanged", "i", 0),
            SD_BUS_VTABLE_END};
        return server_.bus() &&
               sd_bus_add_object_vtable(server_.bus(), nullptr,
                                        "/org/freedesktop/UPower/KbdBacklight",
                                        "org.freedesktop.UPower.KbdBacklight", keyboard,
                                        this) >= 0 &&
               server_.serve("org.freedesktop.UPower");
    }

    int level() const { return level_.load(); }
    // The keyboard's own key changed it: UPower says so (from a connection of the test's, as the
    // answering one belongs to its thread).
    void press(const std::string& address, int level) {
        // Stored before the signal goes out, so a client that answers the signal with
        // GetBrightness already reads the new level. If the connection below fails, the level has
        // changed but no signal is sent.
        level_.store(level);
        if (sd_bus* bus = platform::x11::privateBusConnect(address)) {
            sd_bus_emit_signal(bus, "/org/freedesktop/UPower/KbdBacklight",
                               "org.freedesktop.UPower.KbdBacklight", "BrightnessChanged", "i",
                               level);
            // Emitting may only queue the signal, so the connection is flushed before it is
            // closed.
            sd_bus_flush_close_unref(bus);
        }
    }

private:
    static int onMax(sd_bus_message* call, void* user, sd_bus_error*) {
        return sd_bus_reply_method_return(call, "i", static_cast<UPowerStandIn*>(user)->max_);
    }
    static int onGet(sd_bus_message* call, void* user, sd_bus_error*) {
        return sd_bus_reply_method_return(call, "i",
                                          static_cast<UPowerStandIn*>(user)->level_.load());
    }
    // Stores the level as given, without clamping it to max_, and emits no BrightnessChanged. That
    // signal comes from press() alone, so a test can tell a key press from the client's own
    // change.
    static int onSet(sd_bus_message* call, void* user, sd_bus_error*) {
        std::int32_t level = 0;
        if (sd_bus_message_read(call, "i", &level) >= 0)
            static_cast<UPowerStandIn*>(user)->level_.store(level);
        return sd_bus_reply_method_return(call, "");
    }

    int max_;
    std::atomic<int> level_;
    BusServer server_;
};

class NetworkStandIn {
public:
    explicit NetworkStandIn(const std::string& address) : server_(address) {}

    bool start() {
        static const sd_bus_vtable manager[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("GetDevices", "", "ao", &NetworkStandIn::onDevices,
                          SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_WRITABLE_PROPERTY("WirelessEnabled", "b", &NetworkStandIn::getWireless,
                                     &NetworkStandIn::setWireless, 0,
                                     SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_VTABLE_END};
        // One table serves both device paths, and getDevice tells them apart by the path it is
        // called with. The zero offsets leave the user pointer equal to this.
        static const sd_bus_vtable device[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_PROPERTY("DeviceType", "u", &NetworkStandIn::getDevice, 0, 0),
            SD_BUS_PROPERTY("Interface", "s", &NetworkStandIn::getDevice, 0, 0),
            SD_BUS_VTABLE_END};
        sd_bus* bus = server_.bus();
        return bus &&
               sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/NetworkManager",
                                        "org.freedesktop.NetworkManager", manager, this) >= 0 &&
               sd_bus_add_object_vtable(bus, nullptr,
                                        "/org/freedesktop/NetworkManager/Devices/1",
                                        "org.freedesktop.NetworkManager.Device", device,
                                        this) >= 0 &&
               sd_bus_add_object_vtable(bus, nullptr,
                                        "/org/freedesktop/NetworkManager/Devices/2",
                                        "org.freedesktop.NetworkManager.Device", device,
                                        this) >= 0 &&
               server_.serve("org.freedesktop.NetworkManager");
    }

    bool wireless() const { return wireless_.load(); }

private:
    // The number after "ao" tells sd-bus how many path arguments follow, so it must change along
    // with the list.
    static int onDevices(sd_bus_message* call, void*, sd_bus_error*) {
        // An Ethernet device first, then the Wi-Fi one.
        return sd_bus_reply_method_return(call, "ao", 2,
                                          "/org/freedesktop/NetworkManager/Devices/2",
                                          "/org/freedesktop/NetworkManager/Devices/1");
    }
    // The "b" type travels through the variable arguments as an int, not a C++ bool, hence the 1
    // or 0 here and the int in setWireless.
    static int getWireless(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                           void* user, sd_bus_error*) {
        return sd_bus_message_append(reply, "b",
                                     static_cast<NetworkStandIn*>(user)->wireless_.load() ? 1 : 0);
    }
    static int setWireless(sd_bus*, const char*, const char*, const char*, sd_bus_message* value,
                           void* user, sd_bus_error*) {
        int on = 0;
        // A negative result is returned to sd-bus, which fails the client's Set call, and the
        // stored switch keeps its old value.
        const int r = sd_bus_message_read(value, "b", &on);
        if (r >= 0) static_cast<NetworkStandIn*>(user)->wireless_.store(on != 0);
        return r;
    }
    // Answers both properties for both devices: a path ending in "/1" gives type 2 and "wlan0",
    // the other gives type 1 and "eth0". Whatever is not DeviceType is answered as a string, so a
    // new property of another type needs its own branch here.
    static int getDevice(sd_bus*, const char* path, const char*, const char* property,
                         sd_bus_message* reply, void*, sd_bus_error*) {
        const bool wifi = std::string(path).ends_with("/1");
        if (std::string(property) == "DeviceType")
            return sd_bus_message_append(reply, "u", wifi ? 2u : 1u);
        return sd_bus_message_append(reply, "s", wifi ? "wlan0" : "eth0");
    }

    std::atomic<bool> wireless_{true};
    BusServer server_;
};

class BluezStandIn {
public:
    explicit BluezStandIn(const std::string& address) : server_(address) {}

    bool start() {
        static const sd_bus_vtable adapter[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_WRITABLE_PROPERTY("Powered", "b", &BluezStandIn::getPowered,
                                     &BluezStandIn::setPowered, 0, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_VTABLE_END};
        sd_bus* bus = server_.bus();
        // The object manager at the root makes sd-bus answer GetManagedObjects for the objects
        // below it, which lets a client find the adapter by its interface without knowing the hci0
        // path.
        return bus && sd_bus_add_object_manager(bus, nullptr, "/") >= 0 &&
               sd_bus_add_object_vtable(bus, nullptr, "/org/bluez/hci0", "org.bluez.Adapter1",
                                        adapter, this) >= 0 &&
               server_.serve("org.bluez");
    }

    bool powered() const { return powered_.load(); }

private:
    static int getPowered(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                          void* user, sd_bus_error*) {
        return sd_bus_message_append(reply, "b",
                                     static_cast<BluezStandIn*>(user)->powered_.load() ? 1 : 0);
    }
    // Works as setWireless does: the int is read first, and powered_ changes only if that
    // succeeded.
    static int setPowered(sd_bus*, const char*, const char*, const char*, sd_bus_message* value,
                          void* user, sd_bus_error*) {
        int on = 0;
        const int r = sd_bus_message_read(value, "b", &on);
        if (r >= 0) static_cast<BluezStandIn*>(user)->powered_.store(on != 0);
        return r;
    }

    // Starts off, unlike the Wi-Fi switch, so a test sees a change by turning the adapter on.
    std::atomic<bool> powered_{false};
    BusServer server_;
};

}  // namespace platform::linux::testing
