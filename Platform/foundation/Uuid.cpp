#include "Platform/foundation/Uuid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>

#include "Platform/foundation/Sha1.h"

namespace platform {

Uuid Uuid::random() {
    Bytes b{};
    // The kernel's generator: as strong as a library's, and no library state to set up for it.
    std::size_t filled = 0;
    while (filled < b.size()) {
        const ssize_t got = ::getrandom(b.data() + filled, b.size() - filled, 0);
        if (got > 0)
            filled += static_cast<std::size_t>(got);
        else if (got < 0 && errno != EINTR)
            break;
    }
    if (filled < b.size()) {
        std::random_device rd;
        for (auto& x : b) x = static_cast<std::uint8_t>(rd());
    }
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
    return Uuid(b);
}

Uuid Uuid::nameBased(const Uuid& namespaceId, std::string_view name) {
    std::string input(reinterpret_cast<const char*>(namespaceId.bytes_.data()), 16);
    input.append(name);
    auto digest = Sha1::digest(input);
    Bytes b{};
    std::memcpy(b.data(), digest.data(), 16);
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x50);
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
    return Uuid(b);
}

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    Bytes b{};
    std::size_t byte = 0;
    for (std::size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        int hi = hexValue(text[i]), lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        b[byte++] = static_cast<std::uint8_t>(hi * 16 + lo);
        i += 2;
    }
    return Uuid(b);
}

Uuid Uuid::fromString(std::string_view text) {
    auto u = parse(text);
    if (!u) throw std::invalid_argument("malformed UUID: " + std::string(text));
    return *u;
}

std::string Uuid::toString() const {
    std::string s;
    s.reserve(36);
    appendTo(s);
    return s;
}

void Uuid::appendTo(std::string& out) const {
    static constexpr char digits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(digits[bytes_[i] >> 4]);
        out.push_back(digits[bytes_[i] & 15]);
    }
}

}  // namespace platform
