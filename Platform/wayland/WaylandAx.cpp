#include "Platform/wayland/WaylandAx.h"

#include <algorithm>
#include <chrono>

#include "Platform/foundation/Console.h"
#include "Platform/wayland/WaylandShared.h"
#include "Platform/wayland/WaylandWorkspace.h"

namespace platform::wayland {

namespace {

using AxWindow = WaylandWorkspace::Window;
using AxState = WaylandWorkspace::State;

int axNumberOf(const AxElement& element) {
    return static_cast<int>(element.id() & 0xFFFFFFFFu);
}
WaylandAx::Button axButtonOf(const AxElement& element) {
    return static_cast<WaylandAx::Button>(element.id() >> 32 & 3);
}

const AxWindow* axFind(const AxState& state, int number) {
    for (const auto& w : state.windows)
        if (w.number == number) return &w;
    return nullptr;
}

// The app's windows in the copy, front first.
std::vector<const AxWindow*> axWindowsOf(const AxState& state, pid_t pid) {
    std::vector<const AxWindow*> found;
    for (const auto& app : state.apps) {
        if (std::find(app.pids.begin(), app.pids.end(), pid) == app.pids.end()) continue;
        for (int number : app.windows)
            if (const AxWindow* w = axFind(state, number)) found.push_back(w);
    }
    return found;
}

}  // namespace

WaylandAx::WaylandAx(WaylandWorkspace& workspace, Shared& shared)
    : workspace_(workspace), shared_(shared) {}

double WaylandAx::timeoutOf(const AxElement& element) const {
    std::lock_guard lock(mutex_);
    return timeouts_.of(element, kDefaultTimeout);
}

AxError WaylandAx::setMessagingTimeout(const AxElement& element, double seconds) {
    std::lock_guard lock(mutex_);
    return timeouts_.set(element, seconds);
}

AxCopied WaylandAx::copyAttribute(const AxElement& element, const std::string& name) {
    if (element.isSystemWide()) {
        if (name != "AXFocusedApplication") return {std::nullopt, AxError::noValue};
        const AxState state = workspace_.state();
        if (!state.front) return {std::nullopt, AxError::noValue};
        return {AxValue(AxElement::application(*state.front)), AxError::success};
    }
    if (element.id() == 0) return applicationAttribute(element, name);
    return windowAttribute(element, name);
}

AxCopied WaylandAx::applicationAttribute(const AxElement& element, const std::string& name) {
    auto app = workspace_.appOwning(element.pid());
    if (!app) return {std::nullopt, AxError::invalidUIElement};
    if (name == "AXRole") return {AxValue(std::string("AXApplication")), AxError::success};
    if (name == "AXTitle")
        return {AxValue(app->app.localizedName.value_or("")), AxError::success};
    const AxState state = workspace_.state();
    const auto windows = axWindowsOf(state, element.pid());
    if (name == "AXWindows" || name == "AXChildren") {
        std::vector<AxElement> list;
        for (const AxWindow* w : windows) list.emplace_back(element.pid(), w->number);
        return {AxValue(std::move(list)), AxError::success};
    }
    if (name == "AXFocusedWindow" || name == "AXMainWindow") {
        // The activated window when it is the app's, else its front window that shows.
        for (const AxWindow* w : windows)
            if (w->activated) return {AxValue(AxElement(element.pid(), w->number)), AxError::success};
        for (const AxWindow* w : windows)
            if (!w->minimized) return {AxValue(AxElement(element.pid(), w->number)), AxError::success};
        return {std::nullopt, AxError::noValue};
    }
    if (name == "AXFrontmost") {
        const bool front = std::any_of(windows.begin(), windows.end(),
                                       [](const AxWindow* w) { return w->activated; });
        return {AxValue(front), AxError::success};
    }
    if (name == "AXHidden") return {AxValue(app->app.isHidden), AxError::success};
    return {std::nullopt, AxError::attributeUnsupported};
}

AxCopied WaylandAx::windowAttribute(const AxElement& element, const std::string& name) {
    const AxState state = workspace_.state();
    const AxWindow* w = axFind(state, axNumberOf(element));
    if (!w || w->pid != element.pid()) return {std::nullopt, AxError::invalidUIElement};
    const Button button = axButtonOf(element);
    if (button != Button::none)
        return axButtonAttribute(button, name, AxElement(element.pid(), w->number));
    const Layout layout = shared_.layout();
    if (name == "AXRole") return {AxValue(std::string("AXWindow")), AxError::success};
    if (name == "AXSubrole") return {AxValue(std::string("AXStandardWindow")), AxError::success};
    if (name == "AXTitle") return {AxValue(w->title), AxError::success};
    if (name == "AXPosition") return {AxValue(layout.toDisplay(w->frame.origin)), AxError::success};
    if (name == "AXSize") return {AxValue(w->frame.size), AxError::success};
    if (name == "AXMinimized") return {AxValue(w->minimized), AxError::success};
    if (name == "AXFullScreen") return {AxValue(w->fullscreen), AxError::success};
    if (name == "AXMain" || name == "AXFocused") return {AxValue(w->activated), AxError::success};
    if (name == "AXParent") return {AxValue(AxElement::application(element.pid())), AxError::success};
    if (auto found = axWindowButton(element.pid(), static_cast<std::uint32_t>(w->number), name))
        return *found;
    if (name == "AXChildren") return {AxValue(std::vector<AxElement>{}), AxError::success};
    return {std::nullopt, AxError::attributeUnsupported};
}

template <class Done>
AxError WaylandAx::command(const AxElement& element, int number, Toplevels::Command command,
                           Done&& done) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(timeoutOf(element)));
    bool gone = false;
    const bool settled = workspace_.perform(
        number, command, deadline,
        [&](const AxState& state) {
            const AxWindow* w = axFind(state, number);
            return w && done(*w);
        },
        &gone);
    if (gone) return AxError::invalidUIElement;
    return settled ? AxError::success : AxError::cannotComplete;
}

