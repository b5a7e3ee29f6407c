#include "Platform/sim/ToolRouter.h"

#include <array>
#include <filesystem>
#include <string_view>

namespace platform::sim {

namespace {

constexpr std::array<std::string_view, 5> kSimulatedTools = {
    "/usr/bin/open", "/usr/bin/osascript", "/usr/bin/shortcuts", "/usr/sbin/networksetup",
    "/usr/bin/hidutil"};

bool listed(const std::filesystem::path& path) {
    for (auto tool : kSimulatedTools)
        if (path == std::filesystem::path(tool)) return true;
    return false;
}

}  // namespace

bool ToolRouter::isSimulatedTool(const std::string& executable) {
    namespace fs = std::filesystem;
    fs::path path(executable);
    if (listed(path.lexically_normal())) return true;
    // A link or a relative spelling that ends at one of the tools on this machine.
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) return false;
    for (auto tool : kSimulatedTools) {
        std::error_code toolError;
        fs::path real = fs::weakly_canonical(fs::path(tool), toolError);
        if (!toolError && fs::exists(real, toolError) && resolved == real) return true;
    }
    return false;
}

Process& ToolRouter::backendFor(const ProcessRequest& request) {
    return isSimulatedTool(request.executable) ? simulated_ : real_;
}

ProcessResult ToolRouter::run(const ProcessRequest& request) {
    return backendFor(request).run(request);
}

std::optional<std::string> ToolRouter::start(const ProcessRequest& request) {
    return backendFor(request).start(request);
}

}  // namespace platform::sim
