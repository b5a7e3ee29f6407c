#include "Platform/x11/X11DragSource.h"

#include <algorithm>
#include <cstring>

#include "Platform/foundation/Url.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11Shared.h"
#include "Platform/x11/X11TitledWindows.h"
#include "Platform/x11/X11Wait.h"

namespace platform::x11 {

namespace {

// How deep the search for a window that takes drops goes below the root.
constexpr int kDragSourceMaxDepth = 32;

}  // namespace

X11DragSource::X11DragSource(Connection& connection, std::shared_ptr<SharedState> shared,
                             TitledWindows& titled)
    : connection_(connection), shared_(std::move(shared)), titled_(titled) {
    for (const char* name : {"XdndAware", "XdndProxy", "XdndEnter", "XdndPosition", "XdndStatus",
                             "XdndLeave", "XdndDrop", "XdndFinished", "XdndSelection",
                             "XdndActionCopy", "text/uri-list", "TARGETS"})
        connection_.atom(name);
}

X11DragSource::~X11DragSource() {
    if (installed_ && &DraggingSessions::shared() == this) DraggingSessions::install(nullptr);
    if (window_ && !connection_.broken()) {
        xcb_destroy_window(connection_.raw(), window_);
        connection_.flush();
    }
}

void X11DragSource::install() {
    DraggingSessions::install(this);
    installed_ = true;
}

std::string X11DragSource::uriList(const std::vector<std::filesystem::path>& files) {
    std::string list;
    for (const auto& file : files) {
        if (!file.is_absolute()) continue;
        std::error_code error;
        const bool folder = std::filesystem::is_directory(file, error);
        list += url::fileURL(file.lexically_normal(), folder) + "\r\n";
    }
    return list;
}

bool X11DragSource::begin(DraggingSource& source, std::vector<std::filesystem::path> files, Point) {
    if (drag_ || files.empty() || connection_.broken()) return false;
    std::string list = uriList(files);
    if (list.empty()) return false;
    xcb_connection_t* raw = connection_.raw();
    // A drag goes on while the button that started it is held.
    Reply<xcb_query_pointer_reply_t> pointer(
        replyWithin<xcb_query_pointer_reply_t>(raw, xcb_query_pointer(raw, connection_.root())));
    if (!pointer || !(pointer->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3)))
        return false;
    if (!window_) {
        // A window of its own, out of sight, holds the pointer and the drag's selection.
        window_ = xcb_generate_id(raw);
        const std::uint32_t values[] = {1};
        xcb_create_window(raw, XCB_COPY_FROM_PARENT, window_, connection_.root(), -100, -100, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(raw, window_);
    }
    Reply<xcb_grab_pointer_reply_t> grab(replyWithin<xcb_grab_pointer_reply_t>(
        raw, xcb_grab_pointer(raw, 0, window_,
                              XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_RELEASE |
                                  XCB_EVENT_MASK_BUTTON_PRESS,
                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                              XCB_CURRENT_TIME)));
    if (!grab || grab->status != XCB_GRAB_STATUS_SUCCESS) return false;
    xcb_set_selection_owner(raw, window_, connection_.atom("XdndSelection"), XCB_CURRENT_TIME);
    connection_.flush();
    Drag drag;
    drag.source = &source;
    drag.list = std::move(list);
    drag.serial = ++serial_;
    drag_ = std::move(drag);
    moved(Point(pointer->root_x, pointer->root_y), XCB_CURRENT_TIME);
    return true;
}

std::optional<std::uint32_t> X11DragSource::awareVersion(xcb_window_t window) {
    xcb_connection_t* raw = connection_.raw();
    Reply<xcb_get_property_reply_t> aware(replyWithin<xcb_get_property_reply_t>(
        raw, xcb_get_property(raw, 0, window, connection_.atom("XdndAware"), XCB_ATOM_ATOM, 0, 1)));
    if (!aware || aware->format != 32 || xcb_get_property_value_length(aware.get()) < 4)
        return std::nullopt;
    const std::uint32_t version = *static_cast<const std::uint32_t*>(xcb_get_property_value(aware.get()));
    if (version < 3) return std::nullopt;
    return std::min(version, kVersion);
}

X11DragSource::Aware X11DragSource::awareAt(Point root) {
    xcb_connection_t* raw = connection_.raw();
    const xcb_window_t top = connection_.root();
    xcb_window_t at = top;
    for (int depth = 0; depth < kDragSourceMaxDepth; ++depth) {
        Reply<xcb_translate_coordinates_reply_t> under(
            replyWithin<xcb_translate_coordinates_reply_t>(
                raw, xcb_translate_coordinates(raw, top, at, static_cast<std::int16_t>(root.x),
                                               static_cast<std::int16_t>(root.y))));
        if (!under || under->child == XCB_NONE || under->child == window_) return {};
        at = under->child;
        // A window may name another that takes its drops.
        Reply<xcb_get_property_reply_t> proxy(replyWithin<xcb_get_property_reply_t>(
            raw,
            xcb_get_property(raw, 0, at, connection_.atom("XdndProxy"), XCB_ATOM_WINDOW, 0, 1)));
        xcb_window_t via = at;
        if (proxy && proxy->format == 32 && xcb_get_property_value_length(proxy.get()) >= 4)
            via = *static_cast<const xcb_window_t*>(xcb_get_property_value(proxy.get()));
        if (auto version = awareVersion(via)) return {at, via, *version};
    }
    return {};
}

void X11DragSource::send(xcb_window_t to, const char* type, std::uint32_t d1, std::uint32_t d2,
                         std::uint32_t d3, std::uint32_t d4) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = drag_->target;
    message.type = connection_.atom(type);
    message.data.data32[0] = window_;
    message.data.data32[1] = d1;
    message.data.data32[2] = d2;
    message.data.data32[3] = d3;
    message.data.data32[4] = d4;
    xcb_send_event(connection_.raw(), 0, to, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    connection_.flush();
}

void X11DragSource::leave() {
    if (!drag_->target) return;
    send(drag_->proxy, "XdndLeave", 0, 0, 0, 0);
    drag_->target = drag_->proxy = 0;
    drag_->accepted = drag_->waitingStatus = false;
    drag_->pending.reset();
}

void X11DragSource::position() {
    if (!drag_->target || !drag_->pending) return;
    const Point p = *std::exchange(drag_->pending, std::nullopt);
    const std::uint32_t at = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(p.x)) << 16) |
                             static_cast<std::uint16_t>(p.y);
    send(drag_->proxy, "XdndPosition", 0, at, drag_->time, connection_.atom("XdndActionCopy"));
    drag_->waitingStatus = true;
}

