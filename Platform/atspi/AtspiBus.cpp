#include "Platform/atspi/AtspiBus.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Platform/foundation/Console.h"
#include "Platform/runtime/Clock.h"

namespace platform::atspi {

namespace {

constexpr const char* kBusService = "org.a11y.Bus";
constexpr const char* kBusPath = "/org/a11y/bus";
// At most this many idle connections are kept.
constexpr std::size_t kIdleConnections = 4;

double atspiBusUptime() {
    return Clock::shared().uptime();
}

std::uint64_t atspiMicrosecondsLeft(BusClock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - BusClock::now()).count();
    return left > 0 ? static_cast<std::uint64_t>(left) : 0;
}

bool atspiErrorIs(const std::string& name, const char* suffix) {
    const std::string full = std::string("org.freedesktop.DBus.Error.") + suffix;
    return name == full;
}

// A session bus connection of its own; null when there is no session bus.
sd_bus* atspiSessionBus() {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return nullptr;
    return bus;
}

}  // namespace

sd_bus* connectToBus(const std::string& address) {
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0) return nullptr;
    if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
        sd_bus_start(bus) < 0) {
        sd_bus_unref(bus);
        return nullptr;
    }
    return bus;
}

BusClock::time_point busDeadline(double seconds) {
    return BusClock::now() + std::chrono::duration_cast<BusClock::duration>(
                                 std::chrono::duration<double>(seconds > 0 ? seconds : 0));
}

BusMessage::~BusMessage() {
    if (message_) sd_bus_message_unref(message_);
}

BusMessage& BusMessage::operator=(BusMessage&& other) noexcept {
    if (this != &other) {
        if (message_) sd_bus_message_unref(message_);
        message_ = other.message_;
        other.message_ = nullptr;
    }
    return *this;
}

AtspiBus::AtspiBus(Options options) : options_(std::move(options)) {}

AtspiBus::~AtspiBus() {
    for (auto& connection : idle_) sd_bus_flush_close_unref(connection.bus);
}

void AtspiBus::noteMissing() {
    std::lock_guard lock(mutex_);
    missingUntil_ = atspiBusUptime() + kMissingSeconds;
    address_.reset();
    if (told_) return;
    told_ = true;
    Console::write(kBusMissingLine);
}

void AtspiBus::noteHung(const std::string& destination) {
    std::lock_guard lock(mutex_);
    hungUntil_[destination] = atspiBusUptime() + kHungSeconds;
}

bool AtspiBus::hung(const std::string& destination) const {
    std::lock_guard lock(mutex_);
    auto it = hungUntil_.find(destination);
    return it != hungUntil_.end() && atspiBusUptime() < it->second;
}

std::optional<std::string> AtspiBus::resolve(BusClock::time_point deadline, CallStatus& why) {
    if (const char* variable = std::getenv("AT_SPI_BUS_ADDRESS"); variable && *variable)
        return std::string(variable);
    if (options_.displayAddress) {
        if (auto published = options_.displayAddress(); published && !published->empty())
            return published;
    }
    sd_bus* session = atspiSessionBus();
    if (!session) {
        why = CallStatus::missing;
        return std::nullopt;
    }
    sd_bus_error error{};
    sd_bus_message* request = nullptr;
    sd_bus_message* reply = nullptr;
    const std::uint64_t left = atspiMicrosecondsLeft(deadline);
    int r = -ETIMEDOUT;
    if (left > 0) {
        r = sd_bus_message_new_method_call(session, &request, kBusService, kBusPath, kBusService,
                                           "GetAddress");
        if (r >= 0) r = sd_bus_call(session, request, left, &error, &reply);
        if (request) sd_bus_message_unref(request);
    }
    std::optional<std::string> found;
    if (r >= 0) {
        const char* text = nullptr;
        if (sd_bus_message_read(reply, "s", &text) > 0 && text && *text) found = text;
        why = found ? CallStatus::ok : CallStatus::missing;
    } else {
        why = r == -ETIMEDOUT ? CallStatus::timedOut : CallStatus::missing;
    }
    sd_bus_error_free(&error);
    if (reply) sd_bus_message_unref(reply);
    sd_bus_flush_close_unref(session);
    return found;
}

