#include "Platform/wayland/WaylandPasteboard.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>

#include "Platform/foundation/Console.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/runtime/Semaphore.h"
#include "Platform/wayland/WaylandConnection.h"
#include "Platform/freedesktop/DesktopEntries.h"
#include "wayland/wlr-data-control-unstable-v1-client.h"

namespace platform::wayland {

namespace {

using Steady = std::chrono::steady_clock;

// The names UTF-8 text goes by, the preferred first.
constexpr const char* kPasteboardTextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING",
                                                "text/plain", "TEXT", "STRING"};

WaylandPasteboard& pasteboardOf(void* data) {
    return *static_cast<WaylandPasteboard*>(data);
}

void pasteboardOfferType(void* data, zwlr_data_control_offer_v1* offer, const char* type) {
    pasteboardOf(data).offerType(offer, type);
}
const zwlr_data_control_offer_v1_listener kPasteboardOffer = {pasteboardOfferType};

void pasteboardDataOffer(void* data, zwlr_data_control_device_v1*,
                         zwlr_data_control_offer_v1* offer) {
    pasteboardOf(data).offered(offer);
}
void pasteboardSelection(void* data, zwlr_data_control_device_v1*,
                         zwlr_data_control_offer_v1* offer) {
    pasteboardOf(data).selection(offer);
}
void pasteboardFinished(void*, zwlr_data_control_device_v1*) {}
void pasteboardPrimary(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
    // The primary selection is not followed: its offer is dropped at once.
    if (offer) zwlr_data_control_offer_v1_destroy(offer);
}
const zwlr_data_control_device_v1_listener kPasteboardDevice = {
    pasteboardDataOffer, pasteboardSelection, pasteboardFinished, pasteboardPrimary};

void pasteboardSend(void* data, zwlr_data_control_source_v1* source, const char* type, int fd) {
    pasteboardOf(data).send(source, type, fd);
}
void pasteboardCancelled(void* data, zwlr_data_control_source_v1* source) {
    pasteboardOf(data).cancelled(source);
}
const zwlr_data_control_source_v1_listener kPasteboardSource = {pasteboardSend,
                                                                pasteboardCancelled};

// Runs `body` on the main thread and waits for it, at most `seconds`; false when it had not run
// by then (it may still run later: it must hold what it writes).
template <class Body>
bool pasteboardOnMain(Body&& body, double seconds = 3) {
    if (RunLoop::isMainThread()) {
        body();
        return true;
    }
    auto done = std::make_shared<Semaphore>();
    RunLoop::main().perform([body, done] {
        body();
        done->signal();
    });
    return done->wait(seconds);
}

}  // namespace

std::unique_ptr<WaylandPasteboard> WaylandPasteboard::open(Connection& connection) {
    if (!connection.dataControl || !connection.seat) return nullptr;
    std::unique_ptr<WaylandPasteboard> made(new WaylandPasteboard(connection));
    made->device_ = zwlr_data_control_manager_v1_get_data_device(connection.dataControl,
                                                                 connection.seat);
    zwlr_data_control_device_v1_add_listener(made->device_, &kPasteboardDevice, made.get());
    connection.roundtrip();
    return made;
}

WaylandPasteboard::~WaylandPasteboard() {
    for (Offer& o : offers_) zwlr_data_control_offer_v1_destroy(o.offer);
    if (current_.offer) zwlr_data_control_offer_v1_destroy(current_.offer);
    if (source_) zwlr_data_control_source_v1_destroy(source_);
    if (device_) zwlr_data_control_device_v1_destroy(device_);
    connection_.flush();
}

void WaylandPasteboard::offered(zwlr_data_control_offer_v1* offer) {
    zwlr_data_control_offer_v1_add_listener(offer, &kPasteboardOffer, this);
    offers_.push_back({offer, {}});
}

void WaylandPasteboard::offerType(zwlr_data_control_offer_v1* offer, const char* type) {
    for (Offer& o : offers_)
        if (o.offer == offer && o.types.size() < 64) o.types.emplace_back(type);
}

