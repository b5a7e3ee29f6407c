#include "Platform/x11/X11Pasteboard.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <functional>
#include <map>
#include <string_view>
#include <utility>

#include "Platform/foundation/Console.h"
#include "Platform/foundation/Text.h"
#include "Platform/freedesktop/DesktopEntries.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11Wait.h"

namespace platform::x11 {

namespace {

using SteadyClock = std::chrono::steady_clock;

// An INCR transfer whose requestor took no piece for this long is dropped.
constexpr double kTransferPatience = 5;
constexpr std::size_t kMaxTransfers = 8;
// How long a write waits for the server to make this program the owner.
constexpr double kOwnWait = 2;
// The longest window class read.
constexpr std::uint32_t kMaxClassBytes = 256;

SteadyClock::time_point after(double seconds) {
    return SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                    std::chrono::duration<double>(seconds));
}

// UTF-8 as Latin-1: what Latin-1 has no character for, and broken bytes, become "?".
std::string toLatin1(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        // Latin-1's upper half is among the two-byte sequences.
        if ((lead & 0xE0) == 0xC0 && i + 1 < utf8.size() && (byte(i + 1) & 0xC0) == 0x80) {
            const unsigned code = ((lead & 0x1Fu) << 6) | (byte(i + 1) & 0x3Fu);
            out.push_back(code >= 0x80 && code < 0x100 ? static_cast<char>(code) : '?');
            i += 2;
            continue;
        }
        out.push_back('?');
        for (++i; i < utf8.size() && (byte(i) & 0xC0) == 0x80; ++i) {
        }
    }
    return out;
}

std::string fromLatin1(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else {
            out.push_back(static_cast<char>(0xC0 | (b >> 6)));
            out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

// A 1×1 input-only window off screen that receives `events`.
xcb_window_t makeWindow(Connection& c, std::uint32_t events) {
    const xcb_window_t window = xcb_generate_id(c.raw());
    xcb_create_window(c.raw(), XCB_COPY_FROM_PARENT, window, c.root(), -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    return window;
}

// The next event `wanted` takes, others dropped; null at `deadline` or when the server goes.
xcb_generic_event_t* nextEvent(Connection& c, SteadyClock::time_point deadline,
                               const std::function<bool(xcb_generic_event_t*)>& wanted) {
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c.raw())) {
            if (wanted(event)) return event;
            std::free(event);
        }
        if (c.broken()) return nullptr;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now())
                .count();
        if (left <= 0) return nullptr;
        pollfd fd{c.fd(), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(std::min<long long>(left, 1000)) + 1);
    }
}

std::uint8_t typeOf(const xcb_generic_event_t* event) {
    return event->response_type & 0x7F;
}

// Whether `a` is a later server time than `b` (the 32 bits wrap).
bool laterThan(xcb_timestamp_t a, xcb_timestamp_t b) {
    return static_cast<std::int32_t>(a - b) > 0;
}

}  // namespace

