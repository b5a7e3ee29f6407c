// What other X clients publish for every program to read: a settings manager's settings list
// and launch-feedback messages. Any bytes parse or are refused, and a parsed message written out
// again reads back the same.

#include "Platform/x11/X11Settings.h"
#include "Platform/x11/X11StartupNotice.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::x11;
    const std::string text(kestramond::fuzz::text(data, size));
    parseDesktopSettings(std::string(reinterpret_cast<const char*>(data), size));
    auto message = parseStartupMessage(text);
    if (!message) return 0;
    std::vector<std::pair<std::string, std::string>> fields(message->fields.begin(),
                                                            message->fields.end());
    auto again = parseStartupMessage(startupMessage(message->kind, fields));
    if (!again || again->kind != message->kind || again->fields != message->fields)
        __builtin_trap();
    return 0;
}