void X11DragSource::moved(Point root, std::uint32_t time) {
    drag_->root = root;
    drag_->time = time;
    const Aware under = awareAt(root);
    // The program's own windows take only what the source offers within the program.
    const bool ours = under.window && titled_.windowOf(under.window) != nullptr;
    const unsigned offered = drag_->source->operationMask(
        ours ? DraggingContext::withinApplication : DraggingContext::outsideApplication);
    const xcb_window_t target = (offered & DragOperation::copy) ? under.window : 0;
    if (target != drag_->target) {
        leave();
        if (target) {
            drag_->target = target;
            drag_->proxy = under.proxy;
            drag_->version = under.version;
            drag_->ours = ours;
            send(drag_->proxy, "XdndEnter", under.version << 24, connection_.atom("text/uri-list"), 0, 0);
        }
    }
    if (!drag_->target) return;
    drag_->pending = root;
    if (!drag_->waitingStatus) position();
}

void X11DragSource::released(Point root, std::uint32_t time) {
    drag_->root = root;
    xcb_ungrab_pointer(connection_.raw(), XCB_CURRENT_TIME);
    connection_.flush();
    if (!drag_->target || !drag_->accepted) {
        leave();
        return end(DragOperation::none);
    }
    drag_->dropped = true;
    send(drag_->proxy, "XdndDrop", 0, time, 0, 0);
    // A target that never finishes ends the drag as a failure.
    const std::uint64_t serial = drag_->serial;
    MainQueue::asyncAfter(kFinishDeadline, [this, serial, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.lock() && drag_ && drag_->serial == serial) end(DragOperation::none);
    });
}

