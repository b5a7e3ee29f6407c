#include "Platform/freedesktop/FileManager.h"

#include <systemd/sd-bus.h>

#include <cstdint>

namespace platform::freedesktop {

namespace {

constexpr std::uint64_t kFileManagerTimeoutMicroseconds = 1'000'000;

}  // namespace

bool showItemsInFileManager(const std::vector<std::string>& fileUrls) {
    if (fileUrls.empty()) return false;
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0 || !bus) return false;
    sd_bus_message* call = nullptr;
    bool shown = false;
    if (sd_bus_message_new_method_call(bus, &call, "org.freedesktop.FileManager1",
                                       "/org/freedesktop/FileManager1",
                                       "org.freedesktop.FileManager1", "ShowItems") >= 0 &&
        sd_bus_message_open_container(call, 'a', "s") >= 0) {
        bool appended = true;
        for (const auto& url : fileUrls)
            appended = appended && sd_bus_message_append_basic(call, 's', url.c_str()) >= 0;
        if (appended && sd_bus_message_close_container(call) >= 0 &&
            sd_bus_message_append(call, "s", "") >= 0) {
            sd_bus_error error{};
            sd_bus_message* reply = nullptr;
            shown = sd_bus_call(bus, call, kFileManagerTimeoutMicroseconds, &error, &reply) >= 0;
            sd_bus_message_unref(reply);
            sd_bus_error_free(&error);
        }
    }
    sd_bus_message_unref(call);
    sd_bus_flush_close_unref(bus);
    return shown;
}

}  // namespace platform::freedesktop
