/*
 * Checks, slices and escapes URL text byte by byte. The scan in isValid runs first inside host,
 * which then cuts the authority out of text already known to be well formed. percentEncode and
 * filePath are the two directions of the same escape, with fileURL putting the scheme in front.
 * The character tests are plain ASCII ranges, so bytes above 0x7F are neither letters nor digits
 * in any locale.
 */
#include "Platform/foundation/Url.h"

namespace platform::url {

namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isUnreserved(char c) {
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

constexpr std::string_view kReserved = ":/?#[]@!$&'()*+,;=";

}  // namespace

bool isValid(std::string_view text) {
    // The first colon ends the scheme, so "localhost:80" passes with "localhost" as its scheme,
    // while "1a:b" fails on its first character.
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(text[0])) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        char c = text[i];
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
    }
    for (std::size_t i = colon + 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // The length test comes first so that a cut-off escape is never read past the end: in
            // "x:%4", i is 2 and i + 2 equals the size, 4.
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
            i += 2;
            continue;
        }
        if (!isUnreserved(c) && kReserved.find(c) == std::string_view::npos) return false;
    }
    return true;
}

std::optional<std::string> host(std::string_view text) {
    if (!isValid(text)) return std::nullopt;
    const std::size_t colon = text.find(':');
    if (text.substr(colon, 3) != "://") return std::nullopt;
    std::string_view authority = text.substr(colon + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // The last "@" ends the user part, so "u@v@h" leaves "h".
    if (auto at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    std::string_view name = authority, port;
    // Brackets are handled before the search for a port because an IPv6 literal holds colons
    // itself: "[::1]:80" splits into "[::1]" and ":80".
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        name = authority.substr(0, close + 1);
        port = authority.substr(close + 1);
        if (!port.empty() && port[0] != ':') return std::nullopt;
    } else if (auto portColon = authority.find(':'); portColon != std::string_view::npos) {
        name = authority.substr(0, portColon);
        port = authority.substr(portColon);
    }
    if (!port.empty()) {
        // The port still carries its colon, which is skipped here; "h:" has no digits after it and
        // is accepted.
        for (char c : port.substr(1))
            if (!isDigit(c)) return std::nullopt;
    }
    if (name.empty()) return std::nullopt;
    return std::string(name);
}

std::string percentEncode(std::string_view text, std::string_view alsoAllowed) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (isUnreserved(c) || alsoAllowed.find(c) != std::string_view::npos) {
            out += c;
            continue;
        }
        // Where char is signed, a byte such as 0xC3 is negative and would give a negative index;
        // unsigned, it gives 12 and 3, hence "%C3".
        auto byte = static_cast<unsigned char>(c);
        out += '%';
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
    }
    return out;
}

std::string fileURL(const std::filesystem::path& absolutePath, bool isDirectory) {
    std::string path = absolutePath.string();
    if (isDirectory && (path.empty() || path.back() != '/')) path += '/';
    // "?", "#" and "%" are left out of the allowed set, so a file name holding them cannot start a
    // query, a fragment or an escape.
    return "file://" + percentEncode(path, "/!$&'()*+,;=:@");
}

std::optional<std::filesystem::path> filePath(std::string_view fileURL) {
    constexpr std::string_view kScheme = "file://";
    if (fileURL.substr(0, kScheme.size()) != kScheme) return std::nullopt;
    std::string_view encoded = fileURL.substr(kScheme.size());
    std::string path;
    path.reserve(encoded.size());
    auto hexValue = [](char c) {
        return isDigit(c) ? c - '0' : (c >= 'a' ? c - 'a' + 10 : c - 'A' + 10);
    };
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        // "%41" becomes 4 * 16 + 1 = 65, "A"; a "%" without two hexadecimal digits after it is
        // copied as it stands.
        if (encoded[i] == '%' && i + 2 < encoded.size() && isHex(encoded[i + 1]) &&
            isHex(encoded[i + 2])) {
            path += static_cast<char>(hexValue(encoded[i + 1]) * 16 + hexValue(encoded[i + 2]));
            i += 2;
            continue;
        }
        path += encoded[i];
    }
    if (path.empty() || path.front() != '/') return std::nullopt;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return std::filesystem::path(path);
}

}  // namespace platform::url
