#include "Platform/foundation/Sha1.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace platform {

Sha1::Digest Sha1::digest(const std::uint8_t* bytes, std::size_t count) {
    Digest out{};
    unsigned int length = 0;
    if (EVP_Digest(bytes, count, out.data(), &length, EVP_sha1(), nullptr) != 1 ||
        length != out.size()) {
        throw std::runtime_error("SHA-1 failed");
    }
    return out;
}

Sha1::Digest Sha1::digest(std::string_view bytes) {
    return digest(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string Sha1::hex(const Digest& d) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(40);
    for (auto b : d) {
        s.push_back(digits[b >> 4]);
        s.push_back(digits[b & 15]);
    }
    return s;
}

}  // namespace platform
