/*
 * Reads the X server's client windows into ClientWindow records and sends requests to the window
 * manager. For a snapshot, readClients checks for a window manager, picks a source for the window
 * ids, sends the requests for all the windows through clientsSend and only then gathers the
 * answers through clientsCollect; readClient does the same for one window. One absolute deadline
 * is shared by all the waits of a call, so slow answers use up the time of later ones. No state is
 * kept here between calls.
 */
#include "Platform/x11/X11Clients.h"

#include <xcb/res.h>
#include <xcb/xcb_icccm.h>

#include <algorithm>

#include "Platform/windows/WindowList.h"
#include "Platform/x11/X11Connection.h"

namespace platform::x11 {

namespace {

// The _NET_WM_DESKTOP value of a window shown on every desktop.
constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;
// X error codes that a request on a destroyed window's id comes back with.
constexpr int kBadWindow = 3;
constexpr int kBadDrawable = 9;

// The requests of one window, sent together and answered in one round trip.
struct ClientsPending {
    xcb_window_t id = 0;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
    xcb_get_property_cookie_t netName, name, pid, windowClass, desktop, state, extents, type,
        wmState, protocols, hints, startup;
    // The owning client's process, as the server knows it (for windows that name none).
    xcb_res_query_client_ids_cookie_t owner;
};

// `longs` counts four-byte units, so the default reads at most 16384 bytes; a longer value is cut
// there. The 0 after the connection keeps the property from being deleted by the read.
xcb_get_property_cookie_t clientsAsk(Connection& c, xcb_window_t window, xcb_atom_t property,
                                     xcb_atom_t type, std::uint32_t longs = 1 << 12) {
    return xcb_get_property(c.raw(), 0, window, property, type, 0, longs);
}

ClientsPending clientsSend(Connection& c, xcb_window_t window) {
    xcb_connection_t* raw = c.raw();
    ClientsPending p;
    p.id = window;
    p.attributes = xcb_get_window_attributes(raw, window);
    p.geometry = xcb_get_geometry(raw, window);
    // The geometry's position is relative to the parent, which under many window managers is a
    // frame window. Translating the window's own (0, 0) to the root gives its true position.
    p.origin = xcb_translate_coordinates(raw, window, c.root(), 0, 0);
    p.netName = clientsAsk(c, window, c.atom("_NET_WM_NAME"), c.atom("UTF8_STRING"));
    // Older titles come in several text types, so any type is accepted here, while _NET_WM_NAME
    // has to be UTF-8.
    p.name = clientsAsk(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY);
    p.pid = clientsAsk(c, window, c.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 1);
    p.windowClass = clientsAsk(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    p.desktop = clientsAsk(c, window, c.atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 1);
    p.state = clientsAsk(c, window, c.atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 64);
    p.extents = clientsAsk(c, window, c.atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    p.type = clientsAsk(c, window, c.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 16);
    p.wmState = clientsAsk(c, window, c.atom("WM_STATE"), c.atom("WM_STATE"), 2);
    p.protocols = clientsAsk(c, window, c.atom("WM_PROTOCOLS"), XCB_ATOM_ATOM, 32);
    p.hints = clientsAsk(c, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 18);
    p.startup = clientsAsk(c, window, c.atom("_NET_STARTUP_ID"), c.atom("UTF8_STRING"), 64);
    // Any resource id names the client that created it, so the window's own id is enough to ask
    // for the process behind it.
    const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    p.owner = xcb_res_query_client_ids(raw, 1, &spec);
    return p;
}

using PropertyReply = Reply<xcb_get_property_reply_t>;

PropertyReply clientsProperty(Connection& c, xcb_get_property_cookie_t cookie,
                              WaitClock::time_point deadline) {
    return waitReply<xcb_get_property_reply_t>(c.raw(), cookie, deadline);
}

std::string clientsText(const PropertyReply& reply) {
    // A property that is not set still gets a reply, with format 0, so this test covers both a
    // missing reply and a missing property.
    if (!reply || reply->format != 8) return {};
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    std::string text(bytes, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

std::vector<std::uint32_t> clientsNumbers(const PropertyReply& reply) {
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: a reply of 16 bytes gives four numbers.
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

// Collects the answers of one window; none when it is gone or did not answer in time.
std::optional<ClientWindow> clientsCollect(Connection& c, ClientsPending& p,
                                           WaitClock::time_point deadline, bool* gone) {
    xcb_connection_t* raw = c.raw();
    int error = 0;
    auto attributes =
        waitReply<xcb_get_window_attributes_reply_t>(raw, p.attributes, deadline, &error);
    // Every cookie is waited for before the early return below, even when the attributes failed,
    // because a reply nobody fetches would stay queued in xcb.
    auto geometry = waitReply<xcb_get_geometry_reply_t>(raw, p.geometry, deadline);
    auto origin = waitReply<xcb_translate_coordinates_reply_t>(raw, p.origin, deadline);
    PropertyReply netName = clientsProperty(c, p.netName, deadline);
    PropertyReply name = clientsProperty(c, p.name, deadline);
    PropertyReply pid = clientsProperty(c, p.pid, deadline);
    PropertyReply windowClass = clientsProperty(c, p.windowClass, deadline);
    PropertyReply desktop = clientsProperty(c, p.desktop, deadline);
    PropertyReply state = clientsProperty(c, p.state, deadline);
    PropertyReply extents = clientsProperty(c, p.extents, deadline);
    PropertyReply type = clientsProperty(c, p.type, deadline);
    PropertyReply wmState = clientsProperty(c, p.wmState, deadline);
    PropertyReply protocols = clientsProperty(c, p.protocols, deadline);
    PropertyReply hints = clientsProperty(c, p.hints, deadline);
    PropertyReply startup = clientsProperty(c, p.startup, deadline);
    auto owner = waitReply<xcb_res_query_client_ids_reply_t>(raw, p.owner, deadline);
    // Lets a caller tell a destroyed window from one that merely gave no answer: nullopt is
    // returned in both cases, and `gone` is true only for these two errors.
    if (gone) *gone = error == kBadWindow || error == kBadDrawable;
    // Without these three there is no position or map state to report. Any other missing answer
    // just leaves its field at the default.
    if (!attributes || !geometry || !origin) return std::nullopt;

    ClientWindow w;
    w.id = p.id;
    w.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    const auto frameNumbers = clientsNumbers(extents);
    // The property lists left, right, top, bottom. Any other count is ignored and the default
    // extents stay.
    if (frameNumbers.size() == 4)
        w.extents = {static_cast<int>(frameNumbers[0]), static_cast<int>(frameNumbers[1]),
                     static_cast<int>(frameNumbers[2]), static_cast<int>(frameNumbers[3])};
    w.content = Rect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    // Grows the content by the decorations: content at (100, 130) sized 800x600 with left 2, right
    // 2, top 28 and bottom 2 gives a frame at (98, 102) sized 804x630.
    w.frame = Rect(w.content.minX() - w.extents.left, w.content.minY() - w.extents.top,
                   w.content.width() + w.extents.left + w.extents.right,
                   w.content.height() + w.extents.top + w.extents.bottom);
    w.title = clientsText(netName);
    w.startupId = clientsText(startup);
    // The older property is used only when the UTF-8 title is missing or empty.
    if (w.title.empty()) w.title = clientsText(name);
    if (auto numbers = clientsNumbers(pid); !numbers.empty())
        w.pid = static_cast<pid_t>(numbers[0]);
    // A _NET_WM_PID of 0 counts as not named too. The property is otherwise taken at the client's
    // word, without comparing it with the server's answer.
    if (w.pid == 0 && owner) {
        // A local client that names no process: the server saw which one connected.
        for (auto it = xcb_res_query_client_ids_ids_iterator(owner.get()); it.rem;
             xcb_res_client_id_value_next(&it)) {
            // Entries of another kind or without a value are passed over before the value is read.
            if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) ||
                xcb_res_client_id_value_value_length(it.data) < 1)
                continue;
            w.pid = static_cast<pid_t>(*xcb_res_client_id_value_value(it.data));
        }
    }
    if (windowClass && windowClass->format == 8) {
        xcb_icccm_get_wm_class_reply_t parsed;
        // The parser keeps the reply; it is freed with `windowClass`.
        if (xcb_icccm_get_wm_class_from_reply(&parsed, windowClass.get())) {
            w.instance = parsed.instance_name ? parsed.instance_name : "";
            w.windowClass = parsed.class_name ? parsed.class_name : "";
        }
    }
    // Stays unset when the window has no such property, which onScreen() takes as being on the
    // current desktop.
    if (auto numbers = clientsNumbers(desktop); !numbers.empty()) w.desktop = numbers[0];
    for (std::uint32_t atom : clientsNumbers(state)) {
        if (atom == c.atom("_NET_WM_STATE_HIDDEN")) w.hidden = true;
        if (atom == c.atom("_NET_WM_STATE_FULLSCREEN")) w.fullScreen = true;
        if (atom == c.atom("_NET_WM_STATE_MAXIMIZED_VERT")) w.maximizedVertically = true;
        if (atom == c.atom("_NET_WM_STATE_MAXIMIZED_HORZ")) w.maximizedHorizontally = true;
        if (atom == c.atom("_NET_WM_STATE_ABOVE")) w.above = true;
        if (atom == c.atom("_NET_WM_STATE_BELOW")) w.below = true;
    }
    // Either sign of minimizing is enough: the EWMH hidden state above or the older ICCCM iconic
    // state here.
    if (auto numbers = clientsNumbers(wmState);
        !numbers.empty() && numbers[0] == XCB_ICCCM_WM_STATE_ICONIC)
        w.hidden = true;
    const auto types = clientsNumbers(type);
    // A window may list several types in order of preference, and only the first is looked at:
    // toolbar followed by normal gives utility. An unlisted first type gives `other`, while no
    // property at all keeps the default kind.
    if (!types.empty()) {
        const std::uint32_t first = types[0];
        if (first == c.atom("_NET_WM_WINDOW_TYPE_NORMAL"))
            w.kind = ClientKind::normal;
        else if (first == c.atom("_NET_WM_WINDOW_TYPE_DIALOG"))
            w.kind = ClientKind::dialog;
        else if (first == c.atom("_NET_WM_WINDOW_TYPE_UTILITY") ||
                 first == c.atom("_NET_WM_WINDOW_TYPE_TOOLBAR"))
            w.kind = ClientKind::utility;
        else if (first == c.atom("_NET_WM_WINDOW_TYPE_DOCK"))
            w.kind = ClientKind::dock;
        else if (first == c.atom("_NET_WM_WINDOW_TYPE_DESKTOP"))
            w.kind = ClientKind::desktop;
        else
            w.kind = ClientKind::other;
    }
    for (std::uint32_t atom : clientsNumbers(protocols))
        if (atom == c.atom("WM_DELETE_WINDOW")) w.deletable = true;
    if (hints) {
        xcb_size_hints_t size{};
        if (xcb_icccm_get_wm_size_hints_from_reply(&size, hints.get())) {
            // The flags say which fields the client filled in; a field without its flag holds
            // nothing meaningful and is not copied.
            if (size.flags & XCB_ICCCM_SIZE_HINT_P_RESIZE_INC) {
                w.widthIncrement = size.width_inc;
                w.heightIncrement = size.height_inc;
            }
            if (size.flags & XCB_ICCCM_SIZE_HINT_P_MIN_SIZE) {
                w.minWidth = size.min_width;
                w.minHeight = size.min_height;
            }
            if (size.flags & XCB_ICCCM_SIZE_HINT_P_MAX_SIZE) {
                w.maxWidth = size.max_width;
                w.maxHeight = size.max_height;
            }
        }
    }
    return w;
}

std::vector<xcb_window_t> clientsRootList(Connection& c, const char* property,
                                          WaitClock::time_point deadline, bool& present) {
    auto reply = waitReply<xcb_get_property_reply_t>(
        c.raw(), clientsAsk(c, c.root(), c.atom(property), XCB_ATOM_WINDOW, 1 << 16), deadline);
    // Separates an empty list from a missing one: with a window manager and no windows the
    // property exists, `present` is true and the caller does not look for another source.
    present = reply && reply->format == 32;
    std::vector<xcb_window_t> list;
    for (std::uint32_t id : clientsNumbers(reply)) list.push_back(id);
    return list;
}

// Without a window manager: the mapped top-level windows that are not override-redirect.
std::vector<xcb_window_t> clientsTopLevel(Connection& c, WaitClock::time_point deadline) {
    auto tree = waitReply<xcb_query_tree_reply_t>(c.raw(), xcb_query_tree(c.raw(), c.root()),
                                                  deadline);
    if (!tree) return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // All the attribute requests go out before the first wait, so the whole tree costs about one
    // round trip instead of one per child. Children come bottom to top, and `kept` preserves that
    // order.
    std::vector<xcb_get_window_attributes_cookie_t> asked;
    for (int i = 0; i < count; ++i) asked.push_back(xcb_get_window_attributes(c.raw(), children[i]));
    std::vector<xcb_window_t> kept;
    for (int i = 0; i < count; ++i) {
        auto attributes =
            waitReply<xcb_get_window_attributes_reply_t>(c.raw(), asked[static_cast<std::size_t>(i)], deadline);
        // Leaves out menus and tooltips, which are usually override-redirect, input-only windows,
        // which have no pixels, and windows that are not mapped.
        if (attributes && !attributes->override_redirect &&
            attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT &&
            attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            kept.push_back(children[i]);
    }
    return kept;
}

}  // namespace

int ClientWindow::layer() const {
    switch (kind) {
        case ClientKind::desktop:
            return windowLevelForKey(2);  // the desktop's level
        case ClientKind::dock:
            return windowLevelForKey(7);  // the dock's
        case ClientKind::utility:
            return windowLevelForKey(3 + 2);  // floating
        default:
            break;
    }
    // Reached only by kinds that did not return above, such as normal and dialog, so a dock marked
    // "above" keeps the dock's level. `below` does not change the layer.
    if (above) return windowLevelForKey(5);
    return 0;
}

bool ClientWindow::onScreen(std::uint32_t current) const {
    if (!viewable || hidden) return false;
    // With `current` 1, a window on desktop 1, on all desktops or with no desktop set counts; one
    // on desktop 0 does not.
    return !desktop || *desktop == kAllDesktops || *desktop == current;
}

bool windowManagerAnswers(Connection& c, WaitClock::time_point deadline) {
    const xcb_atom_t check = c.atom("_NET_SUPPORTING_WM_CHECK");
    auto onRoot = readCardinals(c, c.root(), check, XCB_ATOM_WINDOW, deadline);
    if (onRoot.empty() || onRoot[0] == 0) return false;
    // A window manager that exited may leave its property on the root. The window named there must
    // carry the same property pointing at itself, which a destroyed window cannot do.
    auto onChild = readCardinals(c, onRoot[0], check, XCB_ATOM_WINDOW, deadline);
    return !onChild.empty() && onChild[0] == onRoot[0];
}

xcb_window_t readActiveWindow(Connection& c, WaitClock::time_point deadline) {
    auto active = readCardinals(c, c.root(), c.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, deadline);
    if (!active.empty() && active[0] != 0) return active[0];
    auto focus = waitReply<xcb_get_input_focus_reply_t>(c.raw(), xcb_get_input_focus(c.raw()),
                                                        deadline);
    // Focus values 0 (none) and 1 (pointer root) are not windows, so only larger ones are
    // returned; 0 stands for no active window.
    return focus && focus->focus > XCB_INPUT_FOCUS_POINTER_ROOT ? focus->focus : 0;
}

std::optional<ClientSnapshot> readClients(Connection& c, WaitClock::time_point deadline) {
    ClientSnapshot snapshot;
    snapshot.managed = windowManagerAnswers(c, deadline);
    bool listed = false;
    std::vector<xcb_window_t> ids;
    if (snapshot.managed) {
        ids = clientsRootList(c, "_NET_CLIENT_LIST_STACKING", deadline, listed);
        // This list is in mapping order, not stacking order, so it is only the second choice. The
        // order of the ids becomes the order of snapshot.windows.
        if (!listed) ids = clientsRootList(c, "_NET_CLIENT_LIST", deadline, listed);
    }
    // Also taken when a window manager answers but publishes neither list.
    if (!listed) ids = clientsTopLevel(c, deadline);
    // A list that came too late looks just like an empty one, so the call stops here before
    // sending requests for it.
    if (WaitClock::now() >= deadline) return std::nullopt;
    std::vector<ClientsPending> pending;
    pending.reserve(ids.size());
    // Sending everything first lets twenty windows share roughly one round trip; asking and
    // waiting window by window would take twenty.
    for (xcb_window_t id : ids) pending.push_back(clientsSend(c, id));
    // A window that closed after the list was read gives nullopt and is simply left out; that does
    // not fail the snapshot.
    for (auto& p : pending)
        if (auto window = clientsCollect(c, p, deadline, nullptr))
            snapshot.windows.push_back(std::move(*window));
    snapshot.active = readActiveWindow(c, deadline);
    // A count of 0 is ignored and the default kept. The current desktop below has no such test,
    // because 0 is its valid first index.
    if (auto n = readCardinals(c, c.root(), c.atom("_NET_NUMBER_OF_DESKTOPS"), XCB_ATOM_CARDINAL,
                               deadline);
        !n.empty() && n[0] > 0)
        snapshot.desktops = n[0];
    if (auto n = readCardinals(c, c.root(), c.atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL,
                               deadline);
        !n.empty())
        snapshot.currentDesktop = n[0];
    // A reply that did not come in time left a window or a figure out: no snapshot, rather
    // than one that misses windows which are there.
    if (WaitClock::now() >= deadline) return std::nullopt;
    return snapshot;
}

std::optional<ClientWindow> readClient(Connection& c, xcb_window_t window,
                                       WaitClock::time_point deadline, bool* gone) {
    ClientsPending p = clientsSend(c, window);
    return clientsCollect(c, p, deadline, gone);
}

void sendToRoot(Connection& c, xcb_window_t window, const char* type,
                std::array<std::uint32_t, 5> data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    // Names the window the request is about. The event itself goes to the root, where the window
    // manager listens.
    message.window = window;
    message.type = c.atom(type);
    for (std::size_t i = 0; i < 5; ++i) message.data.data32[i] = data[i];
    // The substructure masks are what EWMH prescribes for such requests: the window manager has
    // selected them on the root, so it receives the event. No answer comes back, so a caller that
    // needs the effect has to read the window again.
    xcb_send_event(c.raw(), 0, c.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    c.flush();
}

}  // namespace platform::x11