// The selection's owner: its own connection, window and thread.
class X11Pasteboard::Owner {
public:
    Owner(std::unique_ptr<Connection> connection, X11Pasteboard& board, const std::string& selection)
        : c_(std::move(connection)), board_(board) {
        xcb_connection_t* raw = c_->raw();
        clipboard_ = c_->atom(selection);
        targets_ = c_->atom("TARGETS");
        utf8_ = c_->atom("UTF8_STRING");
        text_ = c_->atom("TEXT");
        timestamp_ = c_->atom("TIMESTAMP");
        incr_ = c_->atom("INCR");
        stamp_ = c_->atom("_KESTRAMOND_STAMP");
        window_ = makeWindow(*c_, XCB_EVENT_MASK_PROPERTY_CHANGE);
        if (const auto* fixes = xcb_get_extension_data(raw, &xcb_xfixes_id))
            fixesEventBase_ = fixes->first_event;
        xcb_xfixes_select_selection_input(
            raw, window_, clipboard_,
            XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        // A piece must fit in one request of the core protocol, with room for its header.
        const std::size_t requestBytes =
            std::size_t{xcb_get_setup(raw)->maximum_request_length} * 4;
        piece_ = requestBytes > 1024 ? requestBytes - 1024 : 1024;
        c_->sync();
        wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        thread_ = std::thread([this] { run(); });
    }

    ~Owner() {
        stop_.store(true);
        poke();
        if (thread_.joinable()) thread_.join();
        if (wake_ >= 0) ::close(wake_);
    }

    // Asks for the selection to hold `text` (none: let it go); the request's number.
    std::uint64_t want(std::shared_ptr<const std::string> text) {
        std::uint64_t number = 0;
        {
            std::lock_guard lock(mutex_);
            wanted_ = std::move(text);
            number = ++wantedNumber_;
        }
        poke();
        return number;
    }

    // Waits until request `number` was carried out; whether this program owns the selection.
    bool waitFor(std::uint64_t number, double seconds) {
        std::unique_lock lock(mutex_);
        const bool done = done_.wait_until(lock, after(seconds),
                                           [&] { return appliedNumber_ >= number || dead_; });
        return done && !dead_ && appliedOwned_;
    }

    std::shared_ptr<const std::string> wanted() const {
        std::lock_guard lock(mutex_);
        return wanted_;
    }

    std::size_t piece() const { return piece_; }

private:
    struct Transfer {
        xcb_atom_t type = 0;
        std::shared_ptr<const std::string> data;
        std::size_t offset = 0;
        SteadyClock::time_point lastMove;
    };
    using TransferKey = std::pair<xcb_window_t, xcb_atom_t>;

    void poke() const {
        const std::uint64_t one = 1;
        if (wake_ < 0) return;
        [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
    }

    void run() {
        xcb_connection_t* raw = c_->raw();
        while (!stop_.load()) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(raw)) {
                handle(event);
                std::free(event);
            }
            dropStale();
            c_->flush();
            if (c_->broken()) {
                board_.owned_.store(false);
                std::lock_guard lock(mutex_);
                dead_ = true;
                done_.notify_all();
                return;
            }
            std::array<pollfd, 2> fds{{{c_->fd(), POLLIN, 0}, {wake_, POLLIN, 0}}};
            ::poll(fds.data(), fds.size(), transfers_.empty() ? -1 : 1000);
            if (fds[1].revents & POLLIN) {
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t read = ::read(wake_, &count, sizeof count);
                apply();
            }
        }
    }

    // Carries out the latest request: lets the selection go, or asks the server for a time to
    // take it at (the answer comes as a property notice on the own window).
    void apply() {
        std::shared_ptr<const std::string> text;
        std::uint64_t number = 0;
        {
            std::lock_guard lock(mutex_);
            text = wanted_;
            number = wantedNumber_;
        }
        if (number == takenNumber_) return;
        takenNumber_ = number;
        if (!text) {
            if (board_.owned_.exchange(false))
                xcb_set_selection_owner(c_->raw(), XCB_NONE, clipboard_, ownedSince_);
            held_.reset();
            finish(number, false);
            return;
        }
        held_ = std::move(text);
        stampFor_ = number;
        xcb_change_property(c_->raw(), XCB_PROP_MODE_APPEND, window_, stamp_, XCB_ATOM_STRING, 8, 0,
                            nullptr);
    }

