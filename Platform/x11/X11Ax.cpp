#include "Platform/x11/X11Ax.h"

#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <cmath>

#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11Shared.h"

namespace platform::x11 {

namespace {

constexpr std::uint32_t kSourcePager = 2;
constexpr std::uint32_t kGravityNorthWest = 1;
constexpr std::uint32_t kStateRemove = 0;
constexpr std::uint32_t kStateAdd = 1;
// How often a window is read again while no event tells of a change.
constexpr double kAxRecheckSeconds = 0.02;

xcb_window_t axWindowOf(const AxElement& element) {
    return static_cast<xcb_window_t>(element.id() & 0xFFFFFFFFu);
}
X11Ax::Button axButtonOf(const AxElement& element) {
    return static_cast<X11Ax::Button>(element.id() >> 32);
}

bool axShownByApp(const ClientWindow& w) {
    return w.kind != ClientKind::dock && w.kind != ClientKind::desktop;
}

const char* axSubrole(const ClientWindow& w) {
    switch (w.kind) {
        case ClientKind::dialog: return "AXDialog";
        case ClientKind::utility: return "AXFloatingWindow";
        case ClientKind::normal: return "AXStandardWindow";
        default: return "AXUnknown";
    }
}

// Whether `got` is what a window manager gives for `wanted` pixels of the client: the same, or
// the nearest step of its size increments, or its bounds.
bool axSizeFits(double got, double wanted, int increment, int minimum, int maximum) {
    double target = wanted;
    if (minimum > 0) target = std::max(target, static_cast<double>(minimum));
    if (maximum > 0) target = std::min(target, static_cast<double>(maximum));
    return std::abs(got - target) <= std::max(1, increment);
}

}  // namespace

X11Ax::X11Ax(std::shared_ptr<SharedState> shared, std::function<std::string(pid_t)> appName)
    : shared_(std::move(shared)), appName_(std::move(appName)) {}

X11Ax::~X11Ax() = default;

Connection* X11Ax::connection() {
    if (connection_ && connection_->broken()) connection_.reset();
    if (!connection_) {
        std::string error;
        connection_ = Connection::open(shared_->display(), error);
    }
    return connection_.get();
}

double X11Ax::timeoutOf(const AxElement& element) const {
    return timeouts_.of(element, kDefaultTimeout);
}

std::optional<std::string> X11Ax::rootText(const char* property) {
    std::lock_guard lock(mutex_);
    Connection* c = connection();
    if (!c) return std::nullopt;
    std::string text = readTextProperty(*c, c->root(), c->atom(property), XCB_ATOM_ANY, waitDeadline(1));
    if (text.empty()) return std::nullopt;
    return text;
}

Point X11Ax::rootToDisplay(Point root) const { return shared_->layout().toDisplay(root); }

bool X11Ax::managed(Connection& c) { return windowManagerAnswers(c, waitDeadline(1)); }

std::vector<ClientWindow> X11Ax::windowsOf(Connection& c, pid_t pid,
                                           WaitClock::time_point deadline, xcb_window_t* active) {
    std::vector<ClientWindow> found;
    auto snapshot = readClients(c, deadline);
    if (!snapshot) return found;
    if (active) *active = snapshot->active;
    for (auto it = snapshot->windows.rbegin(); it != snapshot->windows.rend(); ++it)
        if (it->pid == pid && axShownByApp(*it)) found.push_back(*it);
    return found;
}

std::optional<ClientWindow> X11Ax::clientOf(Connection& c, const AxElement& element,
                                            WaitClock::time_point deadline, AxError& error) {
    bool gone = false;
    auto client = readClient(c, axWindowOf(element), deadline, &gone);
    if (!client || (element.pid() != 0 && client->pid != element.pid())) {
        error = gone || client ? AxError::invalidUIElement : AxError::cannotComplete;
        return std::nullopt;
    }
    error = AxError::success;
    return client;
}

AxError X11Ax::setMessagingTimeout(const AxElement& element, double seconds) {
    std::lock_guard lock(mutex_);
    return timeouts_.set(element, seconds);
}

AxCopied X11Ax::copyAttribute(const AxElement& element, const std::string& name) {
    std::lock_guard lock(mutex_);
    Connection* c = connection();
    if (!c) return {std::nullopt, AxError::cannotComplete};
    if (element.isSystemWide()) {
        if (name == "AXFocusedApplication") {
            const xcb_window_t active = readActiveWindow(*c, waitDeadline(timeoutOf(element)));
            bool gone = false;
            auto client = active ? readClient(*c, active, waitDeadline(timeoutOf(element)), &gone)
                                 : std::nullopt;
            if (!client || client->pid == 0) return {std::nullopt, AxError::noValue};
            return {AxValue(AxElement::application(client->pid)), AxError::success};
        }
        return {std::nullopt, AxError::noValue};
    }
    if (element.id() == 0) return applicationAttribute(*c, element, name);
    return windowAttribute(*c, element, name);
}

AxCopied X11Ax::applicationAttribute(Connection& c, const AxElement& element,
                                     const std::string& name) {
    const auto deadline = waitDeadline(timeoutOf(element));
    if (name == "AXRole") return {AxValue(std::string("AXApplication")), AxError::success};
    if (name == "AXTitle")
        return {AxValue(appName_ ? appName_(element.pid()) : std::string()), AxError::success};
    xcb_window_t active = 0;
    const auto windows = windowsOf(c, element.pid(), deadline, &active);
    if (WaitClock::now() >= deadline) return {std::nullopt, AxError::cannotComplete};
    if (name == "AXWindows") {
        std::vector<AxElement> list;
        for (const auto& w : windows) list.emplace_back(element.pid(), w.id);
        return {AxValue(std::move(list)), AxError::success};
    }
    if (name == "AXFocusedWindow" || name == "AXMainWindow") {
        // The active window when it is the app's, else the app's front window that shows.
        for (const auto& w : windows)
            if (w.id == active) return {AxValue(AxElement(element.pid(), w.id)), AxError::success};
        for (const auto& w : windows)
            if (w.viewable && !w.hidden)
                return {AxValue(AxElement(element.pid(), w.id)), AxError::success};
        return {std::nullopt, AxError::noValue};
    }
    if (name == "AXFrontmost") {
        bool front = false;
        for (const auto& w : windows) front = front || w.id == active;
        return {AxValue(front), AxError::success};
    }
    if (name == "AXHidden") {
        bool hidden = !windows.empty();
        for (const auto& w : windows) hidden = hidden && w.hidden;
        return {AxValue(hidden), AxError::success};
    }
    if (name == "AXChildren") {
        std::vector<AxElement> list;
        for (const auto& w : windows) list.emplace_back(element.pid(), w.id);
        return {AxValue(std::move(list)), AxError::success};
    }
    return {std::nullopt, AxError::attributeUnsupported};
}

AxCopied X11Ax::windowAttribute(Connection& c, const AxElement& element, const std::string& name) {
    AxError error = AxError::success;
    auto client = clientOf(c, element, waitDeadline(timeoutOf(element)), error);
    if (!client) return {std::nullopt, error};
    const Button button = axButtonOf(element);
    if (button != Button::none)
        return axButtonAttribute(button, name, AxElement(element.pid(), client->id));
    const Layout layout = shared_->layout();
    if (name == "AXRole") return {AxValue(std::string("AXWindow")), AxError::success};
    if (name == "AXSubrole") return {AxValue(std::string(axSubrole(*client))), AxError::success};
    if (name == "AXTitle") return {AxValue(client->title), AxError::success};
    if (name == "AXPosition")
        return {AxValue(layout.toDisplay(client->frame.origin)), AxError::success};
    if (name == "AXSize") return {AxValue(client->frame.size), AxError::success};
    if (name == "AXMinimized") return {AxValue(client->hidden), AxError::success};
    if (name == "AXFullScreen") return {AxValue(client->fullScreen), AxError::success};
    if (name == "AXMain" || name == "AXFocused") {
        const xcb_window_t active = readActiveWindow(c, waitDeadline(timeoutOf(element)));
        return {AxValue(active == client->id), AxError::success};
    }
    if (name == "AXParent")
        return {AxValue(AxElement::application(element.pid())), AxError::success};
    if (auto found = axWindowButton(element.pid(), client->id, name)) return *found;
    if (name == "AXChildren") return {AxValue(std::vector<AxElement>{}), AxError::success};
    return {std::nullopt, AxError::attributeUnsupported};
}

template <class Done>
AxError X11Ax::settle(Connection& c, xcb_window_t window, WaitClock::time_point deadline,
                      Done&& done) {
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c.raw(), window, XCB_CW_EVENT_MASK, &mask);
    bool gone = false;
    const bool settled = waitFor(
        c, deadline, kAxRecheckSeconds,
        [&] {
            auto now = readClient(c, window, deadline, &gone);
            return gone || (now && done(*now));
        },
        [](xcb_generic_event_t*) {});
    if (gone) return AxError::invalidUIElement;
    return settled ? AxError::success : AxError::cannotComplete;
}

