#include "Platform/windows/WindowList.h"

#include <atomic>

#include "Platform/appkit/Application.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/ProcessTable.h"

namespace platform {

namespace {
std::atomic<WindowServer*> installedServer{nullptr};
constexpr const char* kProgramName = "Kestramond";
}  // namespace

WindowServer* WindowServer::installed() { return installedServer.load(); }
void WindowServer::install(WindowServer* server) { installedServer.store(server); }

std::vector<WindowInfo> WindowList::onScreen() {
    std::vector<WindowInfo> list;
    auto primary = Screen::primary();
    const double top = primary ? primary->frame.maxY() : 0;
    const pid_t self = ProcessTable::shared().currentProcessId();
    const auto& windows = Application::shared().windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const Window& w = **it;
        if (!w.isVisible()) continue;
        Rect f = w.frame();
        list.push_back({w.windowNumber(), self, kProgramName, w.level(),
                        Rect(f.minX(), top - f.maxY(), f.width(), f.height()), w.alphaValue()});
    }
    if (WindowServer* server = WindowServer::installed()) {
        auto foreign = server->foreignWindows();
        list.insert(list.end(), foreign.begin(), foreign.end());
    }
    return list;
}

}  // namespace platform
