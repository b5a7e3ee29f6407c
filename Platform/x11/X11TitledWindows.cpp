#include "Platform/x11/X11TitledWindows.h"

#include <unistd.h>
#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/appkit/AppKitTypes.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Color.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/sim/SimEvents.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11Shared.h"
#include "Platform/x11/X11Typing.h"
#include "Platform/x11/X11Wait.h"

namespace platform::x11 {

namespace {

constexpr std::uint32_t kTitledEvents =
    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE |
    XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS |
    XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_LEAVE_WINDOW;
constexpr std::uint32_t kTitledBackground = 0xECECEC;  // until the first frame is copied in
constexpr int kTitledIconSide = 48;
// Points a wheel notch scrolls a window's content.
constexpr std::int64_t kTitledScrollStep = 40;

// The sheet's or child's owner: the window it hangs from; 0 for none.
int titledOwner(const Window& window) {
    if (window.parentWindow()) return window.parentWindow()->windowNumber();
    for (Window* other : Application::shared().windows())
        if (other != &window && other->attachedSheet() == &window) return other->windowNumber();
    return 0;
}

Window* titledByNumber(int number) {
    for (Window* w : Application::shared().windows())
        if (w->windowNumber() == number) return w;
    return nullptr;
}

Rect titledRoot(const Layout& layout, const Window& window) {
    const Rect root = layout.globalToRoot(window.frame());
    return {std::clamp(std::round(root.minX()), -30000.0, 30000.0),
            std::clamp(std::round(root.minY()), -30000.0, 30000.0),
            std::clamp(std::round(root.width()), 1.0, 30000.0),
            std::clamp(std::round(root.height()), 1.0, 30000.0)};
}

}  // namespace

TitledWindows::TitledWindows(Connection& connection, std::shared_ptr<SharedState> shared)
    : connection_(connection), shared_(std::move(shared)) {
    typing_ = Typing::load(connection_.raw());
    // Asked now, so that showing a window waits on no reply.
    for (const char* name :
         {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_PING", "_NET_WM_NAME", "UTF8_STRING",
          "_NET_WM_PID", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
          "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_STATE",
          "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_MODAL", "_NET_WM_ICON", "_NET_ACTIVE_WINDOW",
          "_NET_SUPPORTING_WM_CHECK", "XdndAware", "WM_CLIENT_LEADER", "_NET_WM_USER_TIME"})
        connection_.atom(name);
}

TitledWindows::~TitledWindows() {
    for (auto& [number, shown] : shown_) destroy(shown);
    if (leader_ && !connection_.broken()) xcb_destroy_window(connection_.raw(), leader_);
    if (!connection_.broken()) connection_.flush();
}

void TitledWindows::beginModal(int number, int owner) {
    modal_ = number;
    modalOwner_ = owner;
}

void TitledWindows::endModal() {
    modal_ = 0;
    modalOwner_ = 0;
}

bool TitledWindows::shows(const Window& window) {
    return (window.styleMask() & StyleMask::titled) != 0;
}

std::optional<xcb_window_t> TitledWindows::xWindow(int windowNumber) const {
    auto it = shown_.find(windowNumber);
    if (it == shown_.end()) return std::nullopt;
    return it->second.id;
}

Window* TitledWindows::windowOf(xcb_window_t id) const {
    for (const auto& [number, shown] : shown_)
        if (shown.id == id) return titledByNumber(number);
    return nullptr;
}

TitledWindows::Shown* TitledWindows::find(xcb_window_t id, int* number) {
    for (auto& [n, shown] : shown_) {
        if (shown.id != id) continue;
        if (number) *number = n;
        return &shown;
    }
    return nullptr;
}

TitledWindows::Shown TitledWindows::make(const Window& window) {
    xcb_connection_t* raw = connection_.raw();
    xcb_screen_t* screen = connection_.screen();
    Shown shown;
    shown.id = xcb_generate_id(raw);
    shown.root = titledRoot(shared_->layout(), window);
    // Value order follows the mask's bits.
    const std::uint32_t values[] = {kTitledBackground, 0, kTitledEvents};
    xcb_create_window(raw, screen->root_depth, shown.id, connection_.root(),
                      static_cast<std::int16_t>(shown.root.minX()),
                      static_cast<std::int16_t>(shown.root.minY()),
                      static_cast<std::uint16_t>(shown.root.width()),
                      static_cast<std::uint16_t>(shown.root.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK, values);
    static constexpr char kClass[] = "kestramond\0Kestramond";
    xcb_change_property(raw, XCB_PROP_MODE_REPLACE, shown.id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                        8, sizeof kClass, kClass);
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    xcb_change_property(raw, XCB_PROP_MODE_REPLACE, shown.id, connection_.atom("_NET_WM_PID"),
                        XCB_ATOM_CARDINAL, 32, 1, &pid);
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0)
        xcb_change_property(raw, XCB_PROP_MODE_REPLACE, shown.id, XCB_ATOM_WM_CLIENT_MACHINE,
                            XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(std::strlen(host)),
                            host);
    const xcb_atom_t protocols[] = {connection_.atom("WM_DELETE_WINDOW"),
                                    connection_.atom("_NET_WM_PING")};
    xcb_change_property(raw, XCB_PROP_MODE_REPLACE, shown.id, connection_.atom("WM_PROTOCOLS"),
                        XCB_ATOM_ATOM, 32, 2, protocols);
    // One app's windows: one group, one client leader.
    const xcb_window_t leader = groupLeader();
    xcb_change_property(raw, XCB_PROP_MODE_REPLACE, shown.id, connection_.atom("WM_CLIENT_LEADER"),
                        XCB_ATOM_WINDOW, 32, 1, &leader);
    xcb_icccm_wm_hints_t hints{};
    xcb_icccm_wm_hints_set_input(&hints, 1);
    xcb_icccm_wm_hints_set_normal(&hints);
    xcb_icccm_wm_hints_set_window_group(&hints, leader);
    xcb_icccm_set_wm_hints(raw, shown.id, &hints);
    setIcon(shown.id);
    // Files dropped on it come through XDND (`X11Drops`).
    const std::uint32_t xdndVersion = 5;
    xcb_change_property(raw, XCB_PROP_MODE_REPLACE, shown.id, connection_.atom("XdndAware"),
                        XCB_ATOM_ATOM, 32, 1, &xdndVersion);
    shown.gc = xcb_generate_id(raw);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(raw, shown.gc, shown.id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    return shown;
}

xcb_window_t TitledWindows::groupLeader() {
    if (leader_) return leader_;
    // An unmapped window that names the program, as the group's leader.
    xcb_connection_t* raw = connection_.raw();
    leader_ = xcb_generate_id(raw);
    xcb_create_window(raw, XCB_COPY_FROM_PARENT, leader_, connection_.root(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    static constexpr char kClass[] = "kestramond\0Kestramond";
    xcb_change_property(raw, XCB_PROP_MODE_REPLACE, leader_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                        8, sizeof kClass, kClass);
    xcb_change_property(raw, XCB_PROP_MODE_REPLACE, leader_, connection_.atom("WM_CLIENT_LEADER"),
                        XCB_ATOM_WINDOW, 32, 1, &leader_);
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    xcb_change_property(raw, XCB_PROP_MODE_REPLACE, leader_, connection_.atom("_NET_WM_PID"),
                        XCB_ATOM_CARDINAL, 32, 1, &pid);
    return leader_;
}

void TitledWindows::setIcon(xcb_window_t id) {
    if (icon_.empty()) {
        // The application's icon, unpremultiplied ARGB rows after its width and height.
        drawing::RenderSurface surface(Size(kTitledIconSide, kTitledIconSide), 1);
        surface.context().drawImage(Application::shared().applicationIconImage(),
                                    Rect(0, 0, kTitledIconSide, kTitledIconSide));
        icon_.push_back(kTitledIconSide);
        icon_.push_back(kTitledIconSide);
        for (int y = 0; y < kTitledIconSide; ++y) {
            const std::uint32_t* row = surface.pixels() + y * (surface.stride() / 4);
            for (int x = 0; x < kTitledIconSide; ++x) {
                const std::uint32_t p = row[x];
                const std::uint32_t a = p >> 24;
                if (a == 0) {
                    icon_.push_back(0);
                    continue;
                }
                auto channel = [a](std::uint32_t c) { return std::min(255u, (c * 255 + a / 2) / a); };
                icon_.push_back(a << 24 | channel((p >> 16) & 0xFF) << 16 |
                                channel((p >> 8) & 0xFF) << 8 | channel(p & 0xFF));
            }
        }
    }
    xcb_change_property(connection_.raw(), XCB_PROP_MODE_REPLACE, id,
                        connection_.atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, 32,
                        static_cast<std::uint32_t>(icon_.size()), icon_.data());
}

void TitledWindows::describe(Shown& shown, const Window& window) {
    xcb_connection_t* raw = connection_.raw();
    const std::string& title = window.title();
    if (title != shown.title || !shown.mapped) {
        shown.title = title;
        const auto length = static_cast<std::uint32_t>(title.size());
        xcb_change_property(raw, XCB_PROP_MODE_REPLACE, shown.id, connection_.atom("_NET_WM_NAME"),
                            connection_.atom("UTF8_STRING"), 8, length, title.data());
        xcb_change_property(raw, XCB_PROP_MODE_REPLACE, shown.id, XCB_ATOM_WM_NAME,
                            connection_.atom("UTF8_STRING"), 8, length, title.data());
    }
    if (shown.mapped) return;
    // What the window manager reads as the window maps: shown in answer to the user's last
    // press, it comes to the front with the focus (a window manager that prevents focus stealing
    // goes by this time).
    if (const std::uint32_t time = shared_->userTime())
        xcb_change_property(raw, XCB_PROP_MODE_REPLACE, shown.id,
                            connection_.atom("_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1, &time);
    const bool modal = modal_ != 0 && window.windowNumber() == modal_;
    const int owner = modal ? modalOwner_ : titledOwner(window);
    const auto* panel = dynamic_cast<const Panel*>(&window);
    const xcb_atom_t type = connection_.atom(owner || modal ? "_NET_WM_WINDOW_TYPE_DIALOG"
                                             : panel        ? "_NET_WM_WINDOW_TYPE_UTILITY"
                                                            : "_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_change_property(raw, XCB_PROP_MODE_REPLACE, shown.id,
                        connection_.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &type);
    shown.transientFor = owner;
    auto it = owner ? shown_.find(owner) : shown_.end();
    if (it != shown_.end())
        xcb_icccm_set_wm_transient_for(raw, shown.id, it->second.id);
    else
        xcb_delete_property(raw, shown.id, XCB_ATOM_WM_TRANSIENT_FOR);
    shown.above = panel && panel->isFloatingPanel() && !modal;
    std::vector<xcb_atom_t> states;
    if (shown.above) states.push_back(connection_.atom("_NET_WM_STATE_ABOVE"));
    if (modal) states.push_back(connection_.atom("_NET_WM_STATE_MODAL"));
    xcb_change_property(raw, XCB_PROP_MODE_REPLACE, shown.id, connection_.atom("_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(states.size()),
                        states.data());
    xcb_size_hints_t size{};
    const auto x = static_cast<std::int32_t>(shown.root.minX());
    const auto y = static_cast<std::int32_t>(shown.root.minY());
    const auto w = static_cast<std::int32_t>(shown.root.width());
    const auto h = static_cast<std::int32_t>(shown.root.height());
    xcb_icccm_size_hints_set_position(&size, 1, x, y);
    xcb_icccm_size_hints_set_size(&size, 1, w, h);
    // The client area stays where the program puts it; the decorations go around it.
    xcb_icccm_size_hints_set_win_gravity(&size, XCB_GRAVITY_STATIC);
    if (!(window.styleMask() & StyleMask::resizable)) {
        xcb_icccm_size_hints_set_min_size(&size, w, h);
        xcb_icccm_size_hints_set_max_size(&size, w, h);
    } else {
        // The content's own floor, or a small one that keeps the decorations usable.
        const Size floor = window.contentMinSize();
        xcb_icccm_size_hints_set_min_size(
            &size, std::max(static_cast<std::int32_t>(std::ceil(floor.width)), std::min(w, 200)),
            std::max(static_cast<std::int32_t>(std::ceil(floor.height)), std::min(h, 120)));
    }
    xcb_icccm_set_wm_normal_hints(raw, shown.id, &size);
}

void TitledWindows::destroy(Shown& shown) {
    shown.backing.reset();
    shown.picture.reset();
    if (connection_.broken()) return;
    xcb_free_gc(connection_.raw(), shown.gc);
    xcb_destroy_window(connection_.raw(), shown.id);
}

void TitledWindows::frame(Shown& shown, Window& window, bool inputSince) {
    if (!shown.backing) shown.backing = std::make_unique<WindowBacking>();
    if (!shown.picture) shown.picture = std::make_unique<SharedPicture>(connection_);
    const RedrawWatch::Why why = shown.watch.check(window);
    if (why.any()) shown.behind = true;
    drawing::DamageRegion present;
    // A window the server does not show (iconified, on another desktop, not mapped yet) is drawn
    // when it shows again: its animations cost nothing meanwhile.
    const bool draws = shown.behind && shown.viewable;
    if (draws) {
        present = shown.backing->update(window, 1);
        window.setViewsNeedDisplay(false);
        shown.watch.drawn(window);
        shown.behind = false;
        ++drawings_;
    }
    if (!draws || inputSince) {
        shown.restless = 0;
        shown.toldRestless = false;
    } else if (++shown.restless >= restlessTurns_ && !shown.toldRestless && restless_) {
        shown.toldRestless = true;
        const drawing::PixelRect drawn = present.bounds();
        char line[512];
        std::snprintf(line, sizeof line,
                      "[TITLED] window %d \"%s\" (%.0fx%.0f) drawn on %d turns in a row with no "
                      "input: %s; last drawn (%d,%d)-(%d,%d)",
                      window.windowNumber(), window.title().c_str(),
                      window.frame().width(), window.frame().height(), shown.restless, why.text().c_str(),
                      drawn.x0, drawn.y0, drawn.x1, drawn.y1);
        restless_(line);
    }
    const int width = shown.backing->pixelWidth(), height = shown.backing->pixelHeight();
    if (width <= 0 || height <= 0) return;
    if (shown.picture->width() != width || shown.picture->height() != height) {
        if (!shown.picture->resize(width, height)) return;
        shown.whole = true;
    }
    // Only a window the server shows keeps what is copied in.
    if (!shown.viewable) return;
    const drawing::PixelRect all{0, 0, width, height};
    if (shown.whole) present.add(all);
    present.add(shown.exposed);
    present.clipTo(all);
    shown.exposed = {};
    shown.whole = false;
    if (present.empty()) return;
    std::uint32_t* to = shown.picture->pixelsForWriting();
    const drawing::RenderSurface& from = *shown.backing->surface();
    const int stride = from.stride() / 4;
    // The window is opaque on the server: what it leaves clear (a rounded corner) shows the
    // window background of its scheme.
    const drawing::Rgba paper =
        drawing::Color::windowBackground.resolved(window.effectiveAppearance().scheme);
    const std::uint32_t paperRgb[] = {static_cast<std::uint32_t>(std::lround(paper.r * 255)),
                                      static_cast<std::uint32_t>(std::lround(paper.g * 255)),
                                      static_cast<std::uint32_t>(std::lround(paper.b * 255))};
    for (const drawing::PixelRect& r : present.rects())
        for (int y = r.y0; y < r.y1; ++y) {
            const std::uint32_t* in = from.pixels() + static_cast<std::ptrdiff_t>(y) * stride;
            std::uint32_t* out = to + static_cast<std::ptrdiff_t>(y) * width;
            for (int x = r.x0; x < r.x1; ++x) {
                const std::uint32_t p = in[x];
                const std::uint32_t clear = 255 - (p >> 24);
                if (clear == 0) {
                    out[x] = p;
                    continue;
                }
                auto over = [&](int shift, std::uint32_t under) {
                    return std::min(255u, ((p >> shift) & 0xFF) + (under * clear + 127) / 255)
                           << shift;
                };
                out[x] = 0xFF000000u | over(16, paperRgb[0]) | over(8, paperRgb[1]) |
                         over(0, paperRgb[2]);
            }
        }
    for (const drawing::PixelRect& r : present.rects())
        shown.picture->put(shown.id, shown.gc, connection_.screen()->root_depth, r);
    ++copies_;
}

void TitledWindows::activate(const Shown& shown) {
    xcb_connection_t* raw = connection_.raw();
    Reply<xcb_get_property_reply_t> check(replyWithin<xcb_get_property_reply_t>(
        raw,
        xcb_get_property(raw, 0, connection_.root(), connection_.atom("_NET_SUPPORTING_WM_CHECK"),
                         XCB_ATOM_WINDOW, 0, 1)));
    const bool managed = check && xcb_get_property_value_length(check.get()) >= 4;
    if (!managed) {
        const std::uint32_t top = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(raw, shown.id, XCB_CONFIG_WINDOW_STACK_MODE, &top);
        xcb_set_input_focus(raw, XCB_INPUT_FOCUS_PARENT, shown.id, XCB_CURRENT_TIME);
        return;
    }
    // Asked of the window manager for the program itself, at the user's last press (wherever it
    // went: a panel, the ring, a chord).
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = shown.id;
    message.type = connection_.atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 1;
    message.data.data32[1] = shared_->userTime();
    auto focusedShown = shown_.find(focused_);
    message.data.data32[2] = focusedShown != shown_.end() ? focusedShown->second.id : XCB_NONE;
    xcb_send_event(raw, 0, connection_.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
}

void TitledWindows::sync() {
    if (connection_.broken()) return;
    deliverPending();
    const bool inputSince = delivered_ != deliveredAtSync_;
    deliveredAtSync_ = delivered_;
    xcb_connection_t* raw = connection_.raw();
    auto& app = Application::shared();
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (titledByNumber(it->first)) {
            ++it;
            continue;
        }
        if (focused_ == it->first) focused_ = 0;
        destroy(it->second);
        it = shown_.erase(it);
    }
    const Layout layout = shared_->layout();
    for (Window* window : app.windows()) {
        if (!shows(*window)) continue;
        const bool wanted = window->isVisible() && window->alphaValue() > 0 &&
                            window->frame().width() >= 1 && window->frame().height() >= 1;
        auto it = shown_.find(window->windowNumber());
        if (it == shown_.end()) {
            if (!wanted) continue;
            it = shown_.emplace(window->windowNumber(), make(*window)).first;
        }
        Shown& shown = it->second;
        if (!wanted) {
            if (shown.mapped) {
                xcb_unmap_window(raw, shown.id);
                // Withdrawn: the window manager lets go of it (a synthetic unmap to the root).
                xcb_unmap_notify_event_t notice{};
                notice.response_type = XCB_UNMAP_NOTIFY;
                notice.event = connection_.root();
                notice.window = shown.id;
                sendEvent(raw, false, connection_.root(),
                          XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                          notice);
                shown.mapped = false;
                shown.viewable = false;
                shown.backing.reset();
                shown.picture.reset();
                shown.behind = true;
            }
            continue;
        }
        const Rect root = titledRoot(layout, *window);
        if (root != shown.root) {
            const std::uint32_t values[] = {
                static_cast<std::uint32_t>(static_cast<std::int32_t>(root.minX())),
                static_cast<std::uint32_t>(static_cast<std::int32_t>(root.minY())),
                static_cast<std::uint32_t>(root.width()), static_cast<std::uint32_t>(root.height())};
            xcb_configure_window(raw, shown.id,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                     XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                 values);
            shown.root = root;
        }
        describe(shown, *window);
        if (!shown.mapped) {
            shown.mapSequence = static_cast<std::uint16_t>(xcb_map_window(raw, shown.id).sequence);
            shown.mapped = true;
        }
        frame(shown, *window, inputSince);
    }
    // The key window the program made asks the window manager for the focus.
    Window* key = app.keyWindow();
    auto keyShown = key ? shown_.find(key->windowNumber()) : shown_.end();
    const int wanted = keyShown != shown_.end() && keyShown->second.mapped ? key->windowNumber() : 0;
    if (wanted != asked_) {
        if (wanted && wanted != focused_) activate(keyShown->second);
        asked_ = wanted;
    }
    connection_.flush();
}

void TitledWindows::deliver(Event event, std::int16_t rootX, std::int16_t rootY,
                            std::optional<InputStamp> click) {
    event.location = shared_->layout().toDisplay(Point(rootX, rootY));
    if (event.timestamp == 0) event.timestamp = Clock::shared().uptime();
    // Moves in a row count as the last of them.
    const bool move = event.type == EventType::mouseMoved || event.type == EventType::leftMouseDragged;
    if (move && !pending_.empty() && !pending_.back().focusWindow &&
        pending_.back().event.type == event.type) {
        pending_.back().event = event;
        return;
    }
    Pending input;
    input.event = event;
    input.click = click;
    input.queuedAt = Clock::shared().uptime();
    pending_.push_back(input);
}

void TitledWindows::deliverPending() {
    // A click a tap swallowed goes to no window, as none would where the taps come first; one
    // not judged yet waits (the verdict wakes the loop; the deadline, if it does not come).
    while (!pending_.empty() && pending_.front().click) {
        Pending& head = pending_.front();
        const double now = Clock::shared().uptime();
        const auto fate = shared_->clickFate(*head.click, head.queuedAt, now);
        if (fate == SharedState::ClickFate::take) break;
        if (fate == SharedState::ClickFate::drop) {
            pending_.pop_front();
            continue;
        }
        if (!head.wakeAsked) {
            head.wakeAsked = true;
            MainQueue::asyncAfter(SharedState::kVerdictWait - (now - head.queuedAt), [] {});
        }
        return;
    }
    if (pending_.empty()) return;
    // One a turn: what it did (a field focused by a click) is brought up to date by the view
    // kit before the next arrives.
    const Pending next = pending_.front();
    pending_.pop_front();
    ++delivered_;
    if (!pending_.empty()) RunLoop::main().wakeUp();
    if (!next.focusWindow) {
        sim::SimEvents::post(next.event, sim::SimEvents::Target::thisApplication);
        return;
    }
    const int number = next.focusWindow;
    Window* window = titledByNumber(number);
    auto& app = Application::shared();
    if (next.focusIn) {
        focused_ = number;
        // The focus the window manager gives in answer to an earlier request (or late, on a busy
        // machine) leaves alone a titled window the program has made key since: that one still
        // asks for the focus. Any other focus, the user's click on one of the program's windows
        // among them, makes its window key.
        Window* key = app.keyWindow();
        const bool madeSince = key && key != window && shows(*key) &&
                               key->windowNumber() != asked_ && key->isVisible();
        if (madeSince) return;
        asked_ = number;
        if (window && key != window && window->canBecomeKey()) app.setKeyWindow(window);
    } else {
        if (focused_ == number) focused_ = 0;
        if (asked_ == number) asked_ = 0;
        if (window && app.keyWindow() == window) app.setKeyWindow(nullptr);
    }
}

void TitledWindows::configured(Shown& shown, Window& window) {
    // Where the client area is on the root now (a frame's child reports its place in the frame).
    xcb_connection_t* raw = connection_.raw();
    Reply<xcb_get_geometry_reply_t> geometry(
        replyWithin<xcb_get_geometry_reply_t>(raw, xcb_get_geometry(raw, shown.id)));
    Reply<xcb_translate_coordinates_reply_t> at(replyWithin<xcb_translate_coordinates_reply_t>(
        raw, xcb_translate_coordinates(raw, shown.id, connection_.root(), 0, 0)));
    if (!geometry || !at) return;
    const Rect root(at->dst_x, at->dst_y, geometry->width, geometry->height);
    if (root == shown.root) return;
    if (root.size != shown.root.size) shown.whole = true;
    shown.root = root;
    window.setFrame(shared_->layout().toGlobal(root), true);
}

bool TitledWindows::handle(const xcb_generic_event_t& event) {
    if (typing_ && typing_->takeNotice(event)) return true;
    const std::uint8_t type = event.response_type & 0x7F;
    int number = 0;
    switch (type) {
        case XCB_EXPOSE: {
            const auto& e = reinterpret_cast<const xcb_expose_event_t&>(event);
            Shown* shown = find(e.window);
            if (!shown) return false;
            shown->exposed.add({e.x, e.y, e.x + e.width, e.y + e.height});
            return true;
        }
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY: {
            const xcb_window_t id = type == XCB_MAP_NOTIFY
                                        ? reinterpret_cast<const xcb_map_notify_event_t&>(event).window
                                        : reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window;
            Shown* shown = find(id, &number);
            if (!shown) return false;
            shown->viewable = type == XCB_MAP_NOTIFY;
            shown->whole = true;
            // Unmapped while we keep it mapped (and not by an unmap of ours the server had not
            // yet undone with the last map): the window manager minimised it.
            const bool stale = static_cast<std::int16_t>(event.sequence - shown->mapSequence) < 0;
            if (Window* window = titledByNumber(number); window && !stale)
                window->setMiniaturized(type == XCB_UNMAP_NOTIFY && shown->mapped);
            return true;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            Shown* shown = find(e.window, &number);
            if (!shown) return false;
            if (Window* window = titledByNumber(number)) configured(*shown, *window);
            return true;
        }
        case XCB_REPARENT_NOTIFY:
        case XCB_GRAVITY_NOTIFY:
            return find(reinterpret_cast<const xcb_reparent_notify_event_t&>(event).window) !=
                   nullptr;
        case XCB_FOCUS_IN:
        case XCB_FOCUS_OUT: {
            const auto& e = reinterpret_cast<const xcb_focus_in_event_t&>(event);
            Shown* shown = find(e.event, &number);
            if (!shown) return false;
            // The pointer's and the grabs' comings and goings change no key window.
            if (e.detail == XCB_NOTIFY_DETAIL_POINTER || e.detail == XCB_NOTIFY_DETAIL_INFERIOR ||
                e.mode == XCB_NOTIFY_MODE_GRAB || e.mode == XCB_NOTIFY_MODE_UNGRAB)
                return true;
            // Typing may follow: its compose table is read now, not under the first key.
            if (type == XCB_FOCUS_IN && typing_) typing_->prepareCompose();
            // In order with the keys and clicks around it.
            Pending focus;
            focus.focusWindow = number;
            focus.focusIn = type == XCB_FOCUS_IN;
            pending_.push_back(focus);
            return true;
        }
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE: {
            const auto& e = reinterpret_cast<const xcb_key_press_event_t&>(event);
            if (!find(e.event, &number)) return false;
            if (type == XCB_KEY_PRESS) shared_->noteUserTime(e.time);
            shared_->noteOwn({type, e.detail, e.time});
            // A modal dialog up: the other windows take no keys.
            if (modal_ && number != modal_) return true;
            if (typing_) deliver(typing_->key(e, type == XCB_KEY_PRESS), e.root_x, e.root_y);
            return true;
        }
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: {
            const auto& e = reinterpret_cast<const xcb_button_press_event_t&>(event);
            Shown* shown = find(e.event, &number);
            if (!shown) return false;
            if (type == XCB_BUTTON_PRESS) shared_->noteUserTime(e.time);
            // One another client sent has no device event behind it for a tap to judge.
            const bool sent = (event.response_type & 0x80) != 0;
            const InputStamp stamp{type, e.detail, e.time};
            if (!sent) shared_->noteOwn(stamp);
            if (modal_ && number != modal_) return true;
            const bool down = type == XCB_BUTTON_PRESS;
            Event made;
            made.flags = Typing::flagsOf(e.state);
            made.timestamp = clickTime_.toUptime(e.time, Clock::shared().uptime());
            if (e.detail == 1) {
                made.type = down ? EventType::leftMouseDown : EventType::leftMouseUp;
                shown->pressed = down;
                // The window clicked is the program's front window of its level.
                if (Window* window = titledByNumber(number); window && down)
                    Application::shared().orderToFront(window);
            } else if (e.detail == 3) {
                made.type = down ? EventType::rightMouseDown : EventType::rightMouseUp;
            } else if (e.detail == 2) {
                made.type = down ? EventType::otherMouseDown : EventType::otherMouseUp;
            } else if (e.detail >= 4 && e.detail <= 7 && down) {
                // A wheel notch up, down, left or right (a press and a release; the press
                // scrolls).
                made.type = EventType::scrollWheel;
                const std::int64_t step =
                    e.detail == 4 || e.detail == 6 ? kTitledScrollStep : -kTitledScrollStep;
                (e.detail <= 5 ? made.scrollPointDelta : made.scrollPointDeltaX) = step;
            } else {
                return true;
            }
            deliver(made, e.root_x, e.root_y, sent ? std::nullopt : std::optional<InputStamp>(stamp));
            return true;
        }
        case XCB_MOTION_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
            Shown* shown = find(e.event, &number);
            if (!shown) return false;
            shared_->noteOwn({type, 0, e.time});
            if (modal_ && number != modal_) return true;
            Event made;
            made.flags = Typing::flagsOf(e.state);
            made.type = shown->pressed && (e.state & XCB_BUTTON_MASK_1) ? EventType::leftMouseDragged
                                                                         : EventType::mouseMoved;
            deliver(made, e.root_x, e.root_y);
            return true;
        }
        case XCB_LEAVE_NOTIFY: {
            // The pointer gone from the window moves nowhere over it: a view that tracked it
            // hears it leave.
            const auto& e = reinterpret_cast<const xcb_leave_notify_event_t&>(event);
            Shown* shown = find(e.event);
            if (!shown) return false;
            if (e.mode != XCB_NOTIFY_MODE_NORMAL || e.detail == XCB_NOTIFY_DETAIL_INFERIOR)
                return true;
            Event made;
            made.flags = Typing::flagsOf(e.state);
            made.type = EventType::mouseMoved;
            deliver(made, e.root_x, e.root_y);
            return true;
        }
        case XCB_CLIENT_MESSAGE: {
            const auto& e = reinterpret_cast<const xcb_client_message_event_t&>(event);
            Shown* shown = find(e.window, &number);
            if (!shown || e.type != connection_.atom("WM_PROTOCOLS")) return shown != nullptr;
            const xcb_atom_t protocol = e.data.data32[0];
            if (protocol == connection_.atom("_NET_WM_PING")) {
                xcb_client_message_event_t reply = e;
                reply.window = connection_.root();
                xcb_send_event(connection_.raw(), 0, connection_.root(),
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                               reinterpret_cast<const char*>(&reply));
                connection_.flush();
            } else if (protocol == connection_.atom("WM_DELETE_WINDOW")) {
                // The title bar's close button: the window's delegate may keep it open. Under a
                // modal dialog only the dialog closes.
                if (modal_ && number != modal_) return true;
                if (Window* window = titledByNumber(number)) window->performClose();
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace platform::x11
