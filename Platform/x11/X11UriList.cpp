#include "Platform/x11/X11UriList.h"

namespace platform::x11 {

namespace {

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
        if (i + 2 >= part.size()) return false;
        const int hi = uriListHex(part[i + 1]), lo = uriListHex(part[i + 2]);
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
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Comments and anything but a file URI are left out.
        if (line.size() <= kScheme.size() || line.substr(0, kScheme.size()) != kScheme) continue;
        std::string_view rest = line.substr(kScheme.size());
        if (rest.front() != '/') {
            // file://host/path: this machine's only.
            const std::size_t slash = rest.find('/');
            if (slash == std::string_view::npos) continue;
            const std::string_view named = rest.substr(0, slash);
            if (named != "localhost" && (host.empty() || named != host)) continue;
            rest = rest.substr(slash);
        }
        if (!uriListPathPart(rest)) continue;
        uris.push_back(std::string(kScheme) + std::string(rest));
    }
    return uris;
}

}  // namespace platform::x11
