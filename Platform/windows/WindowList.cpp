#include "Platform/windows/WindowList.h"

#include <algorithm>
#include <atomic>

#include "Platform/appkit/Application.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/ProcessTable.h"

namespace platform {

namespace {
std::atomic<WindowServer*> installedServer{nullptr};
constexpr const char* kProgramName = "Kestramond";

// The desktop picture and icons sit below every normal level.
bool windowListIsDesktopElement(std::int64_t layer) {
    return layer < 0;
}

bool windowListKeeps(const WindowInfo& window, std::uint32_t options, std::uint32_t relativeTo) {
    if ((options & kWindowListOptionIncludingWindow) &&
        static_cast<std::uint32_t>(window.number) != relativeTo)
        return false;
    if ((options & kWindowListOptionOnScreenOnly) && !window.onScreen) return false;
    if ((options & kWindowListExcludeDesktopElements) && windowListIsDesktopElement(window.layer))
        return false;
    return true;
}

}  // namespace

WindowListEntry WindowListEntry::from(const WindowInfo& window) {
    WindowListEntry entry;
    entry.number = window.number;
    entry.ownerPid = window.ownerPid;
    entry.layer = window.layer;
    entry.alpha = window.alpha;
    entry.bounds = WindowListBounds{window.bounds.minX(), window.bounds.minY(),
                                    window.bounds.width(), window.bounds.height()};
    if (!window.name.empty()) entry.name = window.name;
    if (!window.ownerName.empty()) entry.ownerName = window.ownerName;
    // The server lists the key only for windows on screen.
    if (window.onScreen) entry.onScreen = true;
    return entry;
}

WindowServer* WindowServer::installed() {
    return installedServer.load();
}
void WindowServer::install(WindowServer* server) {
    installedServer.store(server);
}

std::vector<std::optional<WindowListEntry>> WindowServer::filteredForeignEntries(
    std::uint32_t options, std::uint32_t relativeTo) const {
    std::vector<std::optional<WindowListEntry>> entries;
    for (const WindowInfo& window : foreignWindows())
        if (windowListKeeps(window, options, relativeTo))
            entries.emplace_back(WindowListEntry::from(window));
    return entries;
}

WindowListCopy WindowServer::foreignWindowEntries(std::uint32_t options,
                                                  std::uint32_t relativeTo) const {
    return filteredForeignEntries(options, relativeTo);
}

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

WindowListCopy WindowList::copy(std::uint32_t options, std::uint32_t relativeTo) {
    WindowListCopy foreign;
    if (WindowServer* server = WindowServer::installed())
        foreign = server->foreignWindowEntries(options, relativeTo);
    else
        foreign.emplace();
    if (!foreign) return std::nullopt;

    std::vector<std::optional<WindowListEntry>> list;
    auto primary = Screen::primary();
    const double top = primary ? primary->frame.maxY() : 0;
    const pid_t self = ProcessTable::shared().currentProcessId();
    Application::shared().forEachOrderedWindow([&](const Window& w) {
        // A window ordered out is listed only when asked for by its number, as not on screen.
        if (w.windowNumber() <= 0) return;
        if (!w.isVisible() && !(options & kWindowListOptionIncludingWindow)) return;
        const Rect f = w.frame();
        WindowInfo info{w.windowNumber(),
                        self,
                        kProgramName,
                        w.level(),
                        Rect(f.minX(), top - f.maxY(), f.width(), f.height()),
                        w.alphaValue()};
        info.name = w.title();
        info.onScreen = w.isVisible();
        if (windowListKeeps(info, options, relativeTo))
            list.emplace_back(WindowListEntry::from(info));
    });
    list.insert(list.end(), foreign->begin(), foreign->end());
    // Front to back: higher levels first; within a level this program's windows first, then the
    // others in the server's order.
    std::stable_sort(
        list.begin(), list.end(),
        [](const std::optional<WindowListEntry>& a, const std::optional<WindowListEntry>& b) {
            const std::int64_t la = a && a->layer ? *a->layer : 0;
            const std::int64_t lb = b && b->layer ? *b->layer : 0;
            return la > lb;
        });
    return list;
}

int windowLevelForKey(int key) {
    // The levels the system gives its level keys, in key order.
    static constexpr int kLevels[] = {
        -2147483647 - 1,  // base
        -2147483643,      // minimum
        -2147483623,      // desktop
        -20,              // backstop menu
        0,                // normal
        3,                // floating
        3,                // torn-off menu
        20,               // dock
        24,               // main menu
        25,               // status
        8,                // modal panel
        101,              // pop-up menu
        500,              // dragging
        1000,             // screen saver
        2147483631,       // maximum
        102,              // overlay
        200,              // help
        19,               // utility
        -2147483603,      // desktop icon
        2147483630,       // cursor
        1500,             // assistive technology high
    };
    if (key < 0 || key >= static_cast<int>(std::size(kLevels))) return 0;
    return kLevels[key];
}

}  // namespace platform
