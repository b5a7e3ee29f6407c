#pragma once

// The values the probes' notifications carry: text only, read strictly. The whole text must be the
// number, with no spaces; a plus sign may stand where a minus may, but not before one.

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Platform/foundation/NotificationCenter.h"

namespace kestramond::probes {

// The value under `key` when it is text.
inline std::optional<std::string> text(const platform::UserInfo& info, const std::string& key) {
    const auto it = info.find(key);
    if (it == info.end() || !std::holds_alternative<std::string>(it->second)) return std::nullopt;
    return std::get<std::string>(it->second);
}

// An integer of type T, or a floating-point number (double).
template <class T>
std::optional<T> strict(std::string_view rest) {
    if (rest.starts_with('+')) {
        rest.remove_prefix(1);
        if (rest.starts_with('-')) return std::nullopt;
    }
    if (rest.empty()) return std::nullopt;
    T value{};
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
    return value;
}

}  // namespace kestramond::probes
