/*
 * Reads and switches the Wi-Fi and Bluetooth radios through NetworkManager and BlueZ, and finds
 * the Wi-Fi interface's name. Each radio is described by a small constant record, so one read and
 * one write function serve both. These run a job on the bus thread and wait for it up to a
 * deadline. The job and the caller share a result on the heap, which the caller reads only when
 * the job is known to have run; otherwise `why` tells of the missing answer.
 */
#include "Platform/linux/LinuxRadios.h"

#include <systemd/sd-bus.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace platform::linux {

namespace {

constexpr const char* kRadiosManager = "org.freedesktop.NetworkManager";
constexpr const char* kRadiosManagerPath = "/org/freedesktop/NetworkManager";
constexpr const char* kRadiosDevice = "org.freedesktop.NetworkManager.Device";
constexpr std::uint32_t kRadiosWifiType = 2;
constexpr const char* kRadiosBluez = "org.bluez";
constexpr const char* kRadiosAdapter = "org.bluez.Adapter1";

// `service` is the name shown to the user, not the bus name.
std::string radiosFailure(int r, const sd_bus_error& error, const char* service) {
    if (sd_bus_error_has_name(&error, SD_BUS_ERROR_SERVICE_UNKNOWN) ||
        sd_bus_error_has_name(&error, SD_BUS_ERROR_NAME_HAS_NO_OWNER))
        return std::string(service) + " is not running";
    return busErrorText(r, &error);
}

// The first object of BlueZ's tree that is an adapter.
std::optional<std::string> radiosAdapter(sd_bus* bus, std::string& why) {
    sd_bus_error error{};
    sd_bus_message* reply = nullptr;
    std::optional<std::string> found;
    const int r = sd_bus_call_method(bus, kRadiosBluez, "/", "org.freedesktop.DBus.ObjectManager",
                                     "GetManagedObjects", &error, &reply, "");
    if (r < 0) {
        why = radiosFailure(r, error, "BlueZ");
    } else if (sd_bus_message_enter_container(reply, 'a', "{oa{sa{sv}}}") >= 0) {
        // The reply nests three levels: object path, its interfaces, their properties. `found`
        // ends the walk over objects, while the inner loop still runs to its end so that its
        // containers can be closed.
        while (!found && sd_bus_message_enter_container(reply, 'e', "oa{sa{sv}}") > 0) {
            const char* path = nullptr;
            sd_bus_message_read_basic(reply, 'o', &path);
            if (sd_bus_message_enter_container(reply, 'a', "{sa{sv}}") >= 0) {
                while (sd_bus_message_enter_container(reply, 'e', "sa{sv}") > 0) {
                    const char* interface = nullptr;
                    sd_bus_message_read_basic(reply, 's', &interface);
                    // `path` points into the reply, so assigning it to `found` copies it before
                    // the reply is released.
                    if (interface && path && std::strcmp(interface, kRadiosAdapter) == 0)
                        found = path;
                    // Just the interface names matter, but an entry's properties must be passed
                    // over before the entry can be left.
                    sd_bus_message_skip(reply, "a{sv}");
                    sd_bus_message_exit_container(reply);
                }
                sd_bus_message_exit_container(reply);
            }
            sd_bus_message_exit_container(reply);
        }
        if (!found) why = "no Bluetooth adapter";
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return found;
}

// A radio's Boolean switch on the system bus: the property of `interface` on the object that
// `object` finds at `service` (none, with why, where there is none); `owner` names the service in
// failures.
struct RadiosSwitch {
    const char* service;
    // A function rather than a fixed path, because the Bluetooth adapter has to be looked up. It
    // runs on the bus thread for each read or write, so a changed adapter is noticed.
    std::optional<std::string> (*object)(sd_bus* bus, std::string& why);
    const char* interface;
    const char* property;
    const char* owner;
};

// The path is fixed, so neither argument is used; they are there to fit `RadiosSwitch::object`.
std::optional<std::string> radiosManagerObject(sd_bus*, std::string&) {
    return std::string(kRadiosManagerPath);
}

// NetworkManager's main interface has the same name as its service, hence the same constant twice.
constexpr RadiosSwitch kRadiosWifi{kRadiosManager, radiosManagerObject, kRadiosManager,
                                   "WirelessEnabled", "NetworkManager"};
constexpr RadiosSwitch kRadiosBluetooth{kRadiosBluez, radiosAdapter, kRadiosAdapter, "Powered",
                                        "BlueZ"};

std::optional<bool> radiosRead(Bus& system, const RadiosSwitch& which, std::string& why) {
    // Shared with the job: it may run after the wait gave up.
    auto result = std::make_shared<std::pair<std::optional<bool>, std::string>>();
    // The job holds copies of `result` and `which`, and nothing of the caller's stack, such as
    // `why`.
    const bool ran = system.run(
        [result, which](sd_bus* bus) {
            if (!bus) {
                result->second = "the system bus cannot be reached";
                return;
            }
            // A lookup that fails writes its reason straight into the result.
            const auto object = which.object(bus, result->second);
            if (!object) return;
            // sd-bus stores a Boolean as an int, so a C++ `bool` would be too small to receive it.
            int on = 0;
            sd_bus_error error{};
            const int r = sd_bus_get_property_trivial(bus, which.service, object->c_str(),
                                                      which.interface, which.property, &error,
                                                      'b', &on);
            if (r < 0)
                result->second = radiosFailure(r, error, which.owner);
            else
                result->first = on != 0;
            sd_bus_error_free(&error);
        },
        LinuxRadios::kSeconds);
    // After a missed deadline the result is not touched, because the job may be writing it at that
    // moment. On success `why` is left empty.
    why = ran ? result->second : "the system bus did not answer";
    return ran ? result->first : std::nullopt;
}

bool radiosWrite(Bus& system, const RadiosSwitch& which, bool on, std::string& why) {
    // Here one string carries the outcome: empty means the switch was set, and anything else is
    // the reason it was not.
    auto result = std::make_shared<std::string>("the system bus did not answer");
    const bool ran = system.run(
        [result, which, on](sd_bus* bus) {
            if (!bus) {
                *result = "the system bus cannot be reached";
                return;
            }
            const auto object = which.object(bus, *result);
            if (!object) return;
            sd_bus_error error{};
            // The "b" argument travels as an int, so `on` is passed as 1 or 0.
            const int r = sd_bus_set_property(bus, which.service, object->c_str(),
                                              which.interface, which.property, &error, "b",
                                              on ? 1 : 0);
            *result = r < 0 ? radiosFailure(r, error, which.owner) : std::string();
            sd_bus_error_free(&error);
        },
        LinuxRadios::kSeconds);
    why = ran ? *result : "the system bus did not answer";
    // False after a missed deadline does not mean the radio stays as it was: the job is not
    // withdrawn and may still set it.
    return ran && result->empty();
}

}  // namespace

std::optional<std::string> LinuxRadios::wifiDevice(std::string& why) {
    // Shared with the job: it may run after the wait gave up.
    auto result = std::make_shared<std::pair<std::optional<std::string>, std::string>>();
    const bool ran = bus_.run(
        [result](sd_bus* bus) {
            if (!bus) {
                result->second = "the system bus cannot be reached";
                return;
            }
            sd_bus_error error{};
            sd_bus_message* reply = nullptr;
            const int r = sd_bus_call_method(bus, kRadiosManager, kRadiosManagerPath,
                                             kRadiosManager, "GetDevices", &error, &reply, "");
            // The paths are copied out because the reply they point into is released before the
            // devices are asked.
            std::vector<std::string> devices;
            if (r < 0)
                result->second = radiosFailure(r, error, "NetworkManager");
            else if (sd_bus_message_enter_container(reply, 'a', "o") >= 0) {
                const char* path = nullptr;
                while (sd_bus_message_read_basic(reply, 'o', &path) > 0) devices.emplace_back(path);
            }
            sd_bus_message_unref(reply);
            sd_bus_error_free(&error);
            // Takes the first device that is of the Wi-Fi type and gives its interface name. One
            // that fails to answer is passed over without setting a reason.
            for (const auto& device : devices) {
                std::uint32_t type = 0;
                sd_bus_error typeError{};
                if (sd_bus_get_property_trivial(bus, kRadiosManager, device.c_str(), kRadiosDevice,
                                                "DeviceType", &typeError, 'u', &type) >= 0 &&
                    type == kRadiosWifiType) {
                    char* name = nullptr;
                    if (sd_bus_get_property_string(bus, kRadiosManager, device.c_str(),
                                                   kRadiosDevice, "Interface", &typeError,
                                                   &name) >= 0 &&
                        name)
                        result->first = name;
                    // sd-bus allocates the string and the caller frees it; it is still null if the
                    // call failed, which `free` accepts.
                    std::free(name);
                }
                sd_bus_error_free(&typeError);
                if (result->first) break;
            }
        },
        kSeconds);
    // A machine without a Wi-Fi device gives nothing with `why` empty, which tells it apart from a
    // failed call.
    why = ran ? result->second : "the system bus did not answer";
    return ran ? result->first : std::nullopt;
}

std::optional<bool> LinuxRadios::wifiEnabled(std::string& why) {
    return radiosRead(bus_, kRadiosWifi, why);
}

// True means NetworkManager accepted the new value; the state is not read back.
bool LinuxRadios::setWifiEnabled(bool on, std::string& why) {
    return radiosWrite(bus_, kRadiosWifi, on, why);
}

std::optional<bool> LinuxRadios::bluetoothPowered(std::string& why) {
    return radiosRead(bus_, kRadiosBluetooth, why);
}

// Switches the first adapter BlueZ lists; without one it returns false and `why` says so.
bool LinuxRadios::setBluetoothPowered(bool on, std::string& why) {
    return radiosWrite(bus_, kRadiosBluetooth, on, why);
}

}  // namespace platform::linux