    void takeAt(xcb_timestamp_t time) {
        const std::uint64_t number = std::exchange(stampFor_, 0);
        if (number == 0 || !held_) return;
        xcb_connection_t* raw = c_->raw();
        xcb_set_selection_owner(raw, window_, clipboard_, time);
        // XCB's own wait, inside this connection's event loop: the bounded wait, reading the
        // socket itself, left the requests of a paste that came meanwhile unheard (an xterm's
        // paste then never ended the ring).
        Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(raw, xcb_get_selection_owner(raw, clipboard_), nullptr));
        const bool owned = owner && owner->owner == window_;
        if (owned) ownedSince_ = time;
        board_.owned_.store(owned);
        finish(number, owned);
    }

    void finish(std::uint64_t number, bool owned) {
        std::lock_guard lock(mutex_);
        appliedNumber_ = std::max(appliedNumber_, number);
        appliedOwned_ = owned;
        done_.notify_all();
    }

    void handle(xcb_generic_event_t* event) {
        const std::uint8_t type = typeOf(event);
        if (type == 0) {
            // An error: most likely a requestor's window that went away mid-transfer.
            const auto* error = reinterpret_cast<xcb_generic_error_t*>(event);
            dropTransfersOf(error->resource_id);
        } else if (type == XCB_SELECTION_REQUEST) {
            answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
        } else if (type == XCB_SELECTION_CLEAR) {
            const auto* clear = reinterpret_cast<xcb_selection_clear_event_t*>(event);
            if (clear->selection == clipboard_ && clear->owner == window_) {
                board_.owned_.store(false);
                held_.reset();
            }
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto* notice = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (notice->window == window_ && notice->atom == stamp_)
                takeAt(notice->time);
            else if (notice->state == XCB_PROPERTY_DELETE)
                nextPiece({notice->window, notice->atom});
        } else if (fixesEventBase_ != 0 && type == fixesEventBase_ + XCB_XFIXES_SELECTION_NOTIFY) {
            const auto* notice = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(event);
            // This program's own writes are counted where they are made.
            if (notice->selection == clipboard_ && notice->owner != window_) ++board_.changes_;
        }
    }

    void answer(const xcb_selection_request_event_t& request) {
        // Obsolete requestors name no property: the target's name is used.
        const xcb_atom_t property =
            request.property == XCB_NONE ? request.target : request.property;
        const bool ours =
            request.selection == clipboard_ && request.owner == window_ && held_ &&
            board_.owned_.load() &&
            (request.time == XCB_CURRENT_TIME || !laterThan(ownedSince_, request.time));
        const bool served = ours && serve(request.requestor, property, request.target);
        xcb_selection_notify_event_t notice{};
        notice.response_type = XCB_SELECTION_NOTIFY;
        notice.time = request.time;
        notice.requestor = request.requestor;
        notice.selection = request.selection;
        notice.target = request.target;
        notice.property = served ? property : xcb_atom_t{XCB_NONE};
        sendEvent(c_->raw(), false, request.requestor, XCB_EVENT_MASK_NO_EVENT, notice);
    }

    bool serve(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target) {
        xcb_connection_t* raw = c_->raw();
        if (target == targets_) {
            const std::array<xcb_atom_t, 5> offered = {targets_, timestamp_, utf8_, text_,
                                                       XCB_ATOM_STRING};
            xcb_change_property(raw, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM, 32,
                                offered.size(), offered.data());
            return true;
        }
        if (target == timestamp_) {
            xcb_change_property(raw, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_INTEGER,
                                32, 1, &ownedSince_);
            return true;
        }
        if (target == utf8_ || target == text_) return put(requestor, property, utf8_, held_);
        if (target == XCB_ATOM_STRING)
            return put(requestor, property, XCB_ATOM_STRING,
                       std::make_shared<const std::string>(toLatin1(*held_)));
        return false;
    }

    // Writes `data` whole, or announces it by INCR and writes it in pieces, each once the
    // requestor deleted the one before.
    bool put(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
             std::shared_ptr<const std::string> data) {
        xcb_connection_t* raw = c_->raw();
        if (data->size() <= piece_) {
            xcb_change_property(raw, XCB_PROP_MODE_REPLACE, requestor, property, type, 8,
                                static_cast<std::uint32_t>(data->size()), data->data());
            return true;
        }
        const TransferKey key{requestor, property};
        if (transfers_.size() >= kMaxTransfers && !transfers_.count(key)) return false;
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(raw, requestor, XCB_CW_EVENT_MASK, &events);
        const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(data->size(), ~0u));
        xcb_change_property(raw, XCB_PROP_MODE_REPLACE, requestor, property, incr_, 32, 1, &size);
        transfers_[key] = Transfer{type, std::move(data), 0, SteadyClock::now()};
        return true;
    }

    void nextPiece(const TransferKey& key) {
        auto found = transfers_.find(key);
        if (found == transfers_.end()) return;
        Transfer& transfer = found->second;
        const std::size_t length = std::min(piece_, transfer.data->size() - transfer.offset);
        xcb_change_property(c_->raw(), XCB_PROP_MODE_REPLACE, key.first, key.second, transfer.type,
                            8, static_cast<std::uint32_t>(length),
                            transfer.data->data() + transfer.offset);
        transfer.offset += length;
        transfer.lastMove = SteadyClock::now();
        // The empty piece ends the transfer.
        if (length == 0) endTransfer(found);
    }

    void endTransfer(std::map<TransferKey, Transfer>::iterator at) {
        const xcb_window_t requestor = at->first.first;
        transfers_.erase(at);
        const bool more = std::any_of(transfers_.begin(), transfers_.end(),
                                      [&](const auto& t) { return t.first.first == requestor; });
        if (more) return;
        const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(c_->raw(), requestor, XCB_CW_EVENT_MASK, &none);
    }

    void dropTransfersOf(std::uint32_t window) {
        std::erase_if(transfers_, [&](const auto& t) { return t.first.first == window; });
    }

    void dropStale() {
        const auto now = SteadyClock::now();
        for (auto it = transfers_.begin(); it != transfers_.end();) {
            const auto next = std::next(it);
            if (std::chrono::duration<double>(now - it->second.lastMove).count() >
                kTransferPatience)
                endTransfer(it);
            it = next;
        }
    }

    std::unique_ptr<Connection> c_;
    X11Pasteboard& board_;
    xcb_window_t window_ = 0;
    xcb_atom_t clipboard_ = 0, targets_ = 0, utf8_ = 0, text_ = 0, timestamp_ = 0, incr_ = 0,
               stamp_ = 0;
    std::uint8_t fixesEventBase_ = 0;
    std::size_t piece_ = 0;
    int wake_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;

    mutable std::mutex mutex_;
    std::condition_variable done_;
    std::shared_ptr<const std::string> wanted_;  // guarded by `mutex_`
    std::uint64_t wantedNumber_ = 0;             // guarded by `mutex_`
    std::uint64_t appliedNumber_ = 0;            // guarded by `mutex_`
    bool appliedOwned_ = false;                  // guarded by `mutex_`
    bool dead_ = false;                          // guarded by `mutex_`

    // The thread's own.
    std::uint64_t takenNumber_ = 0;
    std::uint64_t stampFor_ = 0;
    std::shared_ptr<const std::string> held_;
    xcb_timestamp_t ownedSince_ = XCB_CURRENT_TIME;
    std::map<TransferKey, Transfer> transfers_;
};

