#include "Platform/x11/testing/Xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string_view>

#include "Platform/foundation/Spawn.h"
#include "Platform/x11/X11Connection.h"

namespace platform::x11::testing {

namespace {

using XvfbSteady = std::chrono::steady_clock;

// Reads the display number Xvfb writes once it takes connections; none when `seconds` pass first
// or it ends.
std::optional<std::string> xvfbReadDisplay(int fd, double seconds) {
    const auto deadline = XvfbSteady::now() + std::chrono::duration_cast<XvfbSteady::duration>(
                                                  std::chrono::duration<double>(seconds));
    std::string text;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - XvfbSteady::now())
                .count();
        if (left <= 0) return std::nullopt;
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(left)) <= 0) continue;
        char buffer[32];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return std::nullopt;
        text.append(buffer, static_cast<std::size_t>(n));
        if (auto end = text.find('\n'); end != std::string::npos) return ":" + text.substr(0, end);
    }
}

// The authority file of this process's servers: one random cookie, for any display (as `xauth`
// writes a wildcard entry). Set as XAUTHORITY, so this process and what it starts hold it.
// Display numbers are shared by every program on the machine and given again as soon as a server
// ends: a client still naming an ended server's display would otherwise reach whichever server
// took its number next, another test program's, and type into it.
// It goes with this process however it ends.
struct XvfbAuthorityFile {
    std::optional<std::string> path;
    std::unique_ptr<TiedRemoval> removal =
        path ? std::make_unique<TiedRemoval>(*path) : nullptr;
};

std::optional<std::string> xvfbAuthority() {
    static const XvfbAuthorityFile file{[]() -> std::optional<std::string> {
        unsigned char cookie[16];
        const int random = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
        if (random < 0) return std::nullopt;
        const bool read = ::read(random, cookie, sizeof cookie) == sizeof cookie;
        ::close(random);
        if (!read) return std::nullopt;
        std::string record;
        const auto field = [&record](const void* bytes, std::size_t size) {
            record += static_cast<char>(size >> 8);
            record += static_cast<char>(size & 0xFF);
            record.append(static_cast<const char*>(bytes), size);
        };
        record += "\xFF\xFF";  // any family
        field("", 0);          // any address
        field("", 0);          // any display
        field("MIT-MAGIC-COOKIE-1", 18);
        field(cookie, sizeof cookie);
        char name[] = "/tmp/kestramond-xauth-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0) return std::nullopt;
        const bool written =
            ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
        ::close(fd);
        if (!written) return std::nullopt;
        ::setenv("XAUTHORITY", name, 1);
        return std::string(name);
    }()};
    return file.path;
}

}  // namespace

std::unique_ptr<Xvfb> Xvfb::start(std::string& why, double seconds) {
    const std::optional<std::string> authority = xvfbAuthority();
    if (!authority) {
        why = "no authority file for the server";
        return nullptr;
    }
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        why = "no pipe";
        return nullptr;
    }
    // Xvfb writes its display number to descriptor 3 once it takes connections.
    std::vector<std::string> args{"Xvfb",     "-displayfd",   "3",         "-screen",
                                  "0",        "1920x1080x24", "-nolisten", "tcp",
                                  "-noreset", "-auth",        *authority};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::unique_ptr<Xvfb> made(new Xvfb);
    SpawnOptions options;
    options.searchPath = true;
    options.lastKept = 3;
    options.tied = true;
    const int spawned = spawnChild(made->pid_, args, actions, options);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        made->pid_ = 0;
        why = "Xvfb cannot be started (is the xvfb package installed?)";
        return nullptr;
    }
    auto display = xvfbReadDisplay(pipeFds[0], seconds);
    ::close(pipeFds[0]);
    if (!display) {
        why = "Xvfb did not take connections";
        return nullptr;
    }
    made->display_ = *display;
    return made;
}

bool Xvfb::installed() {
    const char* path = std::getenv("PATH");
    std::string_view left = path ? path : "/usr/bin:/bin";
    while (!left.empty()) {
        const std::size_t colon = left.find(':');
        const std::string_view folder = left.substr(0, colon);
        if (!folder.empty() && ::access((std::string(folder) + "/Xvfb").c_str(), X_OK) == 0)
            return true;
        if (colon == std::string_view::npos) break;
        left.remove_prefix(colon + 1);
    }
    return false;
}

