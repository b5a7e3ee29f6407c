#pragma once

// The accessibility bus: the D-Bus bus apps serve their accessible trees on, found as its
// clients find it (the AT_SPI_BUS_ADDRESS variable, else the address the X server's root window
// publishes, else org.a11y.Bus's GetAddress on the session bus), and calls on it, each with a
// deadline. Threads do not wait for each other: each call takes a connection of its own from a
// small pool. A peer that let a call run out of time is left alone (its calls fail at once) for
// a second, so a walk over a hung app's tree costs one time-out, not one per element. Where no
// bus can be found the console says so once, and calls fail at once for a while before the bus
// is looked for again. Any thread.

#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::atspi {

using BusClock = std::chrono::steady_clock;

// `seconds` from now.
BusClock::time_point busDeadline(double seconds);

// A message held, unreferenced with the value.
class BusMessage {
public:
    BusMessage() = default;
    explicit BusMessage(sd_bus_message* message) : message_(message) {}
    ~BusMessage();
    BusMessage(BusMessage&& other) noexcept : message_(other.message_) { other.message_ = nullptr; }
    BusMessage& operator=(BusMessage&& other) noexcept;
    BusMessage(const BusMessage&) = delete;
    BusMessage& operator=(const BusMessage&) = delete;

    sd_bus_message* get() const { return message_; }
    explicit operator bool() const { return message_ != nullptr; }

private:
    sd_bus_message* message_ = nullptr;
};

enum class CallStatus {
    ok,
    missing,   // no accessibility bus
    timedOut,  // the deadline passed (the peer is left alone for a while)
    hung,      // not asked: the peer let an earlier call run out of time
    gone,      // the peer or the object is no more
    refused,   // an error answer (no such method or interface, bad arguments)
};

// The console line where no accessibility bus can be found.
inline constexpr const char* kBusMissingLine =
    "Kestramond: The accessibility bus is missing: other apps' menus, fields and pages cannot be "
    "read. Turn it on with `gsettings set org.gnome.desktop.interface toolkit-accessibility "
    "true`, then log in again.";

class AtspiBus {
public:
    // How long a peer that let a call run out of time is left alone.
    static constexpr double kHungSeconds = 1.0;
    // How long a missing bus is taken as missing before it is looked for again.
    static constexpr double kMissingSeconds = 5.0;

    struct Options {
        // The address the display publishes (X11's root window property "AT_SPI_BUS"); none
        // when it publishes none. Optional.
        std::function<std::optional<std::string>()> displayAddress;
    };

    explicit AtspiBus(Options options = {});
    ~AtspiBus();
    AtspiBus(const AtspiBus&) = delete;
    AtspiBus& operator=(const AtspiBus&) = delete;

    struct Reply {
        CallStatus status = CallStatus::missing;
        BusMessage message;     // the answer, when `status` is ok
        std::string errorName;  // the error answer's name, when there was one
        bool ok() const { return status == CallStatus::ok; }
    };
    using Append = std::function<int(sd_bus_message*)>;

    // Calls `method` of `interface` on `path` of `destination` with the arguments `append`
    // writes (none when empty), waiting at most until `deadline`.
    Reply call(const std::string& destination, const std::string& path, const char* interface,
               const char* method, BusClock::time_point deadline, const Append& append = {});
    // Several calls sent at once on one connection and answered in any order (one round trip
    // instead of one each); the replies in the requests' order. A property's request
    // (`interface` org.freedesktop.DBus.Properties, `method` Get) is answered entered into its
    // variant, as `property` answers.
    struct Request {
        std::string destination;
        std::string path;
        const char* interface;
        const char* method;
        Append append;
    };
    std::vector<Reply> callAll(const std::vector<Request>& requests, BusClock::time_point deadline);

    // A property's value (org.freedesktop.DBus.Properties.Get): the answer is entered into its
    // variant, so the caller reads the value itself.
    Reply property(const std::string& destination, const std::string& path, const char* interface,
                   const char* name, BusClock::time_point deadline);

    // The process of a connection of the bus (its unique name); none when the bus cannot tell.
    std::optional<std::int64_t> processOf(const std::string& uniqueName,
                                          BusClock::time_point deadline);
    // The session's accessibility switch (org.a11y.Status "IsEnabled" of org.a11y.Bus on the
    // session bus); none when it cannot be read.
    std::optional<bool> accessibilityEnabled(BusClock::time_point deadline);
    // Whether a peer is left alone now.
    bool hung(const std::string& destination) const;

private:
    struct Connection {
        sd_bus* bus = nullptr;
        std::uint64_t generation = 0;
    };
    // A connection of the calling thread's for one call; none, with the status why.
    std::optional<Connection> acquire(BusClock::time_point deadline, CallStatus& why);
    void release(Connection connection, bool broken);
    // The bus's address, looked for again when unknown; none with the status why.
    std::optional<std::string> resolve(BusClock::time_point deadline, CallStatus& why);
    void noteMissing();
    void noteHung(const std::string& destination);

    Options options_;
    mutable std::mutex mutex_;
    std::optional<std::string> address_;
    std::uint64_t generation_ = 0;  // new for every address found
    std::vector<Connection> idle_;
    std::optional<double> missingUntil_;  // uptime
    bool told_ = false;
    std::map<std::string, double> hungUntil_;  // uptime
};

// A client connection of its own to the bus at `address`; null when it cannot be had.
sd_bus* connectToBus(const std::string& address);

// Readers of an answer's values; false when the message holds no such value next.
bool readString(sd_bus_message* message, std::string& out);
bool readReference(sd_bus_message* message, std::string& name, std::string& path);
// An "a(so)" list of references.
bool readReferences(sd_bus_message* message, std::vector<std::pair<std::string, std::string>>& out);
// An "a{ss}" map.
bool readStringMap(sd_bus_message* message, std::map<std::string, std::string>& out);

}  // namespace platform::atspi