void WaylandPasteboard::selection(zwlr_data_control_offer_v1* offer) {
    if (current_.offer) zwlr_data_control_offer_v1_destroy(current_.offer);
    current_ = {};
    auto it = std::find_if(offers_.begin(), offers_.end(),
                           [offer](const Offer& o) { return o.offer == offer; });
    if (it != offers_.end()) {
        current_ = std::move(*it);
        offers_.erase(it);
    }
    ++changes_;
}

void WaylandPasteboard::send(zwlr_data_control_source_v1* source, const char*, int fd) {
    if (source != source_) {
        ::close(fd);
        return;
    }
    // The reader is another program: it gets a deadline, not the main thread forever.
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const auto deadline = Steady::now() + std::chrono::seconds(1);
    std::size_t written = 0;
    while (written < text_.size()) {
        const ssize_t n = ::write(fd, text_.data() + written, text_.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) break;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
        if (left <= 0) break;
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
    }
    ::close(fd);
}

void WaylandPasteboard::cancelled(zwlr_data_control_source_v1* source) {
    zwlr_data_control_source_v1_destroy(source);
    if (source == source_) source_ = nullptr;
}

void WaylandPasteboard::setOnMain(const std::optional<std::string>& text) {
    if (source_) zwlr_data_control_source_v1_destroy(source_);
    source_ = nullptr;
    if (!text) {
        zwlr_data_control_device_v1_set_selection(device_, nullptr);
        connection_.roundtrip(1);
        return;
    }
    text_ = *text;
    source_ = zwlr_data_control_manager_v1_create_data_source(connection_.dataControl);
    zwlr_data_control_source_v1_add_listener(source_, &kPasteboardSource, this);
    for (const char* type : kPasteboardTextTypes) zwlr_data_control_source_v1_offer(source_, type);
    zwlr_data_control_device_v1_set_selection(device_, source_);
    // Once the compositor took it, the clipboard is ours (its selection event comes back).
    if (!connection_.roundtrip(1))
        Console::write("Kestramond: The compositor did not take the clipboard in time.");
}

void WaylandPasteboard::clearContents() {
    pasteboardOnMain([this] { setOnMain(std::nullopt); });
}

void WaylandPasteboard::setString(const std::string& text) {
    pasteboardOnMain([this, text] { setOnMain(text); });
}

std::optional<std::string> WaylandPasteboard::string() const {
    // Shared with the block: the main thread may run it after the wait gave up, when this
    // frame is gone.
    auto out = std::make_shared<std::optional<std::string>>();
    if (!pasteboardOnMain([this, out] { *out = readOnMain(); }, kReadPatience * 4))
        return std::nullopt;
    return *out;
}

std::optional<std::string> WaylandPasteboard::readOnMain() const {
    if (source_) return text_;
    if (!current_.offer) return std::nullopt;
    const char* type = nullptr;
    for (const char* wanted : kPasteboardTextTypes)
        if (std::find(current_.types.begin(), current_.types.end(), wanted) != current_.types.end()) {
            type = wanted;
            break;
        }
    if (!type) return std::nullopt;
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return std::nullopt;
    zwlr_data_control_offer_v1_receive(current_.offer, type, pipe[1]);
    ::close(pipe[1]);
    connection_.flush();
    std::string read;
    char buffer[16384];
    for (;;) {
        pollfd p{pipe[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(kReadPatience * 1000));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            ::close(pipe[0]);
            return std::nullopt;
        }
        const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        read.append(buffer, static_cast<std::size_t>(n));
        if (read.size() > kMaxReadBytes) {
            ::close(pipe[0]);
            return std::nullopt;
        }
    }
    ::close(pipe[0]);
    return read;
}

std::string WaylandPasteboard::pasteShortcut() const {
    const std::string app = focusedAppId ? focusedAppId() : std::string();
    return freedesktop::isTerminalApp(app) ? "ctrl+shift+v" : "ctrl+v";
}

}  // namespace platform::wayland