Xvfb::~Xvfb() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

bool Xvfb::kill() {
    if (pid_ <= 0) return true;
    ::kill(pid_, SIGKILL);
    const bool gone = ::waitpid(pid_, nullptr, 0) == pid_;
    pid_ = 0;
    return gone;
}

// ---- Client ----------------------------------------------------------------------------------

drawing::Bitmap crop(const drawing::Bitmap& screen, const Rect& rect) {
    drawing::Bitmap out(static_cast<int>(rect.width()), static_cast<int>(rect.height()));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixels[static_cast<std::size_t>(y) * out.width + x] =
                screen.at(static_cast<int>(rect.minX()) + x, static_cast<int>(rect.minY()) + y);
    return out;
}

std::unique_ptr<Client> Client::open(const std::string& display) {
    xcb_connection_t* raw = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(raw)) {
        xcb_disconnect(raw);
        return nullptr;
    }
    std::unique_ptr<Client> made(new Client);
    made->connection_ = raw;
    made->root_ = xcb_setup_roots_iterator(xcb_get_setup(raw)).data->root;
    return made;
}

Client::~Client() {
    if (connection_) xcb_disconnect(connection_);
}

void Client::sync() {
    Reply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

std::uint8_t Client::keyCode(std::uint32_t keysym) {
    return keyCodeOn(connection_, keysym);
}

std::uint8_t Client::keyCodeOn(xcb_connection_t* c, std::uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr));
    if (!map) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    const int per = map->keysyms_per_keycode;
    for (int i = 0; i < count; ++i)
        if (syms[i * per] == keysym) return static_cast<std::uint8_t>(setup->min_keycode + i);
    return 0;
}

