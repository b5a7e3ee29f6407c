// Desktop entries as another program may write them: any text parses or is refused, and the
// command line of a parsed entry becomes an argument vector naming a program, or a clear error.

#include "Platform/freedesktop/DesktopEntries.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::freedesktop;
    const std::string text(kestramond::fuzz::text(data, size));
    auto entry = parseDesktopEntry(text, "fuzzed", "/fuzz/fuzzed.desktop");
    if (!entry) return 0;
    const std::vector<std::string> targets{"/tmp/a b;c", "https://x.org/?q=$(id)"};
    std::string error;
    auto argv = expandExec(*entry, targets, error);
    if (!argv) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    // Something to run.
    if (argv->empty() || argv->front().empty()) __builtin_trap();
    return 0;
}
