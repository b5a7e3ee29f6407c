#include "Platform/foundation/Sha1.h"

// The digest's own functions, without the library's algorithm store: a fetch through it reads
// the library's configuration and sets up its providers, a megabyte of code and heap that the
// program would otherwise pay at launch for a handful of name-based identifiers.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <stdexcept>

namespace platform {

Sha1::Digest Sha1::digest(const std::uint8_t* bytes, std::size_t count) {
    static_assert(std::tuple_size_v<Digest> == SHA_DIGEST_LENGTH);
    Digest out{};
    SHA_CTX context;
    if (SHA1_Init(&context) != 1 || SHA1_Update(&context, bytes, count) != 1 ||
        SHA1_Final(out.data(), &context) != 1) {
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