std::optional<AtspiBus::Connection> AtspiBus::acquire(BusClock::time_point deadline,
                                                      CallStatus& why) {
    std::optional<std::string> address;
    {
        std::lock_guard lock(mutex_);
        while (!idle_.empty()) {
            Connection connection = idle_.back();
            idle_.pop_back();
            if (connection.generation == generation_ && address_) return connection;
            sd_bus_flush_close_unref(connection.bus);
        }
        if (missingUntil_ && atspiBusUptime() < *missingUntil_) {
            why = CallStatus::missing;
            return std::nullopt;
        }
        address = address_;
    }
    // A known address that no longer takes connections is looked for once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool known = address.has_value();
        if (!address) {
            address = resolve(deadline, why);
            if (!address) {
                if (why == CallStatus::missing) noteMissing();
                return std::nullopt;
            }
        }
        if (sd_bus* bus = connectToBus(*address)) {
            std::lock_guard lock(mutex_);
            if (address_ != address) {
                address_ = address;
                ++generation_;
            }
            missingUntil_.reset();
            return Connection{bus, generation_};
        }
        address.reset();
        if (!known) break;
    }
    why = CallStatus::missing;
    noteMissing();
    return std::nullopt;
}

void AtspiBus::release(Connection connection, bool broken) {
    {
        std::lock_guard lock(mutex_);
        if (!broken && connection.generation == generation_ && idle_.size() < kIdleConnections) {
            idle_.push_back(connection);
            return;
        }
        if (broken && connection.generation == generation_) address_.reset();
    }
    sd_bus_flush_close_unref(connection.bus);
}

AtspiBus::Reply AtspiBus::call(const std::string& destination, const std::string& path,
                               const char* interface, const char* method,
                               BusClock::time_point deadline, const Append& append) {
    Reply reply;
    if (hung(destination)) {
        reply.status = CallStatus::hung;
        return reply;
    }
    if (BusClock::now() >= deadline) {
        reply.status = CallStatus::timedOut;
        return reply;
    }
    CallStatus why = CallStatus::missing;
    auto connection = acquire(deadline, why);
    if (!connection) {
        reply.status = why;
        return reply;
    }
    sd_bus_message* request = nullptr;
    if (sd_bus_message_new_method_call(connection->bus, &request, destination.c_str(), path.c_str(),
                                       interface, method) < 0 ||
        (append && append(request) < 0)) {
        if (request) sd_bus_message_unref(request);
        release(*connection, false);
        reply.status = CallStatus::refused;
        return reply;
    }
    const std::uint64_t left = std::max<std::uint64_t>(atspiMicrosecondsLeft(deadline), 1);
    sd_bus_error error{};
    sd_bus_message* answer = nullptr;
    const int r = sd_bus_call(connection->bus, request, left, &error, &answer);
    sd_bus_message_unref(request);
    if (error.name) reply.errorName = error.name;
    sd_bus_error_free(&error);
    if (r >= 0) {
        release(*connection, false);
        reply.status = CallStatus::ok;
        reply.message = BusMessage(answer);
        return reply;
    }
    const bool broken = sd_bus_is_open(connection->bus) <= 0;
    release(*connection, broken);
    // The bus answers a call whose peer went away without answering as a time-out does
    // (NoReply): only one that lasted until the deadline ran out of time.
    if (r == -ETIMEDOUT && BusClock::now() + std::chrono::milliseconds(1) >= deadline) {
        noteHung(destination);
        reply.status = CallStatus::timedOut;
    } else if (broken) {
        reply.status = CallStatus::missing;
    } else if (atspiErrorIs(reply.errorName, "ServiceUnknown") ||
               atspiErrorIs(reply.errorName, "NameHasNoOwner") ||
               atspiErrorIs(reply.errorName, "UnknownObject") ||
               atspiErrorIs(reply.errorName, "NoReply") ||
               atspiErrorIs(reply.errorName, "Disconnected")) {
        reply.status = CallStatus::gone;
    } else {
        reply.status = CallStatus::refused;
    }
    return reply;
}

