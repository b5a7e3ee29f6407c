#include "Platform/x11/AvahiAdvertiser.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstring>

namespace platform::x11 {
namespace {

constexpr const char* kAvahiService = "org.freedesktop.Avahi";
constexpr const char* kAvahiServer = "org.freedesktop.Avahi.Server";
constexpr const char* kAvahiGroup = "org.freedesktop.Avahi.EntryGroup";
constexpr std::uint64_t kAvahiTimeoutMicroseconds = 2'000'000;
// Any network interface, any protocol.
constexpr std::int32_t kAvahiUnspecified = -1;

std::string avahiFailure(const char* step, int code, const sd_bus_error& error) {
    std::string text = std::string(step) + ": ";
    text += error.message ? error.message : std::strerror(-code);
    return text;
}

// Sends `message` and waits for its answer; false with the reason in `error`.
bool avahiCall(sd_bus* bus, sd_bus_message* message, const char* step, sd_bus_message** reply,
               std::string& error) {
    sd_bus_error failure{};
    const int code = sd_bus_call(bus, message, kAvahiTimeoutMicroseconds, &failure, reply);
    if (code < 0) error = avahiFailure(step, code, failure);
    sd_bus_error_free(&failure);
    return code >= 0;
}

}  // namespace

AvahiAdvertiser::~AvahiAdvertiser() {
    std::lock_guard lock(mutex_);
    for (auto& entry : groups_) close(entry.second);
}

void AvahiAdvertiser::close(Group& group) {
    if (!group.bus) return;
    if (!group.path.empty()) {
        sd_bus_message* message = nullptr;
        if (sd_bus_message_new_method_call(group.bus, &message, kAvahiService, group.path.c_str(),
                                           kAvahiGroup, "Free") >= 0) {
            std::string ignored;
            avahiCall(group.bus, message, "Free", nullptr, ignored);
        }
        sd_bus_message_unref(message);
    }
    sd_bus_flush_close_unref(group.bus);
    group.bus = nullptr;
}

std::optional<ServiceAdvertiser::Token> AvahiAdvertiser::advertise(const ServiceAdvert& advert,
                                                                   std::string& error) {
    if (!validType(advert.type)) {
        error = "bad service type '" + advert.type + "'";
        return std::nullopt;
    }
    Group group;
    int code = sd_bus_open_system(&group.bus);
    if (code < 0) {
        error = std::string("no system bus: ") + std::strerror(-code);
        group.bus = nullptr;
        return std::nullopt;
    }
    bool ok = true;
    sd_bus_message* message = nullptr;
    sd_bus_message* reply = nullptr;
    // A new entry group.
    ok = sd_bus_message_new_method_call(group.bus, &message, kAvahiService, "/", kAvahiServer,
                                        "EntryGroupNew") >= 0 &&
         avahiCall(group.bus, message, "EntryGroupNew", &reply, error);
    message = sd_bus_message_unref(message);
    if (ok) {
        const char* path = nullptr;
        ok = sd_bus_message_read(reply, "o", &path) >= 0 && path;
        if (ok) group.path = path;
        if (!ok) error = "EntryGroupNew: unreadable answer";
    }
    reply = sd_bus_message_unref(reply);
    // The service, in the default domain on this host, without a TXT record.
    if (ok) {
        ok = sd_bus_message_new_method_call(group.bus, &message, kAvahiService, group.path.c_str(),
                                            kAvahiGroup, "AddService") >= 0 &&
             sd_bus_message_append(message, "iiussssq", kAvahiUnspecified, kAvahiUnspecified,
                                   std::uint32_t{0}, advert.name.c_str(), advert.type.c_str(), "",
                                   "", advert.port) >= 0 &&
             sd_bus_message_open_container(message, 'a', "ay") >= 0 &&
             sd_bus_message_close_container(message) >= 0 &&
             avahiCall(group.bus, message, "AddService", nullptr, error);
        message = sd_bus_message_unref(message);
        if (!ok && error.empty()) error = "AddService: message not built";
    }
    if (ok) {
        ok = sd_bus_message_new_method_call(group.bus, &message, kAvahiService, group.path.c_str(),
                                            kAvahiGroup, "Commit") >= 0 &&
             avahiCall(group.bus, message, "Commit", nullptr, error);
        message = sd_bus_message_unref(message);
    }
    if (!ok) {
        close(group);
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    const Token token = next_++;
    groups_[token] = group;
    return token;
}

void AvahiAdvertiser::withdraw(Token token) {
    Group group;
    {
        std::lock_guard lock(mutex_);
        auto found = groups_.find(token);
        if (found == groups_.end()) return;
        group = found->second;
        groups_.erase(found);
    }
    close(group);
}

std::optional<std::string> AvahiAdvertiser::computerName() const {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return std::nullopt;
    return std::string(name);
}

}  // namespace platform::x11
