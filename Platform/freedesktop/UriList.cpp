/*
 * Filters link lists handed over by other programs and turns UTF-16 link text into UTF-8.
 * localFileUris and webLinks walk the input the same way: cut at each newline, drop one trailing
 * carriage return, skip lines that fail a check, and stop once `most` results are held. File lines
 * are further checked by uriListPathPart, which reads escapes through uriListHex. mozUrlText
 * decodes bytes to UTF-8, the form webLinks reads. The functions share no state and return copies,
 * so results outlive the views passed in.
 */
#include "Platform/freedesktop/UriList.h"

#include <cctype>
#include <cstdint>

#include "Platform/foundation/Url.h"

namespace platform::freedesktop {

namespace {

// Gives -1 for a character that is no hex digit, which callers must test before combining two
// digits.
int uriListHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Whether the path part of a file URI is an absolute path once decoded: every escape is two hex
// digits, and neither a NUL nor another control character hides in it, escaped or not.
bool uriListPathPart(std::string_view part) {
    if (part.empty() || part.front() != '/') return false;
    for (std::size_t i = 0; i < part.size(); ++i) {
        const auto c = static_cast<unsigned char>(part[i]);
        if (c < 0x20 || c == 0x7F) return false;
        if (c != '%') continue;
        // Both digits must lie inside the part: in "/a%4" the escape is at 2 and the size is 4, so
        // it is refused.
        if (i + 2 >= part.size()) return false;
        const int hi = uriListHex(part[i + 1]), lo = uriListHex(part[i + 2]);
        // The decoded byte meets the same rule as a raw one: "%0A" gives 0 * 16 + 10 = 10, below
        // 0x20, and is refused.
        if (hi < 0 || lo < 0 || hi * 16 + lo < 0x20 || hi * 16 + lo == 0x7F) return false;
        i += 2;
    }
    return true;
}

}  // namespace

std::vector<std::string> localFileUris(std::string_view uriList, std::string_view host,
                                       std::size_t most) {
    static constexpr std::string_view kScheme = "file://";
    std::vector<std::string> uris;
    std::size_t at = 0;
    while (at < uriList.size() && uris.size() < most) {
        std::size_t end = uriList.find('\n', at);
        if (end == std::string_view::npos) end = uriList.size();
        std::string_view line = uriList.substr(at, end - at);
        // For a last line without a newline this goes one past the size, which ends the loop.
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Comments and anything but a file URI are left out.
        if (line.size() <= kScheme.size() || line.substr(0, kScheme.size()) != kScheme) continue;
        // Not empty, since lines no longer than the scheme were skipped; front() below relies on
        // that.
        std::string_view rest = line.substr(kScheme.size());
        if (rest.front() != '/') {
            // file://host/path: this machine's only.
            const std::size_t slash = rest.find('/');
            if (slash == std::string_view::npos) continue;
            const std::string_view named = rest.substr(0, slash);
            // An empty `host` matches no name, leaving only "localhost". The comparison is
            // case-sensitive.
            if (named != "localhost" && (host.empty() || named != host)) continue;
            rest = rest.substr(slash);
        }
        if (!uriListPathPart(rest)) continue;
        uris.push_back(std::string(kScheme) + std::string(rest));
    }
    return uris;
}

std::vector<std::string> webLinks(std::string_view uriList, std::size_t most) {
    std::vector<std::string> links;
    std::size_t at = 0;
    while (at < uriList.size() && links.size() < most) {
        std::size_t end = uriList.find('\n', at);
        if (end == std::string_view::npos) end = uriList.size();
        std::string_view line = uriList.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.size() > kMaxWebLink) continue;
        std::string scheme;
        // Six characters are enough to tell "https" from a longer scheme, and they bound the copy
        // when the line has no colon.
        for (char c : line.substr(0, std::min<std::size_t>(line.find(':'), 6)))
            scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if ((scheme != "http" && scheme != "https") || line.substr(scheme.size(), 3) != "://" ||
            !url::isValid(line))
            continue;
        links.emplace_back(line);
    }
    return links;
}

std::string mozUrlText(std::string_view data) {
    bool little = true;
    std::size_t start = 0;
    if (data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0xFF &&
        static_cast<unsigned char>(data[1]) == 0xFE) {
        start = 2;
    } else if (data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0xFE &&
               static_cast<unsigned char>(data[1]) == 0xFF) {
        start = 2;
        little = false;
    } else {
        // UTF-16 of ASCII text has a zero in every other byte; UTF-8 text has none.
        bool zeros = data.size() >= 2 && data.size() % 2 == 0;
        for (std::size_t i = 1; zeros && i < data.size(); i += 2) zeros = data[i] == 0 || data[i - 1] == 0;
        if (!zeros) return std::string(data);
        // The first pair decides the byte order: 'h' then 0 is little-endian, 0 then 'h'
        // big-endian.
        little = data[1] == 0;
    }
    std::string text;
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(data[i]), b = static_cast<unsigned char>(data[i + 1]);
        return static_cast<std::uint32_t>(little ? (b << 8 | a) : (a << 8 | b));
    };
    // Needs a whole unit, so an odd byte at the end is ignored.
    for (std::size_t i = start; i + 1 < data.size(); i += 2) {
        std::uint32_t c = unit(i);
        if (c == 0) break;
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < data.size()) {
            const std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
                // extra step below keeps the low half from being decoded again.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else {
                // Only the high half is replaced; the unit after it is decoded on its own next
                // turn.
                c = 0xFFFD;
            }
        } else if (c >= 0xD800 && c < 0xE000) {
            // Reached by a lone low half, or a high half with no whole unit after it.
            c = 0xFFFD;
        }
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            // U+00E9 becomes C3 A9: 0xC0 | 3, then 0x80 | 0x29.
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (c >> 18));
            text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

}  // namespace platform::freedesktop