std::vector<AtspiBus::Reply> AtspiBus::callAll(const std::vector<Request>& requests,
                                               BusClock::time_point deadline) {
    std::vector<Reply> replies(requests.size());
    if (requests.empty()) return replies;
    CallStatus why = CallStatus::missing;
    auto connection = BusClock::now() < deadline ? acquire(deadline, why) : std::nullopt;
    if (!connection) {
        if (BusClock::now() >= deadline) why = CallStatus::timedOut;
        for (auto& reply : replies) reply.status = why;
        return replies;
    }
    struct Pending {
        Reply* reply = nullptr;
        bool done = false;
    };
    std::vector<Pending> pending(requests.size());
    std::vector<sd_bus_slot*> slots(requests.size(), nullptr);
    const auto answered = [](sd_bus_message* message, void* data, sd_bus_error*) -> int {
        auto* waiting = static_cast<Pending*>(data);
        waiting->done = true;
        const sd_bus_error* error = sd_bus_message_get_error(message);
        if (error) {
            if (error->name) waiting->reply->errorName = error->name;
            waiting->reply->status = CallStatus::refused;
        } else {
            waiting->reply->status = CallStatus::ok;
            waiting->reply->message = BusMessage(sd_bus_message_ref(message));
        }
        return 1;
    };
    std::size_t open = 0;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const Request& request = requests[i];
        pending[i].reply = &replies[i];
        if (hung(request.destination)) {
            replies[i].status = CallStatus::hung;
            pending[i].done = true;
            continue;
        }
        sd_bus_message* message = nullptr;
        int r =
            sd_bus_message_new_method_call(connection->bus, &message, request.destination.c_str(),
                                           request.path.c_str(), request.interface, request.method);
        if (r >= 0 && request.append) r = request.append(message);
        if (r >= 0)
            r = sd_bus_call_async(connection->bus, &slots[i], message, answered, &pending[i],
                                  std::max<std::uint64_t>(atspiMicrosecondsLeft(deadline), 1));
        if (message) sd_bus_message_unref(message);
        if (r < 0) {
            replies[i].status = CallStatus::refused;
            pending[i].done = true;
            continue;
        }
        ++open;
    }
    const auto left = [&] {
        std::size_t count = 0;
        for (const auto& waiting : pending) count += waiting.done ? 0 : 1;
        return count;
    };
    while (open > 0 && left() > 0 && BusClock::now() < deadline) {
        const int r = sd_bus_process(connection->bus, nullptr);
        if (r < 0) break;
        if (r > 0) continue;
        sd_bus_wait(connection->bus, std::max<std::uint64_t>(atspiMicrosecondsLeft(deadline), 1));
    }
    const bool broken = sd_bus_is_open(connection->bus) <= 0;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (slots[i]) sd_bus_slot_unref(slots[i]);
        if (pending[i].done) {
            Reply& reply = replies[i];
            // The bus's own errors say what became of the peer, as a single call's do.
            if (reply.status == CallStatus::refused &&
                (atspiErrorIs(reply.errorName, "ServiceUnknown") ||
                 atspiErrorIs(reply.errorName, "NameHasNoOwner") ||
                 atspiErrorIs(reply.errorName, "UnknownObject") ||
                 atspiErrorIs(reply.errorName, "Disconnected")))
                reply.status = CallStatus::gone;
            if (reply.status == CallStatus::refused && atspiErrorIs(reply.errorName, "NoReply")) {
                if (BusClock::now() + std::chrono::milliseconds(1) >= deadline) {
                    noteHung(requests[i].destination);
                    reply.status = CallStatus::timedOut;
                } else {
                    reply.status = CallStatus::gone;
                }
            }
            continue;
        }
        replies[i].status = broken ? CallStatus::missing : CallStatus::timedOut;
        if (!broken) noteHung(requests[i].destination);
    }
    release(*connection, broken);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        Reply& reply = replies[i];
        if (!reply.ok() || std::string(requests[i].interface) != "org.freedesktop.DBus.Properties")
            continue;
        char type = 0;
        const char* contents = nullptr;
        if (sd_bus_message_peek_type(reply.message.get(), &type, &contents) <= 0 ||
            type != SD_BUS_TYPE_VARIANT ||
            sd_bus_message_enter_container(reply.message.get(), SD_BUS_TYPE_VARIANT, contents) <=
                0) {
            reply.status = CallStatus::refused;
            reply.message = BusMessage();
        }
    }
    return replies;
}

