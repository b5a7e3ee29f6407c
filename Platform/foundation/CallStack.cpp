#include "Platform/foundation/CallStack.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace platform {

std::vector<std::optional<std::string>> callStackSymbols() {
    constexpr int kMaxFrames = 64;
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    std::vector<std::optional<std::string>> symbols;
    for (int i = 1; i < count; ++i) {  // frame 0 is this function
        Dl_info info{};
        if (dladdr(frames[i], &info) == 0 || info.dli_sname == nullptr) {
            symbols.emplace_back(std::nullopt);
            continue;
        }
        int status = 0;
        std::unique_ptr<char, decltype(&std::free)> demangled(
            abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status), &std::free);
        symbols.emplace_back(status == 0 && demangled ? std::string(demangled.get())
                                                      : std::string(info.dli_sname));
    }
    return symbols;
}

}  // namespace platform
