// What other X clients publish for every program to read: a settings manager's settings list,
// launch-feedback messages and a drag's list of files or links (a URI list, a browser's
// `text/x-moz-url`). Any bytes parse or are refused, a parsed message written out again reads
// back the same, every file a list yields is a local absolute path without control characters,
// and every link a web address of at most the longest link taken.

#include <cctype>

#include "Platform/freedesktop/UriList.h"
#include "Platform/x11/X11Settings.h"
#include "Platform/x11/X11StartupNotice.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::x11;
    using namespace platform::freedesktop;
    const std::string text(kestramond::fuzz::text(data, size));
    parseDesktopSettings(std::string(reinterpret_cast<const char*>(data), size));
    for (const std::string& uri : localFileUris(text, "thishost", 1000)) {
        if (uri.compare(0, 8, "file:///") != 0) __builtin_trap();
        for (char c : uri)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) __builtin_trap();
        if (uri.find("%00") != std::string::npos || uri.find("%0a") != std::string::npos ||
            uri.find("%0A") != std::string::npos)
            __builtin_trap();
    }
    const auto checkLinks = [](const std::vector<std::string>& links) {
        for (const std::string& link : links) {
            std::string scheme = link.substr(0, 8);
            for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (link.size() > kMaxWebLink ||
                (scheme.rfind("http://", 0) != 0 && scheme.rfind("https://", 0) != 0))
                __builtin_trap();
            for (char c : link)
                if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) __builtin_trap();
        }
    };
    checkLinks(webLinks(text, 1000));
    checkLinks(webLinks(mozUrlText(std::string_view(reinterpret_cast<const char*>(data), size)), 1));
    auto message = parseStartupMessage(text);
    if (!message) return 0;
    std::vector<std::pair<std::string, std::string>> fields(message->fields.begin(),
                                                            message->fields.end());
    auto again = parseStartupMessage(startupMessage(message->kind, fields));
    if (!again || again->kind != message->kind || again->fields != message->fields)
        __builtin_trap();
    return 0;
}