AxError X11Ax::moveResize(Connection& c, const ClientWindow& window, std::optional<Point> origin,
                          std::optional<Size> size, WaitClock::time_point deadline) {
    const Layout layout = shared_->layout();
    const Point rootOrigin = origin ? layout.displayToRoot(*origin) : window.frame.origin;
    const Size frameSize = size.value_or(window.frame.size);
    const auto& e = window.extents;
    const long x = std::lround(rootOrigin.x), y = std::lround(rootOrigin.y);
    const long width = std::max(1L, std::lround(frameSize.width) - e.left - e.right);
    const long height = std::max(1L, std::lround(frameSize.height) - e.top - e.bottom);
    if (managed(c)) {
        if (window.maximizedVertically || window.maximizedHorizontally)
            sendToRoot(c, window.id, "_NET_WM_STATE",
                       {kStateRemove, c.atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                        c.atom("_NET_WM_STATE_MAXIMIZED_HORZ"), kSourcePager, 0});
        std::uint32_t flags = kGravityNorthWest | kSourcePager << 12;
        if (origin) flags |= 1u << 8 | 1u << 9;
        if (size) flags |= 1u << 10 | 1u << 11;
        sendToRoot(c, window.id, "_NET_MOVERESIZE_WINDOW",
                   {flags, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                    static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)});
    } else {
        std::uint16_t mask = 0;
        std::vector<std::uint32_t> values;
        if (origin) {
            mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
            values.push_back(static_cast<std::uint32_t>(x));
            values.push_back(static_cast<std::uint32_t>(y));
        }
        if (size) {
            mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
            values.push_back(static_cast<std::uint32_t>(width));
            values.push_back(static_cast<std::uint32_t>(height));
        }
        xcb_configure_window(c.raw(), window.id, mask, values.data());
        c.flush();
    }
    return settle(c, window.id, deadline, [&](const ClientWindow& now) {
        if (origin && (std::abs(now.frame.minX() - static_cast<double>(x)) > 1 ||
                       std::abs(now.frame.minY() - static_cast<double>(y)) > 1))
            return false;
        if (size && (!axSizeFits(now.content.width(), static_cast<double>(width),
                                 now.widthIncrement, now.minWidth, now.maxWidth) ||
                     !axSizeFits(now.content.height(), static_cast<double>(height),
                                 now.heightIncrement, now.minHeight, now.maxHeight)))
            return false;
        return true;
    });
}