std::unique_ptr<X11Pasteboard> X11Pasteboard::open(const std::string& display, std::string& error,
                                                   const std::string& selection) {
    auto owning = Connection::open(display, error);
    if (!owning) return nullptr;
    auto reading = Connection::open(display, error);
    if (!reading) return nullptr;
    std::unique_ptr<X11Pasteboard> made(new X11Pasteboard);
    made->selectionName_ = selection;
    made->clipboard_ = reading->atom(selection);
    made->utf8_ = reading->atom("UTF8_STRING");
    made->incr_ = reading->atom("INCR");
    made->landing_ = reading->atom("_KESTRAMOND_" + selection);
    made->wmClass_ = reading->atom("WM_CLASS");
    made->readerWindow_ = makeWindow(*reading, XCB_EVENT_MASK_PROPERTY_CHANGE);
    reading->sync();
    made->reader_ = std::move(reading);
    made->owner_ = std::make_unique<Owner>(std::move(owning), *made, selection);
    return made;
}

X11Pasteboard::~X11Pasteboard() {
    owner_.reset();
}

void X11Pasteboard::clearContents() {
    ++changes_;
    owner_->want(nullptr);
}

void X11Pasteboard::setString(const std::string& text) {
    ++changes_;
    const std::uint64_t number = owner_->want(std::make_shared<const std::string>(text));
    if (!owner_->waitFor(number, kOwnWait))
        Console::write(selectionName_ == "CLIPBOARD"
                           ? "Kestramond: Could not take the X clipboard; the text was not copied."
                           : "Kestramond: Could not take the X " + selectionName_ +
                                 " selection; the selected text is not offered.");
}

