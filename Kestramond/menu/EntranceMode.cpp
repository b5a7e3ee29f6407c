/*
 * Reads the requested entrance mode from a notification, as text or as an integer, and
 * range-checks it before it is used as an index into the names.
 */
#include "Kestramond/menu/EntranceMode.h"

#include <charconv>
#include <string>

namespace kestramond {

std::optional<int> EntranceMode::requested(const platform::Notification& notification) {
    long long mode = 0;
    if (auto text = notification.value<std::string>("to")) {
        long long parsed = 0;
        auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), parsed);
        // The whole text must be digits with an optional minus: "2x" stops early and leaves mode
        // 0, while "7" parses and is turned down below.
        if (error == std::errc() && end == text->data() + text->size()) mode = parsed;
    } else if (auto number = notification.value<std::int64_t>("to")) {
        mode = *number;
    }
    // Compared before narrowing to int, so a huge number cannot wrap into a valid mode.
    if (mode < 0 || mode >= static_cast<long long>(kNames.size())) return std::nullopt;
    return static_cast<int>(mode);
}

std::string_view EntranceMode::name(int mode) {
    if (mode < 0 || mode >= static_cast<int>(kNames.size())) return "?";
    return kNames[static_cast<std::size_t>(mode)];
}

}  // namespace kestramond