AxError WaylandAx::activate(const AxElement& element, int number) {
    return command(element, number, Toplevels::Command::activate,
                   [](const AxWindow& w) { return w.activated && !w.minimized; });
}

AxError WaylandAx::refuseMove() {
    if (!toldMoves_.exchange(true)) Console::write(kNoMovesLine);
    return AxError::attributeUnsupported;
}

AxError WaylandAx::setAttribute(const AxElement& element, const std::string& name,
                                const AxValue& value) {
    if (element.isSystemWide()) return AxError::attributeUnsupported;
    const bool* on = std::get_if<bool>(&value);
    if (element.id() == 0) {
        if (name != "AXFrontmost" && name != "AXHidden") return AxError::attributeUnsupported;
        if (!on) return AxError::illegalArgument;
        const AxState state = workspace_.state();
        const auto windows = axWindowsOf(state, element.pid());
        if (windows.empty()) return AxError::cannotComplete;
        if (name == "AXFrontmost") {
            if (!*on) return AxError::success;
            for (const AxWindow* w : windows)
                if (!w->minimized) return activate(element, w->number);
            return activate(element, windows.front()->number);
        }
        AxError result = AxError::success;
        for (const AxWindow* w : windows) {
            if (w->minimized == *on) continue;
            const AxError error = command(
                element, w->number,
                *on ? Toplevels::Command::minimize : Toplevels::Command::unminimize,
                [want = *on](const AxWindow& now) { return now.minimized == want; });
            if (error != AxError::success) result = error;
        }
        return result;
    }
    const AxState state = workspace_.state();
    const AxWindow* w = axFind(state, axNumberOf(element));
    if (!w || w->pid != element.pid()) return AxError::invalidUIElement;
    if (axButtonOf(element) != Button::none) return AxError::attributeUnsupported;
    const int number = w->number;
    if (name == "AXPosition" || name == "AXSize") return refuseMove();
    if (name == "AXMain" || name == "AXFocused") {
        if (!on) return AxError::illegalArgument;
        return *on ? activate(element, number) : AxError::success;
    }
    if (name == "AXMinimized") {
        if (!on) return AxError::illegalArgument;
        if (w->minimized == *on) return AxError::success;
        return command(element, number,
                       *on ? Toplevels::Command::minimize : Toplevels::Command::unminimize,
                       [want = *on](const AxWindow& now) { return now.minimized == want; });
    }
    if (name == "AXFullScreen") {
        if (!on) return AxError::illegalArgument;
        if (w->fullscreen == *on) return AxError::success;
        return command(element, number,
                       *on ? Toplevels::Command::fullscreen : Toplevels::Command::unfullscreen,
                       [want = *on](const AxWindow& now) { return now.fullscreen == want; });
    }
    return AxError::attributeUnsupported;
}

AxError WaylandAx::performAction(const AxElement& element, const std::string& action) {
    if (element.isSystemWide() || element.id() == 0) return AxError::actionUnsupported;
    const AxState state = workspace_.state();
    const AxWindow* w = axFind(state, axNumberOf(element));
    if (!w || w->pid != element.pid()) return AxError::invalidUIElement;
    const int number = w->number;
    const Button button = axButtonOf(element);
    if (button == Button::none) {
        if (action == kAxRaiseAction) return activate(element, number);
        return AxError::actionUnsupported;
    }
    if (action != "AXPress") return AxError::actionUnsupported;
    switch (button) {
        case Button::close: {
            // Closed once the window is gone.
            const AxError error = command(element, number, Toplevels::Command::close,
                                          [](const AxWindow&) { return false; });
            return error == AxError::invalidUIElement ? AxError::success : error;
        }
        case Button::minimize:
            return command(element, number, Toplevels::Command::minimize,
                           [](const AxWindow& now) { return now.minimized; });
        case Button::zoom: {
            const bool zoomed = w->maximized;
            return command(element, number,
                           zoomed ? Toplevels::Command::unmaximize : Toplevels::Command::maximize,
                           [zoomed](const AxWindow& now) { return now.maximized != zoomed; });
        }
        case Button::none: break;
    }
    return AxError::actionUnsupported;
}

AxHit WaylandAx::elementAtPosition(const AxElement& application, float x, float y) {
    const AxState state = workspace_.state();
    const Layout layout = shared_.layout();
    const Point at = layout.displayToRoot(Point(x, y));
    // Front to back: the first window whose output holds the point.
    for (const auto& w : state.windows) {
        if (w.minimized || w.own || w.pid == 0 || !w.frame.contains(at)) continue;
        if (!application.isSystemWide() && w.pid != application.pid()) continue;
        return {AxElement(w.pid, static_cast<std::uint64_t>(w.number)), AxError::success};
    }
    return {std::nullopt, AxError::noValue};
}

AxError WaylandAx::windowNumber(const AxElement& element, std::uint32_t& number) {
    if (element.id() == 0 || element.isSystemWide() || axButtonOf(element) != Button::none)
        return AxError::illegalArgument;
    number = static_cast<std::uint32_t>(axNumberOf(element));
    return AxError::success;
}

}  // namespace platform::wayland