std::optional<std::string> X11Pasteboard::string() const {
    if (owned_.load()) {
        if (auto text = owner_->wanted()) return *text;
    }
    std::lock_guard lock(readMutex_);
    if (!reader_ || reader_->broken()) return std::nullopt;
    for (const xcb_atom_t target : {xcb_atom_t{utf8_}, xcb_atom_t{XCB_ATOM_STRING}}) {
        bool refused = false;
        auto fetched = fetch(target, refused);
        if (refused) continue;
        if (!fetched) return std::nullopt;
        if (fetched->type == XCB_ATOM_STRING) return fromLatin1(fetched->bytes);
        if (!text::isValidUtf8(fetched->bytes)) return std::nullopt;
        return std::move(fetched->bytes);
    }
    return std::nullopt;
}

std::optional<X11Pasteboard::Fetched> X11Pasteboard::fetch(std::uint32_t target,
                                                           bool& refused) const {
    Connection& c = *reader_;
    xcb_connection_t* raw = c.raw();
    // What an earlier read left behind (it gave up on a slow owner) is no answer to this one.
    while (xcb_generic_event_t* stale = xcb_poll_for_event(raw)) std::free(stale);
    xcb_delete_property(raw, readerWindow_, landing_);
    xcb_convert_selection(raw, readerWindow_, clipboard_, target, landing_, XCB_CURRENT_TIME);
    c.flush();
    xcb_generic_event_t* answer =
        nextEvent(c, after(kReadPatience), [&](xcb_generic_event_t* event) {
            if (typeOf(event) != XCB_SELECTION_NOTIFY) return false;
            const auto* notice = reinterpret_cast<xcb_selection_notify_event_t*>(event);
            return notice->requestor == readerWindow_ && notice->selection == clipboard_ &&
                   notice->target == target;
        });
    if (!answer) return std::nullopt;
    const xcb_atom_t property = reinterpret_cast<xcb_selection_notify_event_t*>(answer)->property;
    std::free(answer);
    if (property == XCB_NONE) {
        refused = true;
        return std::nullopt;
    }
    constexpr std::uint32_t kMaxWords = kMaxReadBytes / 4;
    const auto read = [&](bool remove) {
        return Reply<xcb_get_property_reply_t>(replyWithin<xcb_get_property_reply_t>(
            raw, xcb_get_property(raw, remove ? 1 : 0, readerWindow_, landing_,
                                  XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxWords)));
    };
    auto first = read(false);
    if (!first || first->bytes_after > 0) {
        xcb_delete_property(raw, readerWindow_, landing_);
        c.flush();
        return std::nullopt;
    }
    Fetched fetched;
    if (first->type != incr_) {
        fetched.type = first->type;
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(first.get()));
        fetched.bytes.assign(bytes,
                             static_cast<std::size_t>(xcb_get_property_value_length(first.get())));
        xcb_delete_property(raw, readerWindow_, landing_);
        c.flush();
        return fetched;
    }
    // INCR: deleting the announcement asks for the first piece; an empty piece ends.
    xcb_delete_property(raw, readerWindow_, landing_);
    c.flush();
    for (;;) {
        xcb_generic_event_t* notice =
            nextEvent(c, after(kReadPatience), [&](xcb_generic_event_t* event) {
                if (typeOf(event) != XCB_PROPERTY_NOTIFY) return false;
                const auto* n = reinterpret_cast<xcb_property_notify_event_t*>(event);
                return n->window == readerWindow_ && n->atom == landing_ &&
                       n->state == XCB_PROPERTY_NEW_VALUE;
            });
        if (!notice) return std::nullopt;
        std::free(notice);
        auto piece = read(true);
        if (!piece || piece->bytes_after > 0) return std::nullopt;
        const auto length = static_cast<std::size_t>(xcb_get_property_value_length(piece.get()));
        if (length == 0) return fetched;
        if (fetched.bytes.size() + length > kMaxReadBytes) {
            xcb_delete_property(raw, readerWindow_, landing_);
            c.flush();
            return std::nullopt;
        }
        fetched.type = piece->type;
        fetched.bytes.append(static_cast<const char*>(xcb_get_property_value(piece.get())), length);
    }
}

