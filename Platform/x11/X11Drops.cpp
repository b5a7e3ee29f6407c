/*
 * Runs the receiving side of a drag as a small state machine driven by handle. An enter message
 * fills drag_, positions move its point and are answered through status, a leave clears it, and a
 * drop asks for the selection and sets reading until the selection notify brings the data. deliver
 * finds the view under the pointer for both hovering and dropping, and finished answers the source
 * and ends the drag. The helpers that answer or look up the target read drag_ without checking it,
 * so they may be called only while it is set.
 */
#include "Platform/x11/X11Drops.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "Platform/appkit/Window.h"
#include "Platform/freedesktop/UriList.h"
#include "Platform/ui/HostingView.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11Shared.h"
#include "Platform/x11/X11TitledWindows.h"
#include "Platform/x11/X11Wait.h"

namespace platform::x11 {

using freedesktop::localFileUris;
using freedesktop::mozUrlText;
using freedesktop::webLinks;

namespace {

// The most types read from a source's XdndTypeList.
constexpr std::uint32_t kDropsMaxTypes = 64;

}  // namespace

X11Drops::X11Drops(Connection& connection, std::shared_ptr<SharedState> shared,
                   TitledWindows& titled)
    : connection_(connection), shared_(std::move(shared)), titled_(titled) {
    for (const char* name : {"XdndAware", "XdndEnter", "XdndPosition", "XdndStatus", "XdndLeave",
                             "XdndDrop", "XdndFinished", "XdndSelection", "XdndTypeList",
                             "XdndActionCopy", "text/uri-list", "text/x-moz-url", "_NETSCAPE_URL",
                             "INCR", "_KESTRAMOND_XDND"})
        connection_.atom(name);
    // The buffer starts zeroed and its last byte is kept back, so a name that fills it still ends
    // in a null. On failure host_ stays empty.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) host_ = host;
}

std::vector<ui::DropItem> X11Drops::fileURLs(const std::string& uriList, const std::string& host) {
    std::vector<ui::DropItem> items;
    for (std::string& uri : localFileUris(uriList, host, kMaxFiles))
        items.push_back({ui::DropItem::Kind::fileURL, std::move(uri), {}});
    return items;
}

std::vector<ui::DropItem> X11Drops::droppedItems(const std::string& type, const std::string& data,
                                                 const std::string& host) {
    std::vector<ui::DropItem> items;
    if (type == "text/uri-list") {
        // Local files win over links: a list with one local file and one web link hands over only
        // the file. Links are looked for only when no local file was found.
        items = fileURLs(data, host);
        if (!items.empty()) return items;
        for (std::string& link : webLinks(data, kMaxFiles))
            items.push_back(ui::DropItem::plainText(std::move(link)));
        return items;
    }
    // A browser's link: the address, then its title on the next line.
    const std::string text = type == "text/x-moz-url" ? mozUrlText(data) : data;
    // Without a newline find gives npos and substr keeps the whole text, so a lone address works
    // too. The title never reaches webLinks.
    const std::string first = text.substr(0, text.find('\n'));
    for (std::string& link : webLinks(first, 1)) items.push_back(ui::DropItem::plainText(std::move(link)));
    return items;
}

xcb_atom_t X11Drops::offeredType(const xcb_client_message_event_t& enter) {
    std::vector<xcb_atom_t> offered;
    // Bit 0 is set when the source has more than three types. Otherwise words 2 to 4 carry them,
    // with unused words left zero.
    if (!(enter.data.data32[1] & 1)) {
        for (int i = 2; i < 5; ++i) offered.push_back(enter.data.data32[i]);
    } else {
        // More than three types: the source lists them on its window.
        xcb_connection_t* raw = connection_.raw();
        Reply<xcb_get_property_reply_t> list(replyWithin<xcb_get_property_reply_t>(
            raw, xcb_get_property(raw, 0, enter.data.data32[0], connection_.atom("XdndTypeList"),
                                  XCB_ATOM_ATOM, 0, kDropsMaxTypes)));
        // A missing property answers with format 0, so this also covers a source that set no list.
        // Only format 32 may be read as atoms.
        if (!list || list->format != 32) return XCB_ATOM_NONE;
        const auto* types = static_cast<const xcb_atom_t*>(xcb_get_property_value(list.get()));
        // The length is in bytes and an atom takes four, so 12 bytes make three types.
        offered.assign(types, types + xcb_get_property_value_length(list.get()) / 4);
    }
    // The order of this list decides, not the source's: a URI list offered last is still chosen
    // over a browser's link offered first.
    for (const char* taken : {"text/uri-list", "text/x-moz-url", "_NETSCAPE_URL"})
        if (std::find(offered.begin(), offered.end(), connection_.atom(taken)) != offered.end())
            return connection_.atom(taken);
    return XCB_ATOM_NONE;
}

// Needs drag_ to be set. Words 0 and 1 hold the target and the flags, so actionAt must be 2 to 4;
// the words not named go out as zero.
void X11Drops::tell(const char* type, std::uint32_t flags, std::uint32_t action, int actionAt) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = drag_->source;
    message.type = connection_.atom(type);
    message.data.data32[0] = drag_->target;
    message.data.data32[1] = flags;
    message.data.data32[actionAt] = action;
    // With an empty event mask the server hands the event to the client that created the source
    // window.
    xcb_send_event(connection_.raw(), 0, drag_->source, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    connection_.flush();
}

// Accepting sends flags 3 and the copy action, refusing sends flags 2 and no action. Words 2 and 3
// stay zero, which is the empty rectangle.
void X11Drops::status(bool accept) {
    // Accepted or not; positions wanted everywhere (no rectangle of silence).
    tell("XdndStatus", (accept ? 1u : 0u) | 2u,
         accept ? connection_.atom("XdndActionCopy") : xcb_atom_t{XCB_ATOM_NONE}, 4);
}

void X11Drops::unlight() {
    // The window is looked up again because it may have closed since the drag entered.
    if (Window* window = titled_.windowOf(drag_->target))
        if (auto* host = dynamic_cast<ui::HostingView*>(window->contentView()))
            host->dragOver(std::nullopt, {});
}

// A refused drop is answered as well, since the source waits for this message before it lets go of
// the data. The reset comes last because unlight and tell both read drag_.
void X11Drops::finished(bool accepted) {
    if (!accepted) unlight();
    tell("XdndFinished", accepted ? 1u : 0u,
         accepted ? connection_.atom("XdndActionCopy") : xcb_atom_t{XCB_ATOM_NONE}, 2);
    drag_.reset();
}

// A null list means the drag is only hovering, and the result then says whether a hosting view is
// under the point. With a list the result is what performDrop returns.
bool X11Drops::deliver(const std::vector<ui::DropItem>* dropped) {
    Window* window = titled_.windowOf(drag_->target);
    if (!window || !window->contentView()) return false;
    // The point in the window (y up), then in the hosting view under it (y down).
    const Point global = shared_->layout().toGlobal(drag_->root);
    // For a window at (100, 200) and 300 high, the global point (150, 450) becomes (50, 250) here,
    // and a flipped content view is asked about (50, 50).
    const Point inWindow{global.x - window->frame().minX(), global.y - window->frame().minY()};
    ui::NativeView* content = window->contentView();
    Point p = inWindow;
    if (content->isFlipped()) p.y = window->frame().height() - p.y;
    ui::NativeView* view = content->hitTest(p);
    if (!view) view = content;
    ui::HostingView* host = nullptr;
    // The hit may be a view nested inside a hosting view, so the search climbs to the nearest
    // ancestor that is one.
    for (ui::NativeView* v = view; v && !host; v = v->superview())
        host = dynamic_cast<ui::HostingView*>(v);
    if (!host) return false;
    const Rect in = host->convertToWindow(host->bounds());
    // maxY is the host's top edge while y runs up, so a host reaching to 300 and a point at 250
    // give a local y of 50.
    const Point local{inWindow.x - in.minX(), in.maxY() - inWindow.y};
    if (!dropped) {
        // What is offered is read only on the drop: a file stands for a URI list meanwhile, a
        // link for a browser's link.
        const bool list = drag_->type == connection_.atom("text/uri-list");
        host->dragOver(local, {list ? ui::DropItem{ui::DropItem::Kind::fileURL, "file:///", {}}
                                    : ui::DropItem::plainText("https://")});
        return true;
    }
    return host->performDrop(local, *dropped);
}

bool X11Drops::handle(const xcb_generic_event_t& event) {
    // The top bit marks events sent by another client, as the drag messages are; without the mask
    // they would match no type below.
    const std::uint8_t type = event.response_type & 0x7F;
    xcb_connection_t* raw = connection_.raw();
    if (type == XCB_SELECTION_NOTIFY) {
        const auto& e = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
        if (!drag_ || !drag_->reading || e.requestor != drag_->target ||
            e.selection != connection_.atom("XdndSelection"))
            return false;
        bool took = false;
        // No property means the source could not convert the data, and the drop is then finished
        // as refused.
        if (e.property != XCB_ATOM_NONE) {
            // The 1 asks the server to delete the property once it is read to the end. The length
            // counts four-byte units, hence the division.
            Reply<xcb_get_property_reply_t> data(replyWithin<xcb_get_property_reply_t>(
                raw, xcb_get_property(raw, 1, drag_->target, e.property, XCB_GET_PROPERTY_TYPE_ANY,
                                      0, kMaxBytes / 4)));
            // A list too long for one read (or sent in pieces) is refused whole.
            if (data && data->format == 8 && data->bytes_after == 0 &&
                data->type != connection_.atom("INCR")) {
                const std::string bytes(static_cast<const char*>(xcb_get_property_value(data.get())),
                                        static_cast<std::size_t>(xcb_get_property_value_length(data.get())));
                // Turns the atom back into the name droppedItems expects. offeredType yields one
                // of three types or none, and a drag with none never starts reading, so the
                // default covers the remaining one.
                std::string type = "_NETSCAPE_URL";
                if (drag_->type == connection_.atom("text/uri-list")) type = "text/uri-list";
                if (drag_->type == connection_.atom("text/x-moz-url")) type = "text/x-moz-url";
                const auto items = droppedItems(type, bytes, host_);
                took = !items.empty() && deliver(&items);
            }
        }
        finished(took);
        return true;
    }
    if (type != XCB_CLIENT_MESSAGE) return false;
    const auto& e = reinterpret_cast<const xcb_client_message_event_t&>(event);
    if (e.format != 32 || !titled_.windowOf(e.window)) return false;
    const xcb_window_t source = e.data.data32[0];
    if (e.type == connection_.atom("XdndEnter")) {
        // The version sits in the top byte: 0x05000001 is version 5 with the flag for more than
        // three types.
        const std::uint32_t version = e.data.data32[1] >> 24;
        if (drag_ && drag_->reading) return true;  // one drop at a time
        drag_.reset();
        // drag_ is already empty here, so the later messages of such a drag are taken but not
        // answered.
        if (version < 3) return true;
        // A drag with no usable type is kept too, so that its positions can be answered with a
        // refusal.
        drag_ = Drag{e.window, source, offeredType(e), {}, false};
        return true;
    }
    // The rest of a drag comes from the source that entered, to the window it entered.
    const bool known = drag_ && drag_->source == source && drag_->target == e.window;
    if (e.type == connection_.atom("XdndPosition")) {
        if (!known || drag_->reading) return true;
        // The word packs x above y, each 16 bits: 0x012C00C8 is (300, 200). The signed casts keep
        // negative coordinates negative.
        drag_->root = Point(static_cast<std::int16_t>(e.data.data32[2] >> 16),
                            static_cast<std::int16_t>(e.data.data32[2] & 0xFFFF));
        status(drag_->type != XCB_ATOM_NONE && deliver(nullptr));
        return true;
    }
    if (e.type == connection_.atom("XdndLeave")) {
        if (known && !drag_->reading) {
            unlight();
            drag_.reset();
        }
        return true;
    }
    if (e.type == connection_.atom("XdndDrop")) {
        if (!known || drag_->reading) return true;
        // The data is read from the drag's selection, and only while the source holds it.
        Reply<xcb_get_selection_owner_reply_t> owner(replyWithin<xcb_get_selection_owner_reply_t>(
            raw, xcb_get_selection_owner(raw, connection_.atom("XdndSelection"))));
        if (drag_->type == XCB_ATOM_NONE || !owner || owner->owner != source) {
            finished(false);
            return true;
        }
        // While this is set, further enters, positions, leaves and drops are swallowed, so the
        // target and type stay as they were until the selection notify comes.
        drag_->reading = true;
        // The source writes the data to the named property on the target window and then sends the
        // selection notify handled above. The last argument is the time stamp carried by the drop
        // message.
        xcb_convert_selection(raw, drag_->target, connection_.atom("XdndSelection"), drag_->type,
                              connection_.atom("_KESTRAMOND_XDND"),
                              e.data.data32[2]);
        connection_.flush();
        return true;
    }
    return false;
}

}  // namespace platform::x11