void X11DragSource::end(std::uint32_t operation) {
    DraggingSource* source = drag_->source;
    const Point at = shared_->layout().toGlobal(drag_->root);
    drag_.reset();
    xcb_ungrab_pointer(connection_.raw(), XCB_CURRENT_TIME);
    connection_.flush();
    source->sessionEnded(at, operation);
}

bool X11DragSource::handle(const xcb_generic_event_t& event) {
    if (!window_) return false;
    const std::uint8_t type = event.response_type & 0x7F;
    xcb_connection_t* raw = connection_.raw();
    if (type == XCB_MOTION_NOTIFY) {
        const auto& e = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
        if (e.event != window_) return false;
        if (drag_ && !drag_->dropped) moved(Point(e.root_x, e.root_y), e.time);
        return true;
    }
    if (type == XCB_BUTTON_RELEASE || type == XCB_BUTTON_PRESS) {
        const auto& e = reinterpret_cast<const xcb_button_release_event_t&>(event);
        if (e.event != window_) return false;
        if (type == XCB_BUTTON_RELEASE && drag_ && !drag_->dropped) released(Point(e.root_x, e.root_y), e.time);
        return true;
    }
    if (type == XCB_SELECTION_REQUEST) {
        const auto& r = reinterpret_cast<const xcb_selection_request_event_t&>(event);
        if (r.owner != window_ || r.selection != connection_.atom("XdndSelection")) return false;
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = r.time;
        notify.requestor = r.requestor;
        notify.selection = r.selection;
        notify.target = r.target;
        notify.property = XCB_ATOM_NONE;
        const xcb_atom_t property = r.property != XCB_ATOM_NONE ? r.property : r.target;
        if (drag_ && r.target == connection_.atom("text/uri-list")) {
            xcb_change_property(raw, XCB_PROP_MODE_REPLACE, r.requestor, property, r.target, 8,
                                static_cast<std::uint32_t>(drag_->list.size()), drag_->list.data());
            notify.property = property;
        } else if (drag_ && r.target == connection_.atom("TARGETS")) {
            const xcb_atom_t targets[] = {connection_.atom("TARGETS"), connection_.atom("text/uri-list")};
            xcb_change_property(raw, XCB_PROP_MODE_REPLACE, r.requestor, property, XCB_ATOM_ATOM, 32, 2,
                                targets);
            notify.property = property;
        }
        sendEvent(raw, false, r.requestor, XCB_EVENT_MASK_NO_EVENT, notify);
        connection_.flush();
        return true;
    }
    if (type != XCB_CLIENT_MESSAGE) return false;
    const auto& e = reinterpret_cast<const xcb_client_message_event_t&>(event);
    if (e.window != window_ || e.format != 32) return false;
    // Only the window the drag is over speaks for it.
    if (!drag_ || e.data.data32[0] != drag_->target) return true;
    if (e.type == connection_.atom("XdndStatus")) {
        if (drag_->dropped) return true;
        drag_->waitingStatus = false;
        drag_->accepted = (e.data.data32[1] & 1) != 0;
        position();
        return true;
    }
    if (e.type == connection_.atom("XdndFinished")) {
        if (!drag_->dropped) return true;
        // Before version 5 a finish says nothing of how it went: the drop was taken.
        const bool took = drag_->version < 5 || (e.data.data32[1] & 1) != 0;
        end(took ? DragOperation::copy : DragOperation::none);
        return true;
    }
    return true;
}

}  // namespace platform::x11