std::string X11Pasteboard::pasteShortcut() const {
    std::lock_guard lock(readMutex_);
    if (!reader_ || reader_->broken()) return "ctrl+v";
    xcb_connection_t* raw = reader_->raw();
    const xcb_window_t root = reader_->root();
    const auto classOf = [&](xcb_window_t window) -> std::optional<std::string> {
        Reply<xcb_get_property_reply_t> reply(replyWithin<xcb_get_property_reply_t>(
            raw,
            xcb_get_property(raw, 0, window, wmClass_, XCB_ATOM_STRING, 0, kMaxClassBytes / 4)));
        if (!reply || reply->type != XCB_ATOM_STRING || reply->format != 8) return std::nullopt;
        return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    };
    // The focus, or (where focus follows the pointer) the window under the pointer.
    Reply<xcb_get_input_focus_reply_t> focus(
        replyWithin<xcb_get_input_focus_reply_t>(raw, xcb_get_input_focus(raw)));
    xcb_window_t window = focus ? focus->focus : xcb_window_t{XCB_NONE};
    if (window == XCB_NONE || window == XCB_INPUT_FOCUS_POINTER_ROOT || window == root) {
        Reply<xcb_query_pointer_reply_t> pointer(
            replyWithin<xcb_query_pointer_reply_t>(raw, xcb_query_pointer(raw, root)));
        window = pointer ? pointer->child : xcb_window_t{XCB_NONE};
    }
    std::optional<std::string> found;
    // Up from the focus to its top-level window, then (a window manager's frame) one level down.
    for (int depth = 0; depth < 16 && window != XCB_NONE && window != root && !found; ++depth) {
        found = classOf(window);
        if (found) break;
        Reply<xcb_query_tree_reply_t> tree(
            replyWithin<xcb_query_tree_reply_t>(raw, xcb_query_tree(raw, window)));
        if (!tree) break;
        if (tree->parent == root || tree->parent == XCB_NONE) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            const int count = std::min(xcb_query_tree_children_length(tree.get()), 64);
            for (int i = 0; i < count && !found; ++i) found = classOf(children[i]);
            break;
        }
        window = tree->parent;
    }
    if (!found) return "ctrl+v";
    // WM_CLASS holds the instance name and the class name, each ending in a zero byte.
    for (std::size_t start = 0; start < found->size();) {
        std::size_t end = found->find('\0', start);
        if (end == std::string::npos) end = found->size();
        if (freedesktop::isTerminalApp(std::string_view(*found).substr(start, end - start)))
            return "ctrl+shift+v";
        start = end + 1;
    }
    return "ctrl+v";
}

}  // namespace platform::x11