void Client::key(std::uint32_t keysym, bool down) {
    xcb_test_fake_input(connection_, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keyCode(keysym),
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void Client::keyAt(std::uint8_t xKeyCode, bool down) {
    xcb_test_fake_input(connection_, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, xKeyCode,
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void Client::setWorkArea(const std::optional<Rect>& area) {
    const char name[] = "_NET_WORKAREA";
    Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr));
    if (!atom) return;
    if (!area) {
        xcb_delete_property(connection_, root_, atom->atom);
    } else {
        const std::uint32_t v[4] = {static_cast<std::uint32_t>(area->minX()),
                                    static_cast<std::uint32_t>(area->minY()),
                                    static_cast<std::uint32_t>(area->width()),
                                    static_cast<std::uint32_t>(area->height())};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, atom->atom,
                            XCB_ATOM_CARDINAL, 32, 4, v);
    }
    sync();
}

bool Client::grabKey(std::uint8_t xKeyCode, std::uint16_t modifiers) {
    Reply<xcb_generic_error_t> error(xcb_request_check(
        connection_, xcb_grab_key_checked(connection_, 0, root_, modifiers, xKeyCode,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    return !error;
}

std::uint32_t Client::symbolAt(std::uint8_t xKeyCode) {
    Reply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, xKeyCode, 1), nullptr));
    if (!map || xcb_get_keyboard_mapping_keysyms_length(map.get()) < 1) return 0;
    return xcb_get_keyboard_mapping_keysyms(map.get())[0];
}

std::uint16_t Client::modifiersAt(std::uint8_t xKeyCode) {
    Reply<xcb_get_modifier_mapping_reply_t> map(xcb_get_modifier_mapping_reply(
        connection_, xcb_get_modifier_mapping(connection_), nullptr));
    if (!map) return 0;
    const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(map.get());
    std::uint16_t mask = 0;
    for (int row = 0; row < 8; ++row)
        for (int i = 0; i < map->keycodes_per_modifier; ++i)
            if (keys[row * map->keycodes_per_modifier + i] == xKeyCode)
                mask = static_cast<std::uint16_t>(mask | (1u << row));
    return mask;
}

void Client::chord(const std::vector<std::uint32_t>& keysyms) {
    for (auto keysym : keysyms) key(keysym, true);
    for (auto it = keysyms.rbegin(); it != keysyms.rend(); ++it) key(*it, false);
}

void Client::tap(std::uint32_t keysym) {
    key(keysym, true);
    key(keysym, false);
}

void Client::moveTo(int x, int y) {
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                        static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
    sync();
}

void Client::warpTo(int x, int y) {
    xcb_warp_pointer(connection_, XCB_NONE, root_, 0, 0, 0, 0, static_cast<std::int16_t>(x),
                     static_cast<std::int16_t>(y));
    sync();
}

void Client::button(int button, bool down) {
    xcb_test_fake_input(connection_, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE,
                        static_cast<std::uint8_t>(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
    // A window manager's click-to-focus grab freezes the pointer at a press until it lets the
    // press through; a hand goes on once the server has taken the button as it is now, since
    // openbox, slow to answer, may lose clicks made into its freeze.
    if (button < 1 || button > 5) return;
    const std::uint16_t mask = static_cast<std::uint16_t>(XCB_BUTTON_MASK_1 << (button - 1));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        Reply<xcb_query_pointer_reply_t> reply(
            xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
        if (!reply || ((reply->mask & mask) != 0) == down) return;
    }
}

Point Client::pointer() {
    Reply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
    return reply ? Point(reply->root_x, reply->root_y) : Point{};
}

void Client::showFocusWindow() {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    focus_ = xcb_generate_id(connection_);
    const std::uint32_t events = XCB_EVENT_MASK_KEY_PRESS;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, focus_, root_, 0, 0,
                      screen->width_in_pixels, screen->height_in_pixels, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    xcb_map_window(connection_, focus_);
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, focus_, XCB_CURRENT_TIME);
    sync();
}

int Client::focusKeyPresses() {
    readEvents();
    return static_cast<int>(focusKeys_.size());
}

std::vector<std::uint8_t> Client::focusKeys() {
    readEvents();
    return focusKeys_;
}

void Client::follow() {
    const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
    sync();
    readEvents();
    stack_.clear();
    mapped_.clear();
    states_.clear();
    for (const Shown& window : windows()) {
        stack_.push_back(window.id);
        if (window.mapped) mapped_.push_back(window.id);
    }
}

std::vector<std::vector<xcb_window_t>> Client::shownStates() {
    sync();
    readEvents();
    return states_;
}

void Client::readEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const std::uint8_t type = event->response_type & 0x7F;
        xcb_window_t window = XCB_NONE;
        bool changed = true;
        if (type == XCB_KEY_PRESS) {
            focusKeys_.push_back(reinterpret_cast<xcb_key_press_event_t*>(event)->detail);
            changed = false;
        } else if (type == XCB_CREATE_NOTIFY) {
            const auto* made = reinterpret_cast<xcb_create_notify_event_t*>(event);
            if (made->parent == root_) stack_.push_back(made->window);
        } else if (type == XCB_DESTROY_NOTIFY) {
            window = reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window;
            std::erase(stack_, window);
            std::erase(mapped_, window);
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            // The window now lies directly above its sibling, or at the bottom.
            const auto* moved = reinterpret_cast<xcb_configure_notify_event_t*>(event);
            std::erase(stack_, moved->window);
            auto at = std::find(stack_.begin(), stack_.end(), moved->above_sibling);
            stack_.insert(at == stack_.end() ? stack_.begin() : at + 1, moved->window);
        } else if (type == XCB_MAP_NOTIFY) {
            window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            if (std::find(mapped_.begin(), mapped_.end(), window) == mapped_.end())
                mapped_.push_back(window);
        } else if (type == XCB_UNMAP_NOTIFY) {
            std::erase(mapped_, reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window);
        } else {
            changed = false;
        }
        std::free(event);
        if (!changed) continue;
        std::vector<xcb_window_t> shown;
        for (xcb_window_t id : stack_)
            if (std::find(mapped_.begin(), mapped_.end(), id) != mapped_.end()) shown.push_back(id);
        if (states_.empty() || states_.back() != shown) states_.push_back(std::move(shown));
    }
}

std::vector<Client::Shown> Client::mappedWindows() {
    auto all = windows();
    std::erase_if(all, [](const Shown& w) { return !w.mapped; });
    return all;
}

