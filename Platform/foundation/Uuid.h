#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A 128-bit identifier. Text form: 36 characters, upper-case hex, hyphenated 8-4-4-4-12.
class Uuid {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    constexpr Uuid() = default;  // all zero
    constexpr explicit Uuid(const Bytes& bytes) : bytes_(bytes) {}

    static Uuid random();  // version 4
    // Version 5: SHA-1 of the namespace bytes followed by the UTF-8 name.
    static Uuid nameBased(const Uuid& namespaceId, std::string_view name);
    // Either case; nothing but 8-4-4-4-12 hex digits.
    static std::optional<Uuid> parse(std::string_view text);
    // For constants in source; throws std::invalid_argument on a malformed text.
    static Uuid fromString(std::string_view text);

    std::string toString() const;
    // The text form appended to `out`.
    void appendTo(std::string& out) const;
    const Bytes& bytes() const { return bytes_; }
    int version() const { return bytes_[6] >> 4; }
    bool isNil() const { return *this == Uuid(); }

    auto operator<=>(const Uuid&) const = default;
    bool operator==(const Uuid&) const = default;

private:
    Bytes bytes_{};
};

}  // namespace platform

template <>
struct std::hash<platform::Uuid> {
    std::size_t operator()(const platform::Uuid& u) const noexcept {
        std::size_t h = 1469598103934665603ull;
        for (auto b : u.bytes()) h = (h ^ b) * 1099511628211ull;
        return h;
    }
};