bool X11Ax::requestActivate(xcb_window_t window) {
    std::lock_guard lock(mutex_);
    Connection* c = connection();
    if (!c) return false;
    if (managed(*c)) {
        if (auto client = readClient(*c, window, waitDeadline(1))) toDesktopOf(*c, *client);
        const xcb_window_t active = readActiveWindow(*c, waitDeadline(1));
        sendToRoot(*c, window, "_NET_ACTIVE_WINDOW", {kSourcePager, XCB_CURRENT_TIME, active, 0, 0});
    } else {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_map_window(c->raw(), window);
        xcb_configure_window(c->raw(), window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_set_input_focus(c->raw(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        c->flush();
    }
    return true;
}

void X11Ax::toDesktopOf(Connection& c, const ClientWindow& window) {
    if (!window.desktop || *window.desktop == 0xFFFFFFFF) return;
    const auto current = readCardinals(c, c.root(), c.atom("_NET_CURRENT_DESKTOP"),
                                       XCB_ATOM_CARDINAL, waitDeadline(1));
    // A pager switches to the window's desktop itself: managers leave windows elsewhere alone.
    if (!current.empty() && current[0] != *window.desktop)
        sendToRoot(c, c.root(), "_NET_CURRENT_DESKTOP", {*window.desktop, XCB_CURRENT_TIME, 0, 0, 0});
}

AxError X11Ax::activate(Connection& c, const ClientWindow& window, WaitClock::time_point deadline) {
    if (managed(c)) {
        toDesktopOf(c, window);
        const xcb_window_t active = readActiveWindow(c, deadline);
        sendToRoot(c, window.id, "_NET_ACTIVE_WINDOW",
                   {kSourcePager, XCB_CURRENT_TIME, active, 0, 0});
    } else {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c.raw(), window.id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_set_input_focus(c.raw(), XCB_INPUT_FOCUS_POINTER_ROOT, window.id, XCB_CURRENT_TIME);
        c.flush();
    }
    return settle(c, window.id, deadline, [&](const ClientWindow& now) {
        return !now.hidden && readActiveWindow(c, deadline) == now.id;
    });
}

bool X11Ax::requestMinimize(xcb_window_t window) {
    std::lock_guard lock(mutex_);
    Connection* c = connection();
    if (!c) return false;
    sendToRoot(*c, window, "WM_CHANGE_STATE", {XCB_ICCCM_WM_STATE_ICONIC, 0, 0, 0, 0});
    return true;
}

AxError X11Ax::minimize(Connection& c, const ClientWindow& window, bool on,
                        WaitClock::time_point deadline) {
    if (window.hidden == on) return AxError::success;
    // Without a window manager nobody keeps an icon to come back from.
    if (!managed(c)) return AxError::cannotComplete;
    if (!on) return activate(c, window, deadline);
    sendToRoot(c, window.id, "WM_CHANGE_STATE", {XCB_ICCCM_WM_STATE_ICONIC, 0, 0, 0, 0});
    return settle(c, window.id, deadline, [](const ClientWindow& now) { return now.hidden; });
}

AxError X11Ax::changeState(Connection& c, const ClientWindow& window, const char* first,
                           const char* second, bool on, WaitClock::time_point deadline) {
    if (!managed(c)) return AxError::cannotComplete;
    sendToRoot(c, window.id, "_NET_WM_STATE",
               {on ? kStateAdd : kStateRemove, c.atom(first), second ? c.atom(second) : 0,
                kSourcePager, 0});
    const bool fullScreen = std::string(first) == "_NET_WM_STATE_FULLSCREEN";
    return settle(c, window.id, deadline, [&](const ClientWindow& now) {
        if (fullScreen) return now.fullScreen == on;
        return (now.maximizedVertically && now.maximizedHorizontally) == on;
    });
}

bool X11Ax::requestClose(xcb_window_t window) {
    std::lock_guard lock(mutex_);
    Connection* c = connection();
    if (!c) return false;
    if (managed(*c)) {
        sendToRoot(*c, window, "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, kSourcePager, 0, 0, 0});
        return true;
    }
    auto client = readClient(*c, window, waitDeadline(1));
    if (!client || !client->deletable) return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = c->atom("WM_PROTOCOLS");
    message.data.data32[0] = c->atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c->raw(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    c->flush();
    return true;
}

AxError X11Ax::close(Connection& c, const ClientWindow& window, WaitClock::time_point deadline) {
    if (managed(c)) {
        sendToRoot(c, window.id, "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, kSourcePager, 0, 0, 0});
    } else {
        if (!window.deletable) return AxError::cannotComplete;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window.id;
        message.type = c.atom("WM_PROTOCOLS");
        message.data.data32[0] = c.atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c.raw(), 0, window.id, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        c.flush();
    }
    // Closed once the window is gone or no longer shown.
    const AxError settled =
        settle(c, window.id, deadline, [](const ClientWindow& now) { return !now.viewable; });
    return settled == AxError::invalidUIElement ? AxError::success : settled;
}

AxError X11Ax::setAttribute(const AxElement& element, const std::string& name,
                            const AxValue& value) {
    std::lock_guard lock(mutex_);
    Connection* c = connection();
    if (!c) return AxError::cannotComplete;
    const auto deadline = waitDeadline(timeoutOf(element));
    if (element.isSystemWide()) return AxError::attributeUnsupported;
    if (element.id() == 0) {
        const bool* on = std::get_if<bool>(&value);
        if (name != "AXFrontmost" && name != "AXHidden") return AxError::attributeUnsupported;
        if (!on) return AxError::illegalArgument;
        const auto windows = windowsOf(*c, element.pid(), deadline, nullptr);
        if (windows.empty()) return AxError::cannotComplete;
        if (name == "AXFrontmost") {
            if (!*on) return AxError::success;
            for (const auto& w : windows)
                if (!w.hidden) return activate(*c, w, deadline);
            return activate(*c, windows.front(), deadline);
        }
        AxError result = AxError::success;
        for (const auto& w : windows)
            if (auto error = minimize(*c, w, *on, deadline); error != AxError::success)
                result = error;
        return result;
    }
    AxError error = AxError::success;
    auto client = clientOf(*c, element, deadline, error);
    if (!client) return error;
    if (axButtonOf(element) != Button::none) return AxError::attributeUnsupported;
    if (name == "AXPosition") {
        const Point* point = std::get_if<Point>(&value);
        if (!point) return AxError::illegalArgument;
        return moveResize(*c, *client, *point, std::nullopt, deadline);
    }
    if (name == "AXSize") {
        const Size* size = std::get_if<Size>(&value);
        if (!size || size->width <= 0 || size->height <= 0) return AxError::illegalArgument;
        return moveResize(*c, *client, std::nullopt, *size, deadline);
    }
    const bool* on = std::get_if<bool>(&value);
    if (name == "AXMain" || name == "AXFocused") {
        if (!on) return AxError::illegalArgument;
        return *on ? activate(*c, *client, deadline) : AxError::success;
    }
    if (name == "AXMinimized") {
        if (!on) return AxError::illegalArgument;
        return minimize(*c, *client, *on, deadline);
    }
    if (name == "AXFullScreen") {
        if (!on) return AxError::illegalArgument;
        if (client->fullScreen == *on) return AxError::success;
        return changeState(*c, *client, "_NET_WM_STATE_FULLSCREEN", nullptr, *on, deadline);
    }
    return AxError::attributeUnsupported;
}

AxError X11Ax::performAction(const AxElement& element, const std::string& action) {
    std::lock_guard lock(mutex_);
    Connection* c = connection();
    if (!c) return AxError::cannotComplete;
    if (element.isSystemWide() || element.id() == 0) return AxError::actionUnsupported;
    const auto deadline = waitDeadline(timeoutOf(element));
    AxError error = AxError::success;
    auto client = clientOf(*c, element, deadline, error);
    if (!client) return error;
    const Button button = axButtonOf(element);
    if (button == Button::none) {
        if (action == kAxRaiseAction) return activate(*c, *client, deadline);
        return AxError::actionUnsupported;
    }
    if (action != "AXPress") return AxError::actionUnsupported;
    switch (button) {
        case Button::close: return close(*c, *client, deadline);
        case Button::minimize: return minimize(*c, *client, true, deadline);
        case Button::zoom: {
            const bool zoomed = client->maximizedVertically && client->maximizedHorizontally;
            return changeState(*c, *client, "_NET_WM_STATE_MAXIMIZED_VERT",
                               "_NET_WM_STATE_MAXIMIZED_HORZ", !zoomed, deadline);
        }
        case Button::none: break;
    }
    return AxError::actionUnsupported;
}

AxHit X11Ax::elementAtPosition(const AxElement& application, float x, float y) {
    std::lock_guard lock(mutex_);
    Connection* c = connection();
    if (!c) return {std::nullopt, AxError::cannotComplete};
    const auto deadline = waitDeadline(timeoutOf(application));
    auto snapshot = readClients(*c, deadline);
    if (!snapshot) return {std::nullopt, AxError::cannotComplete};
    const Point root = shared_->layout().displayToRoot(Point(x, y));
    for (auto it = snapshot->windows.rbegin(); it != snapshot->windows.rend(); ++it) {
        if (!it->onScreen(snapshot->currentDesktop) || !it->frame.contains(root)) continue;
        if (!application.isSystemWide() && it->pid != application.pid()) continue;
        if (it->pid == 0) break;
        return {AxElement(it->pid, it->id), AxError::success};
    }
    return {std::nullopt, AxError::noValue};
}

AxError X11Ax::windowNumber(const AxElement& element, std::uint32_t& number) {
    if (element.id() == 0 || element.isSystemWide() || axButtonOf(element) != Button::none)
        return AxError::illegalArgument;
    number = axWindowOf(element);
    return AxError::success;
}

}  // namespace platform::x11