std::vector<Client::Shown> Client::windows() {
    std::vector<Shown> shown;
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    if (!tree) return shown;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i) {
        Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, children[i]), nullptr));
        if (!attributes) continue;
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(
            connection_, xcb_get_geometry(connection_, children[i]), nullptr));
        if (!geometry) continue;
        Shown window;
        window.id = children[i];
        window.root = Rect(geometry->x, geometry->y, geometry->width, geometry->height);
        window.overrideRedirect = attributes->override_redirect != 0;
        window.mapped = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        window.depth = geometry->depth;
        Reply<xcb_get_property_reply_t> name(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 64),
            nullptr));
        if (name)
            window.name.assign(static_cast<const char*>(xcb_get_property_value(name.get())),
                               static_cast<std::size_t>(xcb_get_property_value_length(name.get())));
        shown.push_back(window);
    }
    return shown;
}

std::optional<Client::Shown> Client::overrideRedirectWindow() {
    auto shown = mappedWindows();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (it->overrideRedirect) return *it;
    return std::nullopt;
}

xcb_window_t Client::inputFocus() {
    Reply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    return focus ? focus->focus : xcb_window_t{XCB_NONE};
}

std::optional<Rect> Client::rootFrame(xcb_window_t window) {
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
    if (!geometry || !at) return std::nullopt;
    return Rect(at->dst_x, at->dst_y, geometry->width, geometry->height);
}

int Client::inputRectangles(xcb_window_t window) {
    Reply<xcb_shape_get_rectangles_reply_t> reply(xcb_shape_get_rectangles_reply(
        connection_, xcb_shape_get_rectangles(connection_, window, XCB_SHAPE_SK_INPUT), nullptr));
    return reply ? static_cast<int>(reply->rectangles_len) : -1;
}

void Client::paintRoot(std::uint32_t rgb) {
    xcb_change_window_attributes(connection_, root_, XCB_CW_BACK_PIXEL, &rgb);
    xcb_clear_area(connection_, 0, root_, 0, 0, 0, 0);
    sync();
}

void Client::showStripes(const Rect& root, std::uint32_t ink, std::uint32_t paper, int period) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    // One period of the bars as the window's background tile.
    const xcb_pixmap_t tile = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, screen->root_depth, tile, root_,
                      static_cast<std::uint16_t>(period), 1);
    const xcb_gcontext_t gc = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc, tile, XCB_GC_FOREGROUND, &paper);
    const xcb_rectangle_t whole{0, 0, static_cast<std::uint16_t>(period), 1};
    xcb_poly_fill_rectangle(connection_, tile, gc, 1, &whole);
    xcb_change_gc(connection_, gc, XCB_GC_FOREGROUND, &ink);
    const xcb_rectangle_t bar{0, 0, static_cast<std::uint16_t>(period / 2), 1};
    xcb_poly_fill_rectangle(connection_, tile, gc, 1, &bar);
    xcb_free_gc(connection_, gc);
    const xcb_window_t window = xcb_generate_id(connection_);
    xcb_create_window(
        connection_, XCB_COPY_FROM_PARENT, window, root_, static_cast<std::int16_t>(root.minX()),
        static_cast<std::int16_t>(root.minY()), static_cast<std::uint16_t>(root.width()),
        static_cast<std::uint16_t>(root.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
        XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP, &tile);
    xcb_free_pixmap(connection_, tile);
    xcb_map_window(connection_, window);
    sync();
}

xcb_window_t Client::showPicture(const Rect& root, const drawing::Bitmap& picture) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const auto width = static_cast<std::uint16_t>(picture.width);
    const auto height = static_cast<std::uint16_t>(picture.height);
    const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, screen->root_depth, pixmap, root_, width, height);
    const xcb_gcontext_t gc = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc, pixmap, 0, nullptr);
    // In bands that each fit in one request.
    const std::uint32_t limit = xcb_get_maximum_request_length(connection_) * 4;
    const int rows = std::max(1, static_cast<int>(limit / (4u * width)) - 1);
    for (int top = 0; top < picture.height; top += rows) {
        const int h = std::min(rows, picture.height - top);
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width,
                      static_cast<std::uint16_t>(h), 0, static_cast<std::int16_t>(top), 0,
                      screen->root_depth, static_cast<std::uint32_t>(width) * h * 4,
                      reinterpret_cast<const std::uint8_t*>(picture.pixels.data() +
                                                            static_cast<std::size_t>(top) * width));
    }
    xcb_free_gc(connection_, gc);
    const xcb_window_t window = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_,
                      static_cast<std::int16_t>(root.minX()), static_cast<std::int16_t>(root.minY()),
                      width, height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_free_pixmap(connection_, pixmap);
    xcb_map_window(connection_, window);
    sync();
    return window;
}

