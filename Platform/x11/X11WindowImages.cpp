#include "Platform/x11/X11WindowImages.h"

#include <xcb/composite.h>

#include <chrono>
#include <cmath>

#include "Platform/x11/X11Capture.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11Shared.h"
#include "Platform/x11/X11Wait.h"

namespace platform::x11 {

namespace {

constexpr double kImagesReplySeconds = 1;

double imagesSteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Whether a compositing manager owns the screen (and so keeps every window redirected).
bool imagesComposited(Connection& c) {
    const xcb_atom_t selection = c.atom("_NET_WM_CM_S" + std::to_string(c.screenNumber()));
    auto owner = waitReply<xcb_get_selection_owner_reply_t>(
        c.raw(), xcb_get_selection_owner(c.raw(), selection), waitDeadline(kImagesReplySeconds));
    return owner && owner->owner != XCB_NONE;
}

}  // namespace

X11WindowImages::X11WindowImages(std::shared_ptr<SharedState> shared) : shared_(std::move(shared)) {}

X11WindowImages::~X11WindowImages() {
    std::lock_guard lock(mutex_);
    if (!connection_ || connection_->broken()) return;
    for (auto& [top, watched] : watched_) release(*connection_, top, watched);
    connection_->sync();
}

Connection* X11WindowImages::connection() {
    if (connection_ && connection_->broken()) {
        grab_.reset();
        connection_.reset();
        watched_.clear();
    }
    if (connection_) return connection_.get();
    std::string error;
    connection_ = Connection::open(shared_->display(), error);
    if (!connection_) return nullptr;
    xcb_connection_t* raw = connection_->raw();
    const auto deadline = waitDeadline(kImagesReplySeconds);
    // Names a window's pixmap from 0.2 on.
    auto composite = waitReply<xcb_composite_query_version_reply_t>(
        raw, xcb_composite_query_version(raw, 0, 4), deadline);
    composite_ = composite && (composite->major_version > 0 || composite->minor_version >= 2);
    auto damage = waitReply<xcb_damage_query_version_reply_t>(
        raw, xcb_damage_query_version(raw, 1, 1), deadline);
    damage_ = damage != nullptr;
    if (const auto* data = xcb_get_extension_data(raw, &xcb_damage_id); data && data->present)
        damageEvent_ = data->first_event;
    else
        damage_ = false;
    grab_ = std::make_unique<ScreenGrab>(*connection_);
    return connection_.get();
}

bool X11WindowImages::hasWindowImage() {
    std::lock_guard lock(mutex_);
    return connection() != nullptr;
}

int X11WindowImages::reads() const {
    std::lock_guard lock(mutex_);
    return reads_;
}

bool X11WindowImages::redirects(xcb_window_t window) {
    std::lock_guard lock(mutex_);
    Connection* c = connection();
    if (!c) return false;
    auto found = watched_.find(topLevelOf(*c, window));
    return found != watched_.end() && found->second.redirectedHere;
}

xcb_window_t X11WindowImages::topLevelOf(Connection& c, xcb_window_t window) {
    const auto deadline = waitDeadline(kImagesReplySeconds);
    for (int depth = 0; depth < 16 && window != 0; ++depth) {
        auto tree = waitReply<xcb_query_tree_reply_t>(c.raw(), xcb_query_tree(c.raw(), window),
                                                      deadline);
        if (!tree) return 0;
        if (tree->parent == c.root() || tree->parent == XCB_NONE) return window;
        window = tree->parent;
    }
    return 0;
}

void X11WindowImages::watch(Connection& c, xcb_window_t top) {
    Watched watched;
    if (composite_ && !imagesComposited(c)) {
        // Automatic: the server still shows the window as before, from its own pixmap.
        auto failed = xcb_request_check(
            c.raw(), xcb_composite_redirect_window_checked(c.raw(), top,
                                                           XCB_COMPOSITE_REDIRECT_AUTOMATIC));
        watched.redirectedHere = failed == nullptr;
        std::free(failed);
    }
    if (damage_) {
        watched.damage = xcb_generate_id(c.raw());
        xcb_damage_create(c.raw(), watched.damage, top, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    }
    watched_[top] = std::move(watched);
}

void X11WindowImages::release(Connection& c, xcb_window_t top, Watched& watched) {
    if (watched.damage) xcb_damage_destroy(c.raw(), watched.damage);
    if (watched.redirectedHere)
        xcb_composite_unredirect_window(c.raw(), top, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    watched.damage = 0;
    watched.redirectedHere = false;
}

void X11WindowImages::catchUp(Connection& c) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(c.raw())) {
        if (damage_ && (event->response_type & 0x7F) == damageEvent_ + XCB_DAMAGE_NOTIFY) {
            const auto* notice = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            for (auto& [top, watched] : watched_)
                if (watched.damage == notice->damage) {
                    watched.drawn = true;
                    xcb_damage_subtract(c.raw(), watched.damage, XCB_NONE, XCB_NONE);
                }
        }
        std::free(event);
    }
    const double now = imagesSteadySeconds();
    for (auto it = watched_.begin(); it != watched_.end();) {
        if (now - it->second.usedAt > kKeepSeconds) {
            release(c, it->first, it->second);
            it = watched_.erase(it);
        } else {
            ++it;
        }
    }
    c.flush();
}

std::optional<drawing::Image> X11WindowImages::read(Connection& c, xcb_window_t window,
                                                    xcb_window_t top, std::uint32_t options,
                                                    const Rect& rect) {
    const auto deadline = waitDeadline(kImagesReplySeconds);
    auto attributes = waitReply<xcb_get_window_attributes_reply_t>(
        c.raw(), xcb_get_window_attributes(c.raw(), window), deadline);
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return std::nullopt;
    const bool clientOnly = (options & kWindowImageBoundsIgnoreFraming) != 0;
    const xcb_window_t shown = clientOnly ? window : top;
    auto geometry = waitReply<xcb_get_geometry_reply_t>(c.raw(), xcb_get_geometry(c.raw(), shown),
                                                        deadline);
    auto inTop = waitReply<xcb_translate_coordinates_reply_t>(
        c.raw(), xcb_translate_coordinates(c.raw(), shown, top, 0, 0), deadline);
    auto onRoot = waitReply<xcb_translate_coordinates_reply_t>(
        c.raw(), xcb_translate_coordinates(c.raw(), shown, c.root(), 0, 0), deadline);
    if (!geometry || !inTop || !onRoot) return std::nullopt;
    // What of it to take, in its own pixels: all of it, or what `rect` holds of it.
    Rect part(0, 0, geometry->width, geometry->height);
    if (!rect.isNull()) {
        const Layout layout = shared_->layout();
        const Point origin = layout.toDisplay(Point(onRoot->dst_x, onRoot->dst_y));
        const Rect cut = rect.intersection(Rect(origin, part.size));
        if (cut.isNull() || cut.isEmpty()) return std::nullopt;
        part = Rect(std::floor(cut.minX() - origin.x), std::floor(cut.minY() - origin.y),
                    std::round(cut.width()), std::round(cut.height()));
    }
    drawing::Bitmap pixels;
    bool got = false;
    if (composite_) {
        const xcb_pixmap_t pixmap = xcb_generate_id(c.raw());
        auto failed = xcb_request_check(
            c.raw(), xcb_composite_name_window_pixmap_checked(c.raw(), top, pixmap));
        if (!failed) {
            got = grab_->grabDrawable(pixmap, inTop->dst_x + static_cast<int>(part.minX()),
                                      inTop->dst_y + static_cast<int>(part.minY()),
                                      static_cast<int>(part.width()),
                                      static_cast<int>(part.height()), pixels);
            xcb_free_pixmap(c.raw(), pixmap);
        }
        std::free(failed);
    } else {
        // No composite: what shows of the window on screen.
        got = grab_->grabDrawable(shown, static_cast<int>(part.minX()),
                                  static_cast<int>(part.minY()), static_cast<int>(part.width()),
                                  static_cast<int>(part.height()), pixels);
    }
    if (!got) return std::nullopt;
    ++reads_;
    return drawing::Image::fromBitmap(std::move(pixels), 1, "window " + std::to_string(window));
}

std::optional<drawing::Image> X11WindowImages::windowImage(std::uint32_t id, std::uint32_t options,
                                                           const Rect& rect) {
    std::lock_guard lock(mutex_);
    Connection* c = connection();
    if (!c) return std::nullopt;
    catchUp(*c);
    const xcb_window_t top = topLevelOf(*c, id);
    if (top == 0) return std::nullopt;
    if (!watched_.count(top)) watch(*c, top);
    Watched& watched = watched_[top];
    watched.usedAt = imagesSteadySeconds();
    // Nothing drew since the last picture of the same part: it still holds.
    if (damage_ && !watched.drawn && watched.last && watched.lastOptions == options &&
        watched.lastRect == rect)
        return watched.last;
    auto image = read(*c, id, top, options, rect);
    watched.drawn = !damage_;
    watched.last = image;
    watched.lastOptions = options;
    watched.lastRect = rect;
    return image;
}

}  // namespace platform::x11