AtspiBus::Reply AtspiBus::property(const std::string& destination, const std::string& path,
                                   const char* interface, const char* name,
                                   BusClock::time_point deadline) {
    Reply reply =
        call(destination, path, "org.freedesktop.DBus.Properties", "Get", deadline,
             [&](sd_bus_message* m) { return sd_bus_message_append(m, "ss", interface, name); });
    if (!reply.ok()) return reply;
    char type = 0;
    const char* contents = nullptr;
    if (sd_bus_message_peek_type(reply.message.get(), &type, &contents) <= 0 ||
        type != SD_BUS_TYPE_VARIANT ||
        sd_bus_message_enter_container(reply.message.get(), SD_BUS_TYPE_VARIANT, contents) <= 0) {
        reply.status = CallStatus::refused;
        reply.message = BusMessage();
    }
    return reply;
}

std::optional<std::int64_t> AtspiBus::processOf(const std::string& uniqueName,
                                                BusClock::time_point deadline) {
    Reply reply = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                       "GetConnectionUnixProcessID", deadline, [&](sd_bus_message* m) {
                           return sd_bus_message_append(m, "s", uniqueName.c_str());
                       });
    std::uint32_t pid = 0;
    if (!reply.ok() || sd_bus_message_read(reply.message.get(), "u", &pid) <= 0)
        return std::nullopt;
    return pid;
}

std::optional<bool> AtspiBus::accessibilityEnabled(BusClock::time_point deadline) {
    sd_bus* session = atspiSessionBus();
    if (!session) return std::nullopt;
    std::optional<bool> enabled;
    sd_bus_message* request = nullptr;
    sd_bus_message* answer = nullptr;
    sd_bus_error error{};
    if (sd_bus_message_new_method_call(session, &request, kBusService, kBusPath,
                                       "org.freedesktop.DBus.Properties", "Get") >= 0 &&
        sd_bus_message_append(request, "ss", "org.a11y.Status", "IsEnabled") >= 0 &&
        sd_bus_call(session, request, std::max<std::uint64_t>(atspiMicrosecondsLeft(deadline), 1),
                    &error, &answer) >= 0) {
        int on = 0;
        if (sd_bus_message_enter_container(answer, SD_BUS_TYPE_VARIANT, "b") > 0 &&
            sd_bus_message_read(answer, "b", &on) > 0)
            enabled = on != 0;
    }
    if (request) sd_bus_message_unref(request);
    if (answer) sd_bus_message_unref(answer);
    sd_bus_error_free(&error);
    sd_bus_flush_close_unref(session);
    return enabled;
}

bool readString(sd_bus_message* message, std::string& out) {
    const char* text = nullptr;
    if (sd_bus_message_read(message, "s", &text) <= 0 || !text) return false;
    out = text;
    return true;
}

bool readReference(sd_bus_message* message, std::string& name, std::string& path) {
    const char* bus = nullptr;
    const char* object = nullptr;
    if (sd_bus_message_read(message, "(so)", &bus, &object) <= 0 || !bus || !object) return false;
    name = bus;
    path = object;
    return true;
}

bool readReferences(sd_bus_message* message,
                    std::vector<std::pair<std::string, std::string>>& out) {
    if (sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, "(so)") <= 0) return false;
    for (;;) {
        const char* name = nullptr;
        const char* path = nullptr;
        const int r = sd_bus_message_read(message, "(so)", &name, &path);
        if (r < 0) return false;
        if (r == 0) break;
        if (name && path) out.emplace_back(name, path);
    }
    return sd_bus_message_exit_container(message) >= 0;
}

bool readStringMap(sd_bus_message* message, std::map<std::string, std::string>& out) {
    if (sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, "{ss}") <= 0) return false;
    for (;;) {
        const char* key = nullptr;
        const char* value = nullptr;
        const int r = sd_bus_message_read(message, "{ss}", &key, &value);
        if (r < 0) return false;
        if (r == 0) break;
        if (key && value) out[key] = value;
    }
    return sd_bus_message_exit_container(message) >= 0;
}

}  // namespace platform::atspi