void Client::destroyWindow(xcb_window_t window) {
    xcb_destroy_window(connection_, window);
    sync();
}

bool Client::composited() {
    const std::string name = "_NET_WM_CM_S0";
    Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr));
    if (!atom) return false;
    Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, atom->atom), nullptr));
    return owner && owner->owner != XCB_NONE;
}

drawing::Bitmap Client::capture() {
    drawing::Bitmap bitmap;
    capture(bitmap);
    return bitmap;
}

void Client::capture(drawing::Bitmap& bitmap) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    capture(bitmap, Rect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
}

void Client::capture(drawing::Bitmap& bitmap, const Rect& area) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    if (bitmap.width != width || bitmap.height != height ||
        bitmap.pixels.size() != static_cast<std::size_t>(width) * height)
        bitmap = drawing::Bitmap(width, height);
    const int x0 = std::max(0, static_cast<int>(area.minX()));
    const int x1 = std::min(width, static_cast<int>(area.maxX()));
    const int y0 = std::max(0, static_cast<int>(area.minY()));
    const int y1 = std::min(height, static_cast<int>(area.maxY()));
    if (x1 <= x0 || y1 <= y0) return;
    readPixels(x0, y0, x1 - x0, y1 - y0,
               bitmap.pixels.data() + static_cast<std::size_t>(y0) * width + x0,
               static_cast<std::size_t>(width));
}

drawing::Bitmap Client::capture(const Rect& rect) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    drawing::Bitmap out(static_cast<int>(rect.width()), static_cast<int>(rect.height()));
    const int left = static_cast<int>(rect.minX()), top = static_cast<int>(rect.minY());
    // What lies off the screen stays transparent.
    const int x0 = std::max(0, left), y0 = std::max(0, top);
    const int x1 = std::min<int>(screen->width_in_pixels, left + out.width);
    const int y1 = std::min<int>(screen->height_in_pixels, top + out.height);
    if (x1 <= x0 || y1 <= y0) return out;
    readPixels(x0, y0, x1 - x0, y1 - y0,
               out.pixels.data() + static_cast<std::size_t>(y0 - top) * out.width + (x0 - left),
               static_cast<std::size_t>(out.width));
    return out;
}

std::uint32_t Client::pixelAt(int x, int y) {
    std::uint32_t pixel = 0;
    readPixels(x, y, 1, 1, &pixel, 1);
    return pixel;
}

void Client::readPixels(int x0, int y0, int columns, int rows, std::uint32_t* out,
                        std::size_t stride) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    // Row bands keep each reply well under the request size limit.
    const int band = std::max(1, 128 * screen->width_in_pixels / columns);
    for (int top = 0; top < rows; top += band) {
        const int count = std::min(band, rows - top);
        Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_,
                          static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0 + top),
                          static_cast<std::uint16_t>(columns), static_cast<std::uint16_t>(count),
                          ~0u),
            nullptr));
        const bool whole = image && xcb_get_image_data_length(image.get()) >= columns * count * 4;
        const auto* data =
            whole ? reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get()))
                  : nullptr;
        for (int row = 0; row < count; ++row) {
            std::uint32_t* to = out + static_cast<std::size_t>(top + row) * stride;
            if (!data) {
                std::fill(to, to + columns, 0u);
                continue;
            }
            const std::uint32_t* in = data + static_cast<std::size_t>(row) * columns;
            for (int x = 0; x < columns; ++x) to[x] = 0xFF000000u | (in[x] & 0xFFFFFFu);
        }
    }
}

}  // namespace platform::x11::testing
